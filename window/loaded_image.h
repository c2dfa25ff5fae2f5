#pragma once

#include "controls.h"
#include "decode_image.h"

#include <QImage>
#include <QSizeF>
#include <QString>

namespace twinpics {

// A picture as the loader hands it to a view: the pixels, decoded no larger than the view
// asked for, the file's own size and resolution, or what the view says instead. The pixels
// are implicitly shared, so one decode can be shown in both views.
struct LoadedImage {
    QImage pixels;  // RGB32 or ARGB32_Premultiplied; null when it cannot be shown
    QSize fileSize; // the file's pixels, after the rotation it records
    double dpiX = 72.0, dpiY = 72.0;
    QString problem; // why it cannot be shown, as the view says it

    bool hasPicture() const { return !pixels.isNull() && !fileSize.isEmpty(); }
    // The size it is drawn at when nothing is cut off, in points: one point per pixel
    // (pixelSize) or pixels × 72 ÷ the resolution the file records (asStored).
    QSizeF drawnSize(ImageSizing sizing) const;

    // What the views say when a picture cannot be shown, and why.
    static LoadedImage failure(DecodeOutcome outcome, QSize fileSize = {});
    static LoadedImage cannotShow(const QString& reason);
    static LoadedImage cannotOpen(int error);
    static LoadedImage decoderFailed();
    static LoadedImage decoderMissing();
};

} // namespace twinpics
