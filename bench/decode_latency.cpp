// twinpics-bench-decode: how long a pane waits for a picture, and what reviewing large
// photos costs in memory. Makes 24- and 1-megapixel JPEGs in a temporary folder, then:
//   - the loader's latency from request to answer, for an 800 × 600 pane;
//   - two 800 × 600 panes showing pairs and painting them, cold and with the next pair
//     prefetched while the user looks at this one;
//   - the peak resident memory of this process and of the decoders after the review.
//   - the whole window: from an answer (Skip) to the next pair painted and taking answers,
//     each pair a new photo in two copies, so that every answer needs a new decode.
// Prints one line a figure. Not a test: the figures depend on the machine.
#include "image_loader.h"
#include "image_pane.h"
#include "main_window.h"
#include "ui_review_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace twinpics;

namespace {

constexpr QSize paneSize(800, 600);
constexpr int copies = 8;

// Something like a photo, so that the JPEG is of a photo's size and decoding effort.
QImage photoLike(QSize size, quint32 seed = 42) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(seed);
    const int reach = std::max(8, size.width() / 15);
    for (int i = 0; i < 3000; ++i) {
        painter.setBrush(QColor::fromRgb(random.generate()));
        painter.drawEllipse(random.bounded(size.width()), random.bounded(size.height()),
                            random.bounded(reach), random.bounded(reach));
    }
    return image;
}

// copies of one JPEG under distinct names: each is a distinct file to the loader.
std::vector<std::string> writeCopies(const QTemporaryDir& folder, const char* stem, QSize size) {
    const QImage photo = photoLike(size);
    std::vector<std::string> paths;
    for (int i = 0; i < copies; ++i) {
        const QString path = folder.filePath(QString("%1-%2.jpg").arg(stem).arg(i));
        photo.save(path, "JPEG", 90);
        paths.push_back(QFile::encodeName(path).toStdString());
    }
    return paths;
}

// Runs the event loop until done() holds, looking after each answer of the loader
// (QTest::qWaitFor sleeps in steps of 10 ms, which would show in every figure).
template <typename Done> void waitUntil(ImageLoader& loader, Done done) {
    QEventLoop loop;
    QObject::connect(
        &loader, &ImageLoader::loaded, &loop,
        [&] {
            if (done())
                loop.quit();
        },
        Qt::QueuedConnection);
    QTimer::singleShot(5000, &loop, [&] {
        std::fprintf(stderr, "no answer within 5 s\n");
        loop.quit();
    });
    if (!done())
        loop.exec();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double elapsedMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

void loaderLatency(ImageLoader& loader, const std::vector<std::string>& paths, const char* label) {
    std::vector<double> times;
    for (const std::string& path : paths) {
        bool answered = false;
        LoadTicket ticket = 0;
        const auto connection = QObject::connect(
            &loader, &ImageLoader::loaded,
            [&](LoadTicket done, const LoadedImage&) { answered = answered || done == ticket; });
        QElapsedTimer clock;
        clock.start();
        ticket = loader.request(path, DecodeTarget::fitting(paneSize));
        waitUntil(loader, [&] { return answered; });
        times.push_back(elapsedMs(clock));
        QObject::disconnect(connection);
    }
    std::printf("%s: request to answer, median %.1f ms (min %.1f, max %.1f)\n", label,
                median(times), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()));
}

// Shows pairs (copy i left, copy i+1 right) in two panes and paints them; with prefetch,
// the next pair is asked for ahead while the user is taken to look for 300 ms.
void reviewPairs(ImageLoader& loader, ImagePane& left, ImagePane& right,
                 const std::vector<std::string>& paths, bool prefetch, const char* label) {
    std::vector<double> times;
    for (std::size_t i = 0; i + 1 < paths.size(); i += 2) {
        QElapsedTimer clock;
        clock.start();
        left.showImageFile(paths[i], ImageSizing::pixelSize);
        right.showImageFile(paths[i + 1], ImageSizing::pixelSize);
        waitUntil(loader, [&] { return !left.isLoading() && !right.isLoading(); });
        left.repaint();
        right.repaint();
        times.push_back(elapsedMs(clock));
        if (prefetch && i + 3 < paths.size()) {
            left.prefetch(paths[i + 2]);
            right.prefetch(paths[i + 3]);
        }
        QTest::qWait(300);
    }
    std::printf("%s: show a pair and paint it, median %.1f ms (max %.1f)\n", label, median(times),
                *std::max_element(times.begin(), times.end()));
}

// The pair shown as the window shows two byte-identical files: decoded once, for both.
void reviewSharedPairs(ImageLoader& loader, ImagePane& left, ImagePane& right,
                       const std::vector<std::string>& paths, const char* label) {
    std::vector<double> times;
    for (const std::string& path : paths) {
        QElapsedTimer clock;
        clock.start();
        left.showImageFile(path, ImageSizing::pixelSize);
        waitUntil(loader, [&] { return !left.isLoading(); });
        right.showImage(path, left.loadedImage(), ImageSizing::pixelSize);
        left.repaint();
        right.repaint();
        times.push_back(elapsedMs(clock));
        QTest::qWait(100);
    }
    std::printf("%s: show a pair and paint it, median %.1f ms (max %.1f)\n", label, median(times),
                *std::max_element(times.begin(), times.end()));
}

// pairs distinct photos, each in two copies, in folder/pairs-stem.
QByteArray writePairs(const QTemporaryDir& folder, const char* stem, QSize size, int pairs) {
    const QString root = folder.filePath(QString("pairs-%1").arg(stem));
    QDir().mkpath(root);
    for (int i = 0; i < pairs; ++i) {
        const QImage photo = photoLike(size, quint32(i + 1));
        for (const char* copy : {"a", "b"})
            photo.save(QString("%1/%2-%3.jpg").arg(root).arg(i).arg(copy), "JPEG", 90);
    }
    return QFile::encodeName(root);
}

// Waits until the window takes answers for a new pair, or its walk is over.
void waitForThePair(MainWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &MainWindow::answersTaken, &loop, &QEventLoop::quit);
    QObject::connect(&window, &MainWindow::commandFinished, &loop, [&] {
        if (!window.hasPairOnDisplay())
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window as the user has it: Skip pressed on a painted pair, until the next pair is
// painted and takes answers.
void answerLatency(const QByteArray& root, const char* label) {
    MainWindow window;
    window.resize(1600, 1000);
    window.show();
    window.ui().confirmation->setChecked(false);
    window.selectImageType(0);
    window.openPath(root.toStdString());
    waitForThePair(window);
    std::vector<double> times;
    while (window.hasPairOnDisplay() && window.takesAnswers()) {
        QTest::qWait(200); // the user looks at the pair
        QElapsedTimer clock;
        clock.start();
        window.ui().skipTheRope->click();
        waitForThePair(window);
        if (window.hasPairOnDisplay())
            times.push_back(elapsedMs(clock));
    }
    std::printf("%s: answer to the next pair painted, median %.1f ms (max %.1f, %zu answers)\n",
                label, median(times), *std::max_element(times.begin(), times.end()), times.size());
}

// Sets this process's peak resident memory back to what it holds now.
void resetPeak() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

long peakKiB(const QString& statusFile) {
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const auto large = writeCopies(folder, "24mp", {6000, 4000});
    const auto small = writeCopies(folder, "1mp", {1155, 866});
    const long setupPeak = peakKiB("/proc/self/status");
    resetPeak();

    ImageLoader loader;
    QTest::qWait(500); // the decoders start
    loaderLatency(loader, small, "1 MP JPEG for 800x600");
    loaderLatency(loader, large, "24 MP JPEG for 800x600");

    ImageLoader reviewLoader;
    QTest::qWait(500);
    ImagePane left, right;
    for (ImagePane* pane : {&left, &right}) {
        pane->setLoader(reviewLoader);
        pane->setFrameStyle(QFrame::NoFrame);
        pane->resize(paneSize);
        pane->show();
    }
    reviewPairs(reviewLoader, left, right, small, false, "1 MP pairs, cold");
    reviewPairs(reviewLoader, left, right, large, false, "24 MP pairs, cold");
    reviewPairs(reviewLoader, left, right, large, true, "24 MP pairs, next pair prefetched");
    const auto moreLarge = writeCopies(folder, "24mp-more", {6000, 4000});
    resetPeak();
    reviewSharedPairs(reviewLoader, left, right, moreLarge,
                      "24 MP pairs, one decode for both panes");

    std::printf("peak memory: this process %ld MiB while reviewing (%ld MiB making the JPEGs)\n",
                peakKiB("/proc/self/status") / 1024, setupPeak / 1024);
    for (pid_t decoder : reviewLoader.decoderProcessIds())
        std::printf("peak memory: decoder %d %ld MiB\n", int(decoder),
                    peakKiB(QString("/proc/%1/status").arg(decoder)) / 1024);

    const QByteArray smallPairs = writePairs(folder, "1mp", {1155, 866}, 12);
    const QByteArray largePairs = writePairs(folder, "24mp", {6000, 4000}, 12);
    resetPeak();
    answerLatency(smallPairs, "window, 1 MP pairs");
    answerLatency(largePairs, "window, 24 MP pairs");
    std::printf("peak memory: this process %ld MiB while answering in the window\n",
                peakKiB("/proc/self/status") / 1024);
    for (pid_t decoder : ImageLoader::shared().decoderProcessIds())
        std::printf("peak memory: decoder %d %ld MiB\n", int(decoder),
                    peakKiB(QString("/proc/%1/status").arg(decoder)) / 1024);
    return 0;
}
