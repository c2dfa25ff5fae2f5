#include "decode_image.h"

#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace twinpics {
namespace {

constexpr double metersPerInch = 0.0254;
constexpr qint64 mebibyte = 1024 * 1024;

// The format by the file's first bytes, whatever its name says; only these four are read,
// so that no other image plugin ever sees a file.
QByteArray sniffFormat(const QByteArray& head) {
    if (head.startsWith("\xFF\xD8\xFF"))
        return "jpeg";
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return "png";
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return "gif";
    if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)) ||
        head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4)))
        return "tiff";
    return {};
}

// Whether a JPEG is progressive (or arithmetic-coded progressive), from the frame header
// found among the first 256 KiB; one whose frame header lies further counts as progressive.
bool progressiveJpeg(QIODevice& file) {
    const QByteArray head = file.peek(256 * 1024);
    qsizetype at = 2; // past the start-of-image marker
    while (at + 4 <= head.size()) {
        if (uchar(head[at]) != 0xFF)
            return false; // not a marker where one must be: the reader will say so
        const uchar marker = uchar(head[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
        at += 2 + ((uchar(head[at + 2]) << 8) | uchar(head[at + 3]));
    }
    return true;
}

qint64 pixelCount(QSize size) {
    return qint64(std::max(0, size.width())) * std::max(0, size.height());
}

// The size to hand back for a file of fileSize pixels: fitted into the box, never larger
// than the file, and never more than maxShownPixels.
QSize shownSize(QSize fileSize, const DecodeTarget& target) {
    QSize shown = fileSize;
    if (!target.isWhole() &&
        (shown.width() > target.box.width() || shown.height() > target.box.height()))
        shown = fileSize.scaled(target.box.expandedTo({1, 1}), Qt::KeepAspectRatio);
    if (pixelCount(shown) > maxShownPixels) {
        const double factor = std::sqrt(double(maxShownPixels) / double(pixelCount(shown)));
        shown = QSize(int(shown.width() * factor), int(shown.height() * factor));
    }
    return shown.expandedTo({1, 1});
}

// What libjpeg decodes when Qt asks it for scaled: the smallest of 1/8 … 8/8 that is at
// least as large, which Qt then scales the rest of the way.
QSize jpegDecodedSize(QSize stored, QSize scaled) {
    if (scaled == stored)
        return stored;
    const double factor = std::min(double(stored.width()) / scaled.width(),
                                   double(stored.height()) / scaled.height());
    const int eighths = std::clamp(int(std::ceil(8 / factor)), 1, 8);
    return {int((qint64(stored.width()) * eighths + 7) / 8),
            int((qint64(stored.height()) * eighths + 7) / 8)};
}

int bytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid)
        return 8; // a handler that does not say: assume 16 bits a channel
    return std::max(1, (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8);
}

// Qt's smooth scaling works on 32-bit, 64-bit and floating-point premultiplied pixels; from
// any other format it first makes a copy in one of those.
int scalingCopyBytesPerPixel(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return 0;
    case QImage::Format_RGBA64:
    case QImage::Format_Grayscale16:
        return 8;
    default:
        return bytesPerPixel(format) > 4 ? 16 : 4;
    }
}

// Whether scaling starts with a quick nearest-pixel pass to twice the size shown.
bool scalesInTwoSteps(QSize from, QSize shown) {
    return from.width() > 2 * shown.width() && from.height() > 2 * shown.height();
}

// Qt's smooth scaling first copies pixels that are not in a format it scales (grey,
// indexed, 16-bit not premultiplied) into one that it does, as large as the picture: a
// quick nearest-pixel pass down to twice the size shown comes first, so that the copy is
// small (and a 100-megapixel grey PNG fits the budget).
QImage scaledForShowing(QImage image, QSize shown) {
    if (scalesInTwoSteps(image.size(), shown))
        image = image.scaled(shown * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// All that one decode allocates: the decoded pixels, a turned copy (the formats other than
// JPEG are turned whole, before they are scaled), what scaling makes and the 32-bit copy
// handed back.
qint64 estimatedBytes(QSize decoded, QImage::Format format, QSize shown, bool turnedWhole) {
    const int depth = bytesPerPixel(format);
    qint64 bytes = pixelCount(decoded) * depth * (turnedWhole ? 2 : 1);
    if (decoded != shown) {
        const bool twoSteps = scalesInTwoSteps(decoded, shown);
        const QSize smoothFrom = twoSteps ? shown * 2 : decoded;
        bytes += (twoSteps ? pixelCount(smoothFrom) * depth : 0) +
                 pixelCount(smoothFrom) * scalingCopyBytesPerPixel(format) +
                 pixelCount(shown) * std::max(4, depth);
    }
    return bytes + pixelCount(shown) * 4;
}

int defaultDotsPerMeter() {
    return QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
}

DecodedImage refused(DecodeOutcome outcome, QSize fileSize = {}) {
    DecodedImage refusal;
    refusal.outcome = outcome;
    refusal.fileSize = fileSize;
    return refusal;
}

} // namespace

double recordedDpi(int dotsPerMeter, int defaultDotsPerMeter) {
    // Files record whole numbers per inch or per metre; rounding to a whole number per inch
    // undoes the metre conversion (72 per inch is stored as 2835 per metre). The default is
    // compared per inch too: Qt's JPEG reader turns 96 per inch into 3779 per metre, its
    // default (and a PNG's 96 per inch) is 3780.
    const double dpi = std::round(dotsPerMeter * metersPerInch);
    if (dotsPerMeter <= 0 || dpi < 1.0 || dpi == std::round(defaultDotsPerMeter * metersPerInch))
        return 72.0;
    return dpi;
}

DecodedImage decodeImage(QIODevice& file, const DecodeTarget& target) {
    const QByteArray head = file.peek(16);
    if (head.isEmpty())
        return refused(DecodeOutcome::emptyFile);
    const QByteArray format = sniffFormat(head);
    if (format.isEmpty())
        return refused(DecodeOutcome::unknownFormat);

    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isEmpty())
        return refused(DecodeOutcome::damaged);
    // The view's size and the file's are upright; Qt scales before it turns.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize fileSize = turned ? stored.transposed() : stored;
    const QSize shown = shownSize(fileSize, target);
    // libjpeg decodes JPEG scaled for free. Every other format is decoded whole and scaled
    // here: Qt's PNG reader would scale the recorded resolution along with the pixels.
    const bool jpeg = format == "jpeg";
    const QSize decoded =
        jpeg ? jpegDecodedSize(stored, turned ? shown.transposed() : shown) : stored;
    const QImage::Format pixelFormat = reader.imageFormat();
    // A progressive JPEG is held whole as coefficients, two bytes a sample, however small
    // it is decoded.
    const qint64 coefficients = jpeg && progressiveJpeg(file) ? pixelCount(stored) * 3 * 2 : 0;
    const qint64 bytes =
        coefficients + estimatedBytes(decoded, pixelFormat, shown, turned && !jpeg);
    if (pixelCount(decoded) > maxDecodedPixels || bytes > decodingBudgetBytes)
        return refused(DecodeOutcome::tooLarge, fileSize);

    // Qt's own check counts 4 bytes a pixel whatever the format (and one allocation, not
    // the total): the estimate above is the real bound, this only keeps Qt from refusing
    // what it allows.
    const qint64 qtCount = std::max(bytes, pixelCount(decoded) * 4);
    reader.setAllocationLimit(int((qtCount + mebibyte - 1) / mebibyte));
    if (jpeg && shown != fileSize)
        reader.setScaledSize(turned ? shown.transposed() : shown);
    errno = 0;
    QImage image = reader.read();
    if (image.isNull()) // a failed allocation means the memory limit stopped it
        return refused(errno == ENOMEM ? DecodeOutcome::tooLarge : DecodeOutcome::damaged,
                       fileSize);

    DecodedImage result;
    result.fileSize = fileSize;
    result.dpiX = recordedDpi(image.dotsPerMeterX(), defaultDotsPerMeter());
    result.dpiY = recordedDpi(image.dotsPerMeterY(), defaultDotsPerMeter());
    if (image.size() != shown)
        image = scaledForShowing(std::move(image), shown);
    result.pixels = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    result.outcome = result.pixels.isNull() ? DecodeOutcome::tooLarge : DecodeOutcome::picture;
    return result;
}

} // namespace twinpics
