// twinpics-decoder's core, decodeImage: any bytes give a picture within the bounds or no
// picture at all, never a crash, a hang or an allocation past the budget (libFuzzer's
// -rss_limit_mb turns one into a failure).
#include "decode_image.h"

#include <QBuffer>
#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

using namespace twinpics;

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

void decodeFor(QByteArray& bytes, const DecodeTarget& target) {
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const DecodedImage decoded = decodeImage(file, target);
    if (decoded.outcome != DecodeOutcome::picture) {
        check(decoded.pixels.isNull());
        return;
    }
    const QImage& pixels = decoded.pixels;
    check(!pixels.isNull() && !decoded.fileSize.isEmpty());
    check(pixels.format() == QImage::Format_RGB32 ||
          pixels.format() == QImage::Format_ARGB32_Premultiplied);
    check(qint64(pixels.width()) * pixels.height() <= maxShownPixels);
    check(pixels.width() <= decoded.fileSize.width() &&
          pixels.height() <= decoded.fileSize.height());
    if (!target.isWhole())
        check(pixels.width() <= target.box.width() && pixels.height() <= target.box.height());
    check(decoded.dpiX >= 1.0 && decoded.dpiY >= 1.0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // As in the decoder process: Qt's image plugins are found through the application.
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
    static QCoreApplication application(*argc, *argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    decodeFor(bytes, DecodeTarget::fitting({64, 48}));
    decodeFor(bytes, DecodeTarget::whole());
    return 0;
}
