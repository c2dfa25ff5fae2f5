#pragma once

// The messages between the window and its decoder process, over a SOCK_SEQPACKET socket that
// the decoder finds as descriptor decoderSocket. Both ends are built from this one header.
#include "decode_image.h"

#include <cstdint>

namespace twinpics::decoder {

inline constexpr int decoderSocket = 3;
// The exit status of a decoder that ran out of memory outside an image reader.
inline constexpr int outOfMemoryStatus = 3;

// One picture to decode; the file's open descriptor travels with it (SCM_RIGHTS).
struct Request {
    std::uint64_t id = 0;
    std::int32_t boxWidth = -1, boxHeight = -1; // as DecodeTarget::box; -1 × -1: whole
};

enum class Status : std::int32_t {
    ready = -1, // sent once, when the decoder has loaded its plugins and taken its limits
    // then the values of DecodeOutcome
};

// The answer to one request. For a picture, a sealed memfd with the pixels travels with it:
// height rows of bytesPerLine bytes, in QImage format `format`.
struct Reply {
    std::uint64_t id = 0;
    std::int32_t status = std::int32_t(Status::ready);
    std::int32_t fileWidth = 0, fileHeight = 0;
    double dpiX = 72.0, dpiY = 72.0;
    std::int32_t width = 0, height = 0, format = 0;
    std::int64_t bytesPerLine = 0;
};

} // namespace twinpics::decoder
