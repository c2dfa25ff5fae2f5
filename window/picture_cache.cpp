/*
 * A least-recently-used cache of decoded pictures, bounded by count and by pixel bytes and kept as
 * a list with the most recent in front. find moves a hit to the front, and insert adds in front
 * and drops entries from the back.
 */
#include "picture_cache.h"

#include <algorithm>

namespace twinpics {

const LoadedImage* PictureCache::find(const PictureKey& key) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& entry) { return entry.first == key; });
    if (found == entries_.end())
        return nullptr;
    entries_.splice(entries_.begin(), entries_, found);
    return &entries_.front().second;
}

void PictureCache::insert(const PictureKey& key, const LoadedImage& image) {
    const qint64 size = image.pixels.sizeInBytes();
    // A picture larger than the whole budget is never kept; one already present is only moved to
    // the front.
    if (size > maxBytes_ || find(key) != nullptr)
        return;
    entries_.emplace_front(key, image);
    bytes_ += size;
    while (entries_.size() > maxEntries_ || bytes_ > maxBytes_) {
        bytes_ -= entries_.back().second.pixels.sizeInBytes();
        entries_.pop_back();
    }
}

} // namespace twinpics
