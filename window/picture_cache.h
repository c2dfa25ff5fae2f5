#pragma once

#include "decode_image.h"
#include "image_file.h"
#include "loaded_image.h"

#include <cstddef>
#include <list>
#include <utility>

namespace twinpics {

// One decode: which state of which file, at what size.
struct PictureKey {
    FileIdentity file;
    DecodeTarget target;
    bool operator==(const PictureKey&) const = default;
};

// The last few loaded pictures, so that the same file at the same size is not decoded
// twice: at most `entries` of them and `bytes` of pixels, the least recently used dropped.
class PictureCache {
public:
    PictureCache(std::size_t entries, qint64 bytes) : maxEntries_(entries), maxBytes_(bytes) {}

    // The picture, now the most recently used; null when it is not kept.
    const LoadedImage* find(const PictureKey& key);
    void insert(const PictureKey& key, const LoadedImage& image);

private:
    std::list<std::pair<PictureKey, LoadedImage>> entries_; // most recently used first
    std::size_t maxEntries_;
    qint64 maxBytes_;
    qint64 bytes_ = 0;
};

} // namespace twinpics
