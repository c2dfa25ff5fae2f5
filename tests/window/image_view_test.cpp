// The image view: the two sizings, the two scalings, the size pictures are decoded at, and
// images that are broken or huge. Every picture goes through the loader and the decoder
// process, as in the window.
#include "decode_image.h"
#include "image_pane.h"
#include "pair_view.h"
#include "picture_fixtures.h"
#include "window_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace twinpics;
using twinpics::test::showAndWait;
using twinpics::test::TempTree;

namespace {

// Turns a path into the file-system byte encoding that QFile uses, because the pane and
// showAndWait take paths as std::string bytes rather than as QString.
std::string bytesOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// A pane with its frame off, so that its contents are its whole size.
struct Pane {
    // The expected rectangles below are worked out from this size alone, so a frame would shift
    // every one of them.
    explicit Pane(QSize size) {
        pane.setFrameStyle(QFrame::NoFrame);
        pane.resize(size);
    }
    // Returns what showAndWait returns. When no sizing is passed, the picture is measured in its
    // pixels, not by its recorded resolution.
    bool show(const QString& path, ImageSizing sizing = ImageSizing::pixelSize) {
        return showAndWait(pane, bytesOf(path), sizing);
    }
    ImagePane pane;
};

// A picture below folders whose names are so long that its path does not fit in one call
// (PATH_MAX), made and removed one folder at a time.
class DeepPicture {
public:
    // Keeps one descriptor for each level and makes every folder with mkdirat and openat relative
    // to its parent, so no call ever gets the whole path. Each level adds 251 characters. With a
    // 20-character root and a PATH_MAX of 4096, 16 levels reach only 4036, so a 17th is made
    // (4287), and the file name then lengthens the path further.
    DeepPicture(const std::string& root, const QByteArray& bytes) : path_(root) {
        // The root's descriptor stays first in folders_, and it is closed last in the destructor.
        folders_.push_back(::open(root.c_str(), O_DIRECTORY | O_CLOEXEC));
        while (path_.size() < PATH_MAX) {
            ::mkdirat(folders_.back(), folderName.c_str(), 0700);
            folders_.push_back(
                ::openat(folders_.back(), folderName.c_str(), O_DIRECTORY | O_CLOEXEC));
            path_ += "/" + folderName;
        }
        const int out = ::openat(folders_.back(), "deep.png", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        // Set only when write reports every byte written; a short or failed write leaves it false,
        // which the test checks.
        written_ = ::write(out, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
        ::close(out);
        path_ += "/deep.png";
    }
    // Removes the file first and then goes from the deepest level up, closing each folder and
    // removing it by name from its parent's descriptor. Each folder must be empty before its
    // removal. The loop stops at level 1, so the root is closed but never removed.
    ~DeepPicture() {
        ::unlinkat(folders_.back(), "deep.png", 0);
        for (std::size_t level = folders_.size() - 1; level > 0; --level) {
            ::close(folders_[level]);
            ::unlinkat(folders_[level - 1], folderName.c_str(), AT_REMOVEDIR);
        }
        ::close(folders_.front());
    }
    bool written() const { return written_; }
    const std::string& path() const { return path_; }

private:
    // Long enough that few levels are needed, yet still within the usual 255-byte limit for a
    // single name.
    inline static const std::string folderName = std::string(250, 'd');
    std::vector<int> folders_;
    std::string path_;
    bool written_ = false;
};

} // namespace

// QTEST_MAIN runs each private slot below as a separate test case.
class ImageViewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pixelSizeIgnoresTheRecordedResolution();
    void asStoredFollowsTheRecordedResolution();
    void aFileWithoutResolutionCountsAs72();
    void ninetySixPerInchCountsAlikeInJpegAndPng();
    void theRecordedRotationIsApplied();
    void anUndecodableFileShowsWhy();
    void aPictureDeeperThanAPathCanBeLongIsShown();
    void theOldPictureIsNeverShownWhileTheNextLoads();
    void proportionallyShrinksToFitAndNeverEnlarges();
    void aPictureIsDecodedAtThePanesSize();
    void noneDrawsAtOwnSizeCentredAndCutOff();
    void aGrowingPaneGetsMorePixels();
    void scalingStaysForLaterImages();
    void theOtherPanesPictureIsShownWithoutADecode();
    void aPairIsReadyOnlyOnceItsRightFileHasCome();
    void aHugePngIsRefusedAtOnce();
    void aHugeJpegIsDecodedScaledDown();
    void aLargePngIsDecodedAndScaledDown();
};

// The file records 144 per inch, but pixelSize reports its 600 × 400 pixels unchanged.
void ImageViewTest::pixelSizeIgnoresTheRecordedResolution() {
    TempTree tree;
    tree.writePng("hi.png", Qt::red, {600, 400}, 144);
    Pane view({300, 300});
    QVERIFY(view.show(tree.path("hi.png")));
    QVERIFY(view.pane.hasImage());
    QCOMPARE(view.pane.imageSize(), QSizeF(600, 400));
}

// asStored scales each side by 72 over the recorded resolution: at 144, 600 × 72 / 144 = 300; at
// 36, 600 × 72 / 36 = 1200; at 72, the size is unchanged.
void ImageViewTest::asStoredFollowsTheRecordedResolution() {
    TempTree tree;
    tree.writePng("hi.png", Qt::red, {600, 400}, 144);
    tree.writePng("lo.png", Qt::red, {600, 400}, 36);
    tree.writePng("72.png", Qt::red, {600, 400}, 72);
    Pane view({300, 300});
    QVERIFY(view.show(tree.path("hi.png"), ImageSizing::asStored));
    QCOMPARE(view.pane.imageSize(), QSizeF(300, 200));
    QVERIFY(view.show(tree.path("lo.png"), ImageSizing::asStored));
    QCOMPARE(view.pane.imageSize(), QSizeF(1200, 800));
    QVERIFY(view.show(tree.path("72.png"), ImageSizing::asStored));
    QCOMPARE(view.pane.imageSize(), QSizeF(600, 400));
}

void ImageViewTest::aFileWithoutResolutionCountsAs72() {
    TempTree tree;
    tree.writePng("none.png", Qt::blue, {90, 60}, 144);
    // Qt always writes a resolution; take its chunk (length, "pHYs", 9 bytes, CRC) out.
    QFile file(tree.path("none.png"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray png = file.readAll();
    file.close();
    // indexOf finds the chunk's type, which the 4-byte length field comes before. That is why the
    // removal starts 4 bytes earlier and spans length, type, 9 data bytes and CRC, 21 bytes in
    // all.
    const qsizetype chunk = png.indexOf("pHYs");
    QVERIFY(chunk > 4);
    png.remove(chunk - 4, 4 + 4 + 9 + 4);
    QVERIFY(!png.contains("pHYs"));
    tree.writeBytes("none.png", png);
    Pane view({300, 300});
    QVERIFY(view.show(tree.path("none.png"), ImageSizing::pixelSize));
    QCOMPARE(view.pane.imageSize(), QSizeF(90, 60));
    QVERIFY(view.show(tree.path("none.png"), ImageSizing::asStored));
    QCOMPARE(view.pane.imageSize(), QSizeF(90, 60));
    // By these checks, zero gives 72, and so does a first value equal to the second. 2835 dots per
    // metre is itself 72 per inch, while 5669 dots per metre gives 144, since 5669 × 0.0254 ≈ 144.
    QCOMPARE(recordedDpi(0, 3780), 72.0);
    QCOMPARE(recordedDpi(3780, 3780), 72.0);
    QCOMPARE(recordedDpi(3779, 3780), 72.0); // Qt's JPEG reader's 96 per inch
    QCOMPARE(recordedDpi(5669, 3780), 144.0);
    QCOMPARE(recordedDpi(2835, 3780), 72.0);
}

// Qt cannot tell a PNG that records 96 per inch from one that records nothing; a JPEG that
// records 96 is shown the same way, not at 75%.
void ImageViewTest::ninetySixPerInchCountsAlikeInJpegAndPng() {
    TempTree tree;
    QImage image(480, 320, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // 3780 dots per metre is 96 per inch. Were that honoured as stored, the picture would be 480 ×
    // 72 / 96 = 360 wide, the 75% the test rules out.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    tree.writeBytes("96.jpg", test::encoded(image, "JPEG"));
    tree.writeBytes("96.png", test::encoded(image, "PNG"));
    Pane view({300, 300});
    for (const char* name : {"96.jpg", "96.png"}) {
        QVERIFY(view.show(tree.path(name), ImageSizing::asStored));
        QVERIFY2(view.pane.imageSize() == QSizeF(480, 320), name);
    }
}

void ImageViewTest::theRecordedRotationIsApplied() {
    TempTree tree;
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // EXIF orientation 6 is a quarter turn, so both the reported size and the decoded pixels come
    // out with width and height swapped.
    tree.writeBytes("turned.jpg", test::withExifOrientation(test::encoded(image, "JPEG"), 6));
    Pane view({400, 400});
    QVERIFY(view.show(tree.path("turned.jpg")));
    QCOMPARE(view.pane.imageSize(), QSizeF(100, 300));
    QCOMPARE(view.pane.loadedImage().pixels.size(), QSize(100, 300));
}

void ImageViewTest::anUndecodableFileShowsWhy() {
    TempTree tree;
    tree.writePng("good.png", Qt::green);
    tree.writeBytes("bad.png", "this is not a picture");
    Pane view({200, 200});
    QVERIFY(view.show(tree.path("good.png")));
    QVERIFY(view.pane.hasImage());
    QVERIFY(view.pane.message().isEmpty());
    // show still returns true for an undecodable or missing file; the failure shows only as no
    // image and a message.
    QVERIFY(view.show(tree.path("bad.png")));
    QVERIFY(!view.pane.hasImage());
    QCOMPARE(view.pane.message(),
             QString("Cannot show this picture: it is not a JPEG, GIF, PNG or TIFF picture"));
    QVERIFY(view.show(tree.path("missing.png")));
    // The reason after the prefix is the system's text for a file that does not exist.
    QCOMPARE(view.pane.message(), QString("Cannot show this picture: No such file or directory"));
    view.pane.grab(); // paints the reason
}

void ImageViewTest::aPictureDeeperThanAPathCanBeLongIsShown() {
    TempTree tree;
    tree.writePng("shallow.png", Qt::blue, {30, 20});
    QFile shallow(tree.path("shallow.png"));
    QVERIFY(shallow.open(QIODevice::ReadOnly));
    const DeepPicture deep(tree.rootBytes(), shallow.readAll());
    // Both checks are needed: a short write or a path that stayed within PATH_MAX would make the
    // test prove nothing.
    QVERIFY(deep.written() && deep.path().size() > PATH_MAX);
    Pane view({200, 200});
    // The deep path goes straight to showAndWait as bytes, so the pane has to open a path longer
    // than PATH_MAX.
    QVERIFY(showAndWait(view.pane, deep.path(), ImageSizing::pixelSize));
    QVERIFY2(view.pane.hasImage(), qPrintable(view.pane.message()));
    QCOMPARE(view.pane.imageSize(), QSizeF(30, 20));
}

void ImageViewTest::theOldPictureIsNeverShownWhileTheNextLoads() {
    TempTree tree;
    tree.writePng("first.png", Qt::red, {200, 200});
    tree.writePng("second.png", Qt::blue, {200, 200});
    Pane view({200, 200});
    QVERIFY(view.show(tree.path("first.png")));
    // The spy is set up before the load starts, so the loaded signal cannot be missed.
    QSignalSpy shown(&view.pane, &ImagePane::loaded);
    view.pane.showImageFile(bytesOf(tree.path("second.png")), ImageSizing::pixelSize);
    // Right after the call, the pane is loading and has already dropped the first image, so the
    // centre pixel must not still be red.
    QVERIFY(view.pane.isLoading());
    QVERIFY(!view.pane.hasImage());
    QVERIFY(QColor(view.pane.grab().toImage().pixel(100, 100)) != QColor(Qt::red));
    QVERIFY(shown.wait(5000));
    QCOMPARE(QColor(view.pane.grab().toImage().pixel(100, 100)), QColor(Qt::blue));
}

void ImageViewTest::proportionallyShrinksToFitAndNeverEnlarges() {
    TempTree tree;
    tree.writePng("big.png", Qt::red, {1200, 600});
    tree.writePng("small.png", Qt::red, {50, 40});
    Pane view({300, 300});
    // Proportional scaling is what a new pane starts with.
    QCOMPARE(view.pane.imageScaling(), ImageScaling::proportionally);

    QVERIFY(view.show(tree.path("big.png")));
    // 1200 × 600 into 300 × 300 takes a factor of 0.25, giving 300 × 150, which is centred
    // vertically at (300 − 150) / 2 = 75.
    QCOMPARE(view.pane.imageRect(), QRectF(0, 75, 300, 150));
    const QImage drawn = view.pane.grab().toImage();
    QCOMPARE(QColor(drawn.pixel(150, 150)), QColor(Qt::red));
    QVERIFY(QColor(drawn.pixel(150, 20)) != QColor(Qt::red)); // above the image

    QVERIFY(view.show(tree.path("small.png")));
    // No enlargement here, only centring: (300 − 50) / 2 = 125 and (300 − 40) / 2 = 130.
    QCOMPARE(view.pane.imageRect(), QRectF(125, 130, 50, 40));
}

// A picture larger than the pane comes decoded at the pane's size, and a JPEG of 24
// million pixels in well under the deadline.
void ImageViewTest::aPictureIsDecodedAtThePanesSize() {
    TempTree tree;
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    tree.writeBytes("photo.jpg", test::encoded(photo, "JPEG"));
    Pane view({800, 600});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(view.show(tree.path("photo.jpg")));
    // The elapsed time is printed only when it is over the deadline.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(view.pane.imageSize(), QSizeF(6000, 4000));
    // The fit factor is min(800/6000, 600/4000) = 0.1333, so 800 × 533.3 is decoded as 800 × 533,
    // while imageSize and fileSize keep the file's 6000 × 4000.
    QCOMPARE(view.pane.loadedImage().pixels.size(), QSize(800, 533));
    QCOMPARE(view.pane.loadedImage().fileSize, QSize(6000, 4000));
}

void ImageViewTest::noneDrawsAtOwnSizeCentredAndCutOff() {
    TempTree tree;
    tree.writePng("big.png", Qt::red, {1200, 600});
    Pane view({300, 300});
    QVERIFY(view.show(tree.path("big.png")));
    // Under the default scaling, 1200 × 600 is first decoded at its fitted size.
    QCOMPARE(view.pane.loadedImage().pixels.size(), QSize(300, 150));
    view.pane.setImageScaling(ImageScaling::none);
    // At its own size, the picture is centred: (300 − 1200) / 2 = −450 and (300 − 600) / 2 = −150.
    // It covers the whole pane, so both corners are red.
    QCOMPARE(view.pane.imageRect(), QRectF(-450, -150, 1200, 600));
    const QImage drawn = view.pane.grab().toImage();
    QCOMPARE(QColor(drawn.pixel(0, 0)), QColor(Qt::red));
    QCOMPARE(QColor(drawn.pixel(299, 299)), QColor(Qt::red));
    // Drawn at its own size, it is decoded whole.
    QTRY_COMPARE(view.pane.loadedImage().pixels.size(), QSize(1200, 600));
    QCOMPARE(view.pane.imageRect(), QRectF(-450, -150, 1200, 600));
}

void ImageViewTest::aGrowingPaneGetsMorePixels() {
    TempTree tree;
    tree.writePng("big.png", Qt::red, {1600, 1200});
    Pane view({400, 300});
    view.pane.show(); // a hidden widget hears of its new size only once shown
    QVERIFY(view.show(tree.path("big.png")));
    // 1600 × 1200 fits 400 × 300 at exactly a quarter.
    QCOMPARE(view.pane.loadedImage().pixels.size(), QSize(400, 300));
    view.pane.resize(800, 600);
    QVERIFY(view.pane.hasImage()); // the smaller copy meanwhile
    // At 800 × 600 the fit is half of 1600 × 1200. QTRY waits until the new decode has replaced
    // the old copy.
    QTRY_COMPARE(view.pane.loadedImage().pixels.size(), QSize(800, 600));
}

void ImageViewTest::scalingStaysForLaterImages() {
    TempTree tree;
    tree.writePng("a.png", Qt::red, {800, 800});
    tree.writePng("b.png", Qt::blue, {900, 100});
    Pane view({200, 200});
    // Setting the scaling with no image loaded must still take effect for the images loaded after
    // it.
    view.pane.setImageScaling(ImageScaling::none); // no image yet: nothing visible changes
    QVERIFY(!view.pane.hasImage());
    QVERIFY(view.show(tree.path("a.png")));
    QCOMPARE(view.pane.imageRect().size(), QSizeF(800, 800));
    QVERIFY(view.show(tree.path("b.png"), ImageSizing::asStored));
    QCOMPARE(view.pane.imageRect().size(), QSizeF(900, 100));
    view.pane.setImageScaling(ImageScaling::proportionally);
    // 900 × 100 into 200 × 200 takes a factor of 200/900, giving 200 × 22.2, which is 200/9.
    QCOMPARE(view.pane.imageRect().size(), QSizeF(200, 200.0 / 9));
}

// The left picture of a new pair may be decoded before the pair's right file is known: the
// right pane must not show the last pair's file meanwhile, nor the pair count as ready.
void ImageViewTest::aPairIsReadyOnlyOnceItsRightFileHasCome() {
    TempTree tree;
    tree.writePng("first.png", Qt::red, {40, 30});
    tree.copy("first.png", "first copy.png");
    tree.writePng("second.png", Qt::blue, {50, 30});
    tree.copy("second.png", "second copy.png");
    // Each side needs its own pane, path field, details label and button, which PairView takes
    // together as SideWidgets.
    struct Widgets {
        ImagePane pane;
        QLineEdit path;
        QLabel details;
        QPushButton showInFolder;
        PairView::SideWidgets side() { return {pane, path, details, showInFolder}; }
    } left, right;
    PairView view(left.side(), right.side());
    QSignalSpy ready(&view, &PairView::pairReady);
    QSignalSpy leftLoaded(&left.pane, &ImagePane::loaded);
    const FileFacts facts{true, 100, 0};
    view.leftSide().showFile(bytesOf(tree.path("first.png")), ImageSizing::pixelSize, facts);
    view.rightSide().showFile(bytesOf(tree.path("first copy.png")), ImageSizing::pixelSize, facts);
    // The first pair is ready once both sides have loaded.
    QTRY_COMPARE(ready.count(), 1);

    view.leftSide().showFile(bytesOf(tree.path("second.png")), ImageSizing::pixelSize, facts);
    QTRY_COMPARE(leftLoaded.count(), 2);
    // The left side has loaded its new picture, but the right side still holds the old pair's
    // file, so no second signal comes.
    QCOMPARE(ready.count(), 1);
    view.rightSide().showFile(bytesOf(tree.path("second copy.png")), ImageSizing::pixelSize, facts);
    // This is compared without waiting, so the signal must come during the right side's showFile
    // call itself.
    QCOMPARE(ready.count(), 2);
    // The details must describe the new file, 50 × 30, and not the old 40 × 30.
    QVERIFY2(right.details.text().endsWith("50 × 30 pixels"), qPrintable(right.details.text()));
}

void ImageViewTest::theOtherPanesPictureIsShownWithoutADecode() {
    TempTree tree;
    tree.writePng("a.png", Qt::red, {400, 300}, 144);
    ImageLoader loader(nullptr, 1);
    Pane left({300, 300}), right({300, 300});
    left.pane.setLoader(loader);
    // Both panes share one loader, so decodesStarted counts the decodes of both.
    right.pane.setLoader(loader);
    QVERIFY(left.show(tree.path("a.png")));
    const int decodes = loader.decodesStarted();
    QSignalSpy shown(&right.pane, &ImagePane::loaded);
    // The left pane's decoded image is passed in, and the signal is counted at once, without
    // waiting.
    right.pane.showImage(bytesOf(tree.path("a.png")), left.pane.loadedImage(),
                         ImageSizing::asStored);
    QCOMPARE(shown.count(), 1);
    QVERIFY(right.pane.hasImage());
    // The picture records 144 per inch, so asStored halves 400 × 300 to 200 × 150.
    QCOMPARE(right.pane.imageSize(), QSizeF(200, 150));
    // The same pixel buffer address shows that both panes hold one buffer, with no new decode.
    QCOMPARE(right.pane.loadedImage().pixels.constBits(),
             left.pane.loadedImage().pixels.constBits());
    QCOMPARE(loader.decodesStarted(), decodes);
}

// side × side pixels, one bit each: 20,000² is 50 MB to make, 1.6 GB if it were decoded in
// colour.
static QImage hugeImage(int side = 20000) {
    QImage image(side, side, QImage::Format_Mono);
    image.fill(0);
    // Sets every bit of one row in each 500, 40 rows for a side of 20,000.
    for (int y = 0; y < image.height(); y += 500)
        memset(image.scanLine(y), 0xff, size_t(image.bytesPerLine()));
    return image;
}

void ImageViewTest::aHugePngIsRefusedAtOnce() {
    TempTree tree;
    QVERIFY(hugeImage().save(tree.path("huge.png"), "PNG"));
    QElapsedTimer clock;
    clock.start();
    Pane view({400, 400});
    QVERIFY(view.show(tree.path("huge.png")));
    view.pane.grab();
    // The deadline covers the load and a paint, so the refusal must come without decoding the
    // pixels.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!view.pane.hasImage());
    QCOMPARE(view.pane.message(), QString("Too large to show"));
}

// 144 million pixels, more than are ever decoded whole: libjpeg decodes them scaled down,
// in a fraction of the deadline even on a busy machine.
void ImageViewTest::aHugeJpegIsDecodedScaledDown() {
    TempTree tree;
    // Quality 50 is used for saving this picture of 144 million pixels.
    QVERIFY(hugeImage(12000).save(tree.path("huge.jpg"), "JPEG", 50));
    QElapsedTimer clock;
    clock.start();
    Pane view({400, 400});
    QVERIFY(view.show(tree.path("huge.jpg")));
    QVERIFY(view.pane.hasImage());
    QCOMPARE(view.pane.imageSize(), QSizeF(12000, 12000));
    // The file's full size is still reported, while only 400 × 400 pixels are held.
    QCOMPARE(view.pane.loadedImage().pixels.size(), QSize(400, 400));
    view.pane.grab();
    // After switching to its own size and painting again, the pane must still hold an image, all
    // within the 10-second deadline.
    view.pane.setImageScaling(ImageScaling::none);
    view.pane.grab();
    QVERIFY(view.pane.hasImage());
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
}

// 42 million pixels: more than are ever handed to a view, few enough to decode whole.
void ImageViewTest::aLargePngIsDecodedAndScaledDown() {
    TempTree tree;
    QImage image(7000, 6000, QImage::Format_Mono);
    image.fill(1);
    QVERIFY(image.save(tree.path("large.png"), "PNG"));
    QElapsedTimer clock;
    clock.start();
    Pane view({500, 400});
    QVERIFY(view.show(tree.path("large.png")));
    // This confirms that the picture really is over the limit the view is handed; the name
    // maxShownPixels is used as it stands.
    QVERIFY(qint64(7000) * 6000 > maxShownPixels);
    QVERIFY2(view.pane.hasImage(), qPrintable(view.pane.message()));
    QCOMPARE(view.pane.imageSize(), QSizeF(7000, 6000));
    // Height is the tighter bound here (400/6000 < 500/7000), so the width is 7000 × 400 / 6000 =
    // 466.7, kept as 466.
    QCOMPARE(view.pane.loadedImage().pixels.size(), QSize(466, 400));
    // The time is logged only, not checked.
    qInfo() << "decoded in" << clock.elapsed() << "ms";
}

// QTEST_MAIN provides main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(ImageViewTest)
#include "image_view_test.moc"
