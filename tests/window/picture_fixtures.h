#pragma once

// Picture files for the image view's tests, written at test time: hostile ones (huge,
// slow, truncated) and the small formats Qt cannot write itself.
#include "controls.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <string>

namespace twinpics {
class ImagePane;
}

namespace twinpics::test {

// The bytes of image in format ("JPEG", "PNG", "TIFF"), as Qt writes them.
QByteArray encoded(const QImage& image, const char* format, int quality = -1);
// A GIF of one colour; Qt reads GIF but does not write it.
QByteArray gifOfOneColour(QSize size);
// A small progressive JPEG whose frame header claims size: a reader would hold size's
// coefficients whole.
QByteArray progressiveJpegClaiming(QSize size);
// A JPEG with an Exif orientation (6: the picture is to be turned 90° clockwise).
QByteArray withExifOrientation(const QByteArray& jpeg, int orientation);

void writeFile(const std::string& path, const QByteArray& bytes);
// A PNG of zero bytes from a zlib stream, so that a huge one costs no memory to make:
// colourType 0 (grey) or 6 (RGBA), depth 8 or 16 bits a channel.
void writeUniformPng(const std::string& path, QSize size, int depth, int colourType);
// An 8-bit grey TIFF of width × height pixels in one strip a row, every strip pointing at
// the same two bytes: a small file that takes a reader seconds.
void writeStripTiff(const std::string& path, int width, int height);

// Shows path in pane and runs the event loop until the pane has the picture or its reason.
bool showAndWait(ImagePane& pane, const std::string& path, ImageSizing sizing,
                 int timeoutMs = 5000);

} // namespace twinpics::test
