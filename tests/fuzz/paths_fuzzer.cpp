// Arbitrary bytes through the image-type filter and the path functions, which take whatever
// bytes a file name holds. The first byte is a tag (as a signed byte, so also tags that name
// no type); the rest is a path, or, split at the first NUL, a root and a relative path.
#include "check_duplication.h"
#include "paths.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

// What the filter must take, worked out apart from it: the path ends with a dot and one of
// the tag's spellings, and something other than a slash comes before that dot.
bool acceptedByReference(std::int32_t tag, std::string_view path) {
    static constexpr std::array<std::array<std::string_view, 4>, 4> spellings{{
        {"jpg", "jpeg", "JPG", "JPEG"},
        {"gif", "GIF"},
        {"png", "PNG"},
        {"tiff", "TIFF"},
    }};
    if (tag < 0 || tag >= std::int32_t(spellings.size()))
        return false;
    for (std::string_view spelling : spellings[std::size_t(tag)]) {
        if (spelling.empty() || path.size() < spelling.size() + 2 || !path.ends_with(spelling))
            continue;
        const std::size_t dot = path.size() - spelling.size() - 1;
        if (path[dot] == '.' && path[dot - 1] != '/')
            return true;
    }
    return false;
}

// The extension is a suffix of the path's last component, after a dot that does not start it.
void checkExtension(std::string_view path) {
    const std::string_view extension = twinpics::pathExtension(path);
    const std::string_view name = path.substr(path.rfind('/') + 1); // npos + 1 is 0
    const std::size_t dot = name.rfind('.');
    if (extension.empty()) {
        require(dot == std::string_view::npos || dot == 0 || dot + 1 == name.size());
        return;
    }
    require(extension.data() + extension.size() == path.data() + path.size());
    require(extension.find('/') == std::string_view::npos);
    require(extension.find('.') == std::string_view::npos);
    require(dot != std::string_view::npos && dot > 0 && dot + 1 + extension.size() == name.size());
}

// root and relative meet at exactly one slash, and each keeps all but its slashes there.
void checkJoin(std::string_view root, std::string_view relative) {
    std::string_view head = root, tail = relative;
    while (!head.empty() && head.back() == '/')
        head.remove_suffix(1);
    while (!tail.empty() && tail.front() == '/')
        tail.remove_prefix(1);
    const std::string joined = twinpics::joinPath(root, relative);
    require(joined.size() == head.size() + 1 + tail.size());
    require(std::string_view(joined).substr(0, head.size()) == head);
    require(joined[head.size()] == '/');
    require(std::string_view(joined).substr(head.size() + 1) == tail);
    // Never "//" at the joint.
    const std::size_t joint = head.size();
    require(joint == 0 || joined[joint - 1] != '/');
    require(joint + 1 == joined.size() || joined[joint + 1] != '/');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const twinpics::CheckDuplication filter;
    for (std::int32_t tag : {std::int32_t(std::int8_t(data[0])), -1, 0, 1, 2, 3, 4})
        require(filter.typeCheckArray(tag, bytes) == acceptedByReference(tag, bytes));
    checkExtension(bytes);
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        checkJoin(bytes.substr(0, nul), bytes.substr(nul + 1));
    else
        checkJoin(bytes, "name.png");
    return 0;
}
