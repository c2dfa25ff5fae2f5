#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace twinpics {

// What a later launch hands to the running Twinpics: the image type asked for on its command
// line, if any, and its paths, absolute, as bytes.
struct HandOff {
    static constexpr std::int32_t noType = -1;
    // The image type pop-up's tags: 0 JPEG, 1 GIF, 2 PNG, 3 TIFF.
    static constexpr std::int32_t lastType = 3;

    std::int32_t typeTag = noType;
    QList<QByteArray> paths;

    bool operator==(const HandOff&) const = default;
};

// On the socket a hand-off is "TWINPICS 2\n", the type tag (-1 for none), the number of paths
// and each path as its length and its bytes; numbers are 32-bit big-endian. A path is never
// empty and holds no NUL byte. The version in the first line changes with the layout, so a
// running Twinpics of another version drops the message instead of misreading it.
constexpr qsizetype maxHandOffBytes = 8 << 20;

enum class HandOffParse { incomplete, malformed, complete };

// The message for handOff; empty when it has no valid form: over maxHandOffBytes, an empty
// path or one holding a NUL byte, or a tag that names no type.
QByteArray encodeHandOff(const HandOff& handOff);

// Reads the bytes received so far. A malformed start stays malformed whatever follows; on
// complete, handOff holds what the message carries, and on anything else it is reset.
HandOffParse parseHandOff(const QByteArray& message, HandOff& handOff);

} // namespace twinpics
