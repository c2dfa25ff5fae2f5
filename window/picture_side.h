#pragma once

#include "controls.h"
#include "file_facts.h"

#include <string>

namespace twinpics {

// One side of the pair as the window's thread takes it from the search: the file's picture
// and what is known of the file.
class PictureSide {
public:
    virtual ~PictureSide() = default;
    virtual void showFile(const std::string& fullPath, ImageSizing sizing,
                          const FileFacts& facts) = 0;
    virtual void setImageScaling(ImageScaling scaling) = 0;
};

} // namespace twinpics
