#pragma once

#include <QImage>
#include <QSize>

class QIODevice;

namespace twinpics {

// What one decode of a picture may cost: all the memory it takes (the decoder process holds
// to it with its address-space limit), the pixels it may hand back for a view at full size,
// and the pixels a format other than JPEG may have at all (such a file is decoded whole
// before it is scaled, and decoding more takes longer than a view should wait).
inline constexpr qint64 decodingBudgetBytes = qint64(512) * 1024 * 1024;
inline constexpr qint64 maxShownPixels = 36'000'000;
inline constexpr qint64 maxDecodedPixels = 100'000'000;

// The size a view wants the picture at, in device pixels: fitted into box, proportions
// kept and never enlarged, or whole (an invalid box) when the view draws the picture at its
// own size. Either way no more than maxShownPixels.
struct DecodeTarget {
    QSize box;

    static DecodeTarget fitting(QSize box) { return {box}; }
    static DecodeTarget whole() { return {}; }
    bool isWhole() const { return !box.isValid(); }
    bool operator==(const DecodeTarget&) const = default;
};

enum class DecodeOutcome : qint32 {
    picture,
    emptyFile,
    unknownFormat, // not a JPEG, GIF, PNG or TIFF picture
    damaged,       // a header or pixels that cannot be read
    tooLarge,      // past the budget, or refused by the memory limit
};

struct DecodedImage {
    DecodeOutcome outcome = DecodeOutcome::damaged;
    // RGB32, or ARGB32_Premultiplied when the picture has an alpha channel: what the
    // window draws fastest.
    QImage pixels;
    QSize fileSize; // the file's pixels, after the rotation it records
    double dpiX = 72.0, dpiY = 72.0;
};

// The resolution, in dots per inch, that a decoded image records along one axis: 72 when
// the file records none, which Qt shows by leaving its default on the image.
double recordedDpi(int dotsPerMeter, int defaultDotsPerMeter);

// Decodes the picture that file holds, at the size target asks for, within the budget:
// a picture whose pixels would take more is refused from its header alone. The header's
// size and pixel format count at their true depth (a 16-bit picture takes 8 bytes a pixel).
DecodedImage decodeImage(QIODevice& file, const DecodeTarget& target);

} // namespace twinpics
