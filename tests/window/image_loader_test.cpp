// The loader and its decoder processes: every kind of hostile or broken file gives its
// picture or its reason within the deadline while the window's event loop keeps turning;
// decoders that crash or hang are replaced; identical requests are decoded once.
#include "image_loader.h"
#include "image_pane.h"
#include "picture_fixtures.h"
#include "window_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

using namespace twinpics;
using twinpics::test::TempTree;

namespace {

// The answer a file must get: its picture, or a reason that matches.
struct FileCase {
    const char* name;     // the case, and the file's name
    const char* expected; // "" for the picture, else a pattern of the pane's message
    std::function<void(const std::string& path)> write;
};

QImage colourful(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 5, (x ^ y) & 0xff));
    return image;
}

QByteArray firstHalf(const QByteArray& bytes) {
    return bytes.left(bytes.size() / 2);
}

const char* const damaged = "^Cannot show this picture: the file is damaged or incomplete$";
const char* const tooLarge = "^Too large to show$";

const std::vector<FileCase>& fileCases() {
    using namespace twinpics::test;
    static const std::vector<FileCase> cases = {
        {"strip bomb.tif", tooLarge, [](auto& p) { writeStripTiff(p, 2, 4'000'000); }},
        {"ten thousand squared grey.png", "^(|Too large to show)$",
         [](auto& p) {
             writeUniformPng(p, {10000, 10000}, 8, 0);
         }},
        {"seven thousand squared 16-bit RGBA.png", "^(|Too large to show)$",
         [](auto& p) {
             writeUniformPng(p, {7000, 7000}, 16, 6);
         }},
        // libjpeg and Qt's GIF reader fill in what is missing of a truncated file.
        {"truncated.jpg", "",
         [](auto& p) {
             writeFile(p, firstHalf(encoded(colourful({300, 200}), "JPEG")));
         }},
        {"truncated.png", damaged,
         [](auto& p) {
             writeFile(p, firstHalf(encoded(colourful({300, 200}), "PNG")));
         }},
        {"truncated.gif", "",
         [](auto& p) {
             writeFile(p, firstHalf(gifOfOneColour({300, 200})));
         }},
        {"truncated.tif", damaged,
         [](auto& p) {
             writeFile(p, firstHalf(encoded(colourful({300, 200}), "TIFF")));
         }},
        {"whole.gif", "",
         [](auto& p) {
             writeFile(p, gifOfOneColour({300, 200}));
         }},
        {"progressive claiming 144 megapixels.jpg", tooLarge,
         [](auto& p) {
             writeFile(p, progressiveJpegClaiming({12000, 12000}));
         }},
        {"zero bytes.png", "^Cannot show this picture: the file is empty$",
         [](auto& p) { writeFile(p, {}); }},
        {"text.jpg", "^Cannot show this picture: it is not a JPEG, GIF, PNG or TIFF picture$",
         [](auto& p) { writeFile(p, "plain text, not a picture\n"); }},
        {"not UTF-8 \xff\xfe\xe9.png", "",
         [](auto& p) {
             writeFile(p, encoded(colourful({64, 48}), "PNG"));
         }},
        {"fifo.png", "^Cannot show this picture: it is not a regular file$",
         [](auto& p) { QCOMPARE(mkfifo(p.c_str(), 0600), 0); }},
        {"folder.png", "^Cannot show this picture: it is not a regular file$",
         [](auto& p) { QCOMPARE(mkdir(p.c_str(), 0700), 0); }},
    };
    return cases;
}

// Waits for the ticket's answer; an empty one when none comes.
LoadedImage waitFor(ImageLoader& loader, LoadTicket ticket, int timeoutMs = 5000) {
    LoadedImage answer;
    bool answered = false;
    const auto connection = QObject::connect(&loader, &ImageLoader::loaded,
                                             [&](LoadTicket done, const LoadedImage& image) {
                                                 if (done == ticket) {
                                                     answer = image;
                                                     answered = true;
                                                 }
                                             });
    if (!QTest::qWaitFor([&] { return answered; }, timeoutMs))
        qWarning() << "no answer in" << timeoutMs << "ms";
    QObject::disconnect(connection);
    return answer;
}

bool shows(ImageLoader& loader, const std::string& path, const DecodeTarget& target) {
    return waitFor(loader, loader.request(path, target)).hasPicture();
}

// A loader with one decoder, which has shown a first picture: its process is up.
struct RunningDecoder {
    explicit RunningDecoder(const std::string& first) {
        if (!shows(loader, first, DecodeTarget::whole()))
            qWarning() << "the first picture did not show";
    }
    pid_t processId() const { return loader.decoderProcessIds().at(0); }
    ImageLoader loader{nullptr, 1};
};

bool processExists(pid_t pid) {
    return ::kill(pid, 0) == 0;
}

} // namespace

class ImageLoaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachFileGetsItsPictureOrItsReasonInTime_data();
    void eachFileGetsItsPictureOrItsReasonInTime();
    void aCrashedDecoderIsReplacedAndTheNextPictureShows();
    void aHungDecoderIsKilledAtTheDeadline();
    void aMissingDecoderGivesItsReason();
    void identicalRequestsAreDecodedOnce();
    void aPrefetchIsTakenOverByTheRequest();
    void aSupersededLoadNeverShows();
    void theDecoderKeepsToItsMemoryBudget();

private:
    std::string pathOf(const char* name) const { return tree_.rootBytes() + "/" + name; }
    TempTree tree_;
};

void ImageLoaderTest::eachFileGetsItsPictureOrItsReasonInTime_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < fileCases().size(); ++i)
        QTest::newRow(fileCases()[i].name) << int(i);
}

void ImageLoaderTest::eachFileGetsItsPictureOrItsReasonInTime() {
    QFETCH(int, index);
    const FileCase& file = fileCases()[std::size_t(index)];
    const std::string path = pathOf(file.name);
    file.write(path);
    ImagePane pane;
    pane.resize(800, 600);
    QSignalSpy shown(&pane, &ImagePane::loaded);
    twinpics::test::Heartbeat ticks;
    QElapsedTimer clock;
    clock.start();
    pane.showImageFile(path, ImageSizing::pixelSize);
    const qint64 bound = ImageLoader::deadline.count() + 1000;
    QVERIFY2(shown.wait(int(bound)), qPrintable(QString::number(clock.elapsed())));
    const qint64 elapsed = clock.elapsed();
    qInfo() << file.name << "answered in" << elapsed
            << "ms:" << (pane.hasImage() ? "the picture" : pane.message()) << "; longest tick gap"
            << ticks.longestGap() << "ms";
    QVERIFY(elapsed <= bound);
    QVERIFY2(ticks.longestGap() <= 150, qPrintable(QString::number(ticks.longestGap())));
    const QRegularExpression expected(file.expected);
    QVERIFY2(expected.match(pane.hasImage() ? QString() : pane.message()).hasMatch(),
             qPrintable(pane.message()));
    QCOMPARE(pane.hasImage(), pane.message().isEmpty());
}

void ImageLoaderTest::aCrashedDecoderIsReplacedAndTheNextPictureShows() {
    tree_.writePng("crash a.png", Qt::red, {400, 300});
    tree_.writePng("crash b.png", Qt::blue, {400, 300});
    RunningDecoder decoder(pathOf("crash a.png"));
    const pid_t first = decoder.processId();
    // Killed while idle: the next picture shows, on a fresh decoder.
    QCOMPARE(::kill(first, SIGSEGV), 0);
    QVERIFY(shows(decoder.loader, pathOf("crash b.png"), DecodeTarget::whole()));
    QTRY_VERIFY(!processExists(first) || decoder.processId() != first);
    // Killed in the middle of a picture: that picture is tried once more, and shows.
    const LoadTicket ticket =
        decoder.loader.request(pathOf("crash a.png"), DecodeTarget::fitting({100, 100}));
    QCOMPARE(::kill(decoder.processId(), SIGSEGV), 0);
    QVERIFY(waitFor(decoder.loader, ticket).hasPicture());
}

void ImageLoaderTest::aHungDecoderIsKilledAtTheDeadline() {
    tree_.writePng("hang.png", Qt::red, {2000, 2000});
    tree_.writePng("after hang.png", Qt::blue, {40, 30});
    RunningDecoder decoder(pathOf("after hang.png"));
    QElapsedTimer clock;
    clock.start();
    const LoadTicket ticket = decoder.loader.request(pathOf("hang.png"), DecodeTarget::whole());
    QCOMPARE(::kill(decoder.processId(), SIGSTOP), 0);
    QCOMPARE(waitFor(decoder.loader, ticket).problem, QString("Too large to show"));
    QVERIFY(clock.elapsed() >= ImageLoader::deadline.count());
    QVERIFY(shows(decoder.loader, pathOf("after hang.png"), DecodeTarget::fitting({20, 20})));
}

// An installation without its decoder: every picture says so, none waits for ever.
void ImageLoaderTest::aMissingDecoderGivesItsReason() {
    tree_.writePng("no decoder.png", Qt::red);
    ImageLoader loader(nullptr, 1, tree_.rootBytes() + "/no such decoder");
    const QString reason("Cannot show this picture: the picture decoder cannot be started");
    const LoadTicket early = loader.request(pathOf("no decoder.png"), DecodeTarget::whole());
    QCOMPARE(waitFor(loader, early).problem, reason);
    const LoadTicket late = loader.request(pathOf("no decoder.png"), DecodeTarget::whole());
    QCOMPARE(waitFor(loader, late).problem, reason);
}

void ImageLoaderTest::identicalRequestsAreDecodedOnce() {
    tree_.writePng("twice.png", Qt::red, {1000, 800});
    ImageLoader loader;
    const std::string path = pathOf("twice.png");
    const DecodeTarget target = DecodeTarget::fitting({300, 300});
    std::map<LoadTicket, LoadedImage> answers;
    connect(&loader, &ImageLoader::loaded,
            [&](LoadTicket ticket, const LoadedImage& image) { answers[ticket] = image; });
    const LoadTicket first = loader.request(path, target);
    const LoadTicket second = loader.request(path, target);
    QTRY_COMPARE(answers.size(), std::size_t(2));
    QVERIFY(answers[first].hasPicture() && answers[second].hasPicture());
    QCOMPARE(loader.decodesStarted(), 1);
    // Later, the same file at the same size is kept; at another size it is decoded again.
    QVERIFY(shows(loader, path, target));
    QCOMPARE(loader.decodesStarted(), 1);
    QCOMPARE(waitFor(loader, loader.request(path, DecodeTarget::whole())).pixels.size(),
             QSize(1000, 800));
    QCOMPARE(loader.decodesStarted(), 2);
    // A changed file is decoded again.
    QTest::qWait(20);
    tree_.writePng("twice.png", Qt::blue, {500, 400});
    QCOMPARE(waitFor(loader, loader.request(path, target)).fileSize, QSize(500, 400));
    QCOMPARE(loader.decodesStarted(), 3);
}

void ImageLoaderTest::aPrefetchIsTakenOverByTheRequest() {
    tree_.writePng("ahead.png", Qt::red, {1000, 800});
    ImageLoader loader;
    const std::string path = pathOf("ahead.png");
    const DecodeTarget target = DecodeTarget::fitting({300, 300});
    loader.prefetch(path, target);
    QVERIFY(shows(loader, path, target));
    QCOMPARE(loader.decodesStarted(), 1);
}

void ImageLoaderTest::aSupersededLoadNeverShows() {
    tree_.writePng("slow.png", Qt::red, {3000, 3000});
    tree_.writePng("fast.png", Qt::blue, {40, 30});
    ImagePane pane;
    pane.resize(300, 300);
    QSignalSpy shown(&pane, &ImagePane::loaded);
    pane.showImageFile(pathOf("slow.png"), ImageSizing::pixelSize);
    pane.showImageFile(pathOf("fast.png"), ImageSizing::pixelSize);
    QVERIFY(shown.wait(5000));
    QCOMPARE(pane.imageSize(), QSizeF(40, 30));
    QTest::qWait(500); // the first picture would have come by now
    QCOMPARE(shown.count(), 1);
    QCOMPARE(pane.imageSize(), QSizeF(40, 30));
}

// The first figure of a line of a /proc file, e.g. "VmSize:" of status.
qint64 procFigure(pid_t pid, const char* file, const char* label) {
    QFile proc(QString("/proc/%1/%2").arg(pid).arg(file));
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    const QString pattern = QRegularExpression::escape(label) + R"(\s+(\d+))";
    return QRegularExpression(pattern).match(proc.readAll()).captured(1).toLongLong();
}

// The decoder's address space may grow by the budget and no more, and a large picture
// leaves none of the budget taken when it is done (Qt's pool threads would each keep a
// malloc arena of 64 MiB); it writes no core files.
void ImageLoaderTest::theDecoderKeepsToItsMemoryBudget() {
    tree_.writePng("budget.png", Qt::red);
    tree_.writePng("large budget.png", Qt::green, {6000, 4000});
    RunningDecoder decoder(pathOf("budget.png"));
    const pid_t pid = decoder.processId();
    const qint64 limit = procFigure(pid, "limits", "Max address space");
    const qint64 before = procFigure(pid, "status", "VmSize:") * 1024;
    qInfo() << "decoder address space" << before / (1024 * 1024) << "MiB, limit"
            << limit / (1024 * 1024) << "MiB";
    QVERIFY2(limit - before > decodingBudgetBytes - 64 * 1024 * 1024 &&
                 limit - before <= decodingBudgetBytes,
             qPrintable(QString::number(limit - before)));
    QCOMPARE(procFigure(pid, "limits", "Max core file size"), 0);

    QVERIFY(shows(decoder.loader, pathOf("large budget.png"), DecodeTarget::fitting({600, 400})));
    const qint64 after = procFigure(pid, "status", "VmSize:") * 1024;
    QVERIFY2(after - before < 48 * 1024 * 1024, qPrintable(QString::number(after - before)));
}

QTEST_MAIN(ImageLoaderTest)
#include "image_loader_test.moc"
