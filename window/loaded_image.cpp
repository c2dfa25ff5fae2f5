/*
 * Builds the LoadedImage a view shows instead of a picture and works out a loaded picture's drawn
 * size. failure, cannotOpen, decoderFailed and decoderMissing go through cannotShow, which wraps a
 * reason in one translated sentence; only tooLarge has its own text.
 */
#include "loaded_image.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

namespace twinpics {
namespace {

// Looks text up under the twinpics::ImagePane translation context.
QString tr(const char* text) {
    return QCoreApplication::translate("twinpics::ImagePane", text);
}

QString reasonFor(DecodeOutcome outcome) {
    switch (outcome) {
    case DecodeOutcome::emptyFile:
        return tr("the file is empty");
    case DecodeOutcome::unknownFormat:
        return tr("it is not a JPEG, GIF, PNG or TIFF picture");
    // Every other outcome is reported as damage.
    default:
        return tr("the file is damaged or incomplete");
    }
}

} // namespace

QSizeF LoadedImage::drawnSize(ImageSizing sizing) const {
    if (!hasPicture())
        return {};
    if (sizing == ImageSizing::pixelSize)
        return QSizeF(fileSize);
    // For example, 600×400 pixels recorded at 144 dpi are drawn at 300×200 points.
    return {fileSize.width() * 72.0 / dpiX, fileSize.height() * 72.0 / dpiY};
}

LoadedImage LoadedImage::failure(DecodeOutcome outcome, QSize fileSize) {
    LoadedImage image;
    if (outcome == DecodeOutcome::tooLarge)
        image.problem = tr("Too large to show");
    else
        image = cannotShow(reasonFor(outcome));
    // Any invalid size is stored as the default QSize.
    image.fileSize = fileSize.isValid() ? fileSize : QSize();
    return image;
}

LoadedImage LoadedImage::cannotShow(const QString& reason) {
    LoadedImage image;
    image.problem = tr("Cannot show this picture: %1").arg(reason);
    return image;
}

LoadedImage LoadedImage::cannotOpen(int error) {
    // EINVAL gets its own wording instead of the strerror text.
    if (error == EINVAL)
        return cannotShow(tr("it is not a regular file"));
    return cannotShow(QString::fromLocal8Bit(std::strerror(error)));
}

LoadedImage LoadedImage::decoderFailed() {
    return cannotShow(tr("the picture decoder failed on it"));
}

LoadedImage LoadedImage::decoderMissing() {
    return cannotShow(tr("the picture decoder cannot be started"));
}

} // namespace twinpics
