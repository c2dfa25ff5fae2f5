#include "deep_path.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace twinpics {
namespace {

// A folder descriptor and the rest of a path relative to it, short enough for one call.
class Anchor {
public:
    explicit Anchor(std::string_view path) : rest_(path) {
        while (rest_.size() >= PATH_MAX && descend()) {
        }
    }
    ~Anchor() {
        if (folder_ != AT_FDCWD)
            ::close(folder_);
    }
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    bool ok() const { return rest_.size() < PATH_MAX; }
    int folder() const { return folder_; }
    std::string rest() const { return std::string(rest_); }

private:
    // Opens the leading folders that fit in one call, resolved as the kernel would resolve
    // them in the whole path (links followed), and goes on relative to them.
    bool descend() {
        const auto cut = rest_.rfind('/', PATH_MAX - 1);
        if (cut == std::string_view::npos || cut == 0) {
            errno = ENAMETOOLONG; // one name longer than any file system allows
            return false;
        }
        const std::string head(rest_.substr(0, cut));
        const int next = ::openat(folder_, head.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            return false;
        if (folder_ != AT_FDCWD)
            ::close(folder_);
        folder_ = next;
        rest_.remove_prefix(cut);
        while (!rest_.empty() && rest_.front() == '/')
            rest_.remove_prefix(1);
        return true;
    }

    int folder_ = AT_FDCWD;
    std::string_view rest_;
};

} // namespace

int openDeep(const std::string& path, int flags) {
    if (path.size() < PATH_MAX)
        return ::open(path.c_str(), flags);
    const Anchor anchor(path);
    return anchor.ok() ? ::openat(anchor.folder(), anchor.rest().c_str(), flags) : -1;
}

int statDeep(const std::string& path, struct stat& status) {
    if (path.size() < PATH_MAX)
        return ::stat(path.c_str(), &status);
    const Anchor anchor(path);
    return anchor.ok() ? ::fstatat(anchor.folder(), anchor.rest().c_str(), &status, 0) : -1;
}

int unlinkDeep(const std::string& path) {
    if (path.size() < PATH_MAX)
        return ::unlink(path.c_str());
    const Anchor anchor(path);
    return anchor.ok() ? ::unlinkat(anchor.folder(), anchor.rest().c_str(), 0) : -1;
}

int renameDeep(const std::string& from, const std::string& to, unsigned flags) {
    const Anchor source(from);
    const Anchor target(to);
    if (!source.ok() || !target.ok())
        return -1;
    return ::renameat2(source.folder(), source.rest().c_str(), target.folder(),
                       target.rest().c_str(), flags);
}

} // namespace twinpics
