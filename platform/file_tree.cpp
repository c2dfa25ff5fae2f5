#include "file_tree.h"

#include "deep_path.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace twinpics {
namespace {

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY;
// Ancestors deeper than this are closed while their contents are walked and reopened
// through ".." afterwards, so that a tree thousands deep needs only so many descriptors.
constexpr std::size_t openAncestors = 64;

// One folder's entry names, kept in one block of text and sorted.
class FolderNames {
public:
    struct Name {
        std::uint32_t offset;
        std::uint32_t length;
        bool isFolder; // a real folder, not a link to one
    };

    // Reads all names of the open folder in one stream of getdents calls.
    void read(int folder) {
        std::array<char, 64 * 1024> buffer;
        for (;;) {
            const ssize_t got = ::getdents64(folder, buffer.data(), buffer.size());
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* item = reinterpret_cast<const dirent64*>(buffer.data() + at);
                at += item->d_reclen;
                add(folder, item->d_name, item->d_type);
            }
        }
        std::sort(names_.begin(), names_.end(),
                  [this](const Name& a, const Name& b) { return text(a) < text(b); });
    }

    std::size_t size() const { return names_.size(); }
    const Name& operator[](std::size_t k) const { return names_[k]; }
    std::string_view text(const Name& name) const {
        return std::string_view(text_).substr(name.offset, name.length);
    }

private:
    void add(int folder, const char* name, unsigned char type) {
        const std::string_view view(name);
        if (view == "." || view == "..")
            return;
        if (type == DT_UNKNOWN) { // some file systems do not say: ask, without following links
            struct stat status {};
            type = ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                           S_ISDIR(status.st_mode)
                       ? DT_DIR
                       : DT_REG;
        }
        names_.push_back({static_cast<std::uint32_t>(text_.size()),
                          static_cast<std::uint32_t>(view.size()), type == DT_DIR});
        text_.append(view);
    }

    std::string text_;
    std::vector<Name> names_;
};

// A folder being walked: its descriptor (or -1 while it is closed), its identity, the length
// of its relative path and how far the walk is.
struct Level {
    int folder;
    dev_t device;
    ino_t inode;
    std::size_t pathLength;
    FolderNames names;
    std::size_t next = 0;
};

std::optional<Level> openLevel(int folder, std::size_t pathLength) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) {
        ::close(folder);
        return std::nullopt;
    }
    Level level{folder, status.st_dev, status.st_ino, pathLength, {}};
    level.names.read(folder);
    return level;
}

// Opens the folder that holds child again, and checks that it is the one left there: a
// folder moved meanwhile ends that part of the walk rather than listing another's entries.
bool reopen(Level& parent, int child) {
    const int folder = ::openat(child, "..", folderFlags);
    struct stat status {};
    if (folder < 0 || ::fstat(folder, &status) != 0 || status.st_dev != parent.device ||
        status.st_ino != parent.inode) {
        if (folder >= 0)
            ::close(folder);
        return false;
    }
    parent.folder = folder;
    return true;
}

class Walk {
public:
    Walk(const TreeVisitor& visit, const std::stop_token& stop) : visit_(visit), stop_(stop) {}
    ~Walk() {
        for (const Level& level : stack_)
            if (level.folder >= 0)
                ::close(level.folder);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    void run(int root) {
        if (auto level = openLevel(root, 0))
            stack_.push_back(std::move(*level));
        while (!stack_.empty() && !stop_.stop_requested())
            step();
    }

private:
    void step() {
        Level& level = stack_.back();
        if (level.next == level.names.size()) {
            leave();
            return;
        }
        const FolderNames::Name& name = level.names[level.next++];
        const std::string_view text = level.names.text(name);
        path_.resize(level.pathLength);
        if (!path_.empty())
            path_ += '/';
        path_ += text;
        const std::size_t nameStart = path_.size() - text.size();
        const std::string_view path(path_);
        visit_({path, path.substr(nameStart), level.folder});
        if (name.isFolder)
            enter(level, path_.c_str() + nameStart);
    }

    void enter(Level& level, const char* name) {
        const int folder = ::openat(level.folder, name, folderFlags | O_NOFOLLOW);
        if (folder < 0)
            return; // unreadable: listed without contents
        const std::size_t pathLength = path_.size();
        auto child = openLevel(folder, pathLength);
        if (!child)
            return;
        if (stack_.size() > openAncestors) {
            ::close(level.folder);
            level.folder = -1;
        }
        stack_.push_back(std::move(*child));
    }

    void leave() {
        const int folder = stack_.back().folder;
        stack_.pop_back();
        if (!stack_.empty() && stack_.back().folder < 0 && !reopen(stack_.back(), folder))
            abandonClosedLevels();
        ::close(folder);
    }

    // The rest of the walk cannot be trusted below the first level that could not be
    // reopened: drop every closed level, the deepest first.
    void abandonClosedLevels() {
        while (!stack_.empty() && stack_.back().folder < 0)
            stack_.pop_back();
    }

    const TreeVisitor& visit_;
    const std::stop_token& stop_;
    std::vector<Level> stack_;
    std::string path_;
};

} // namespace

std::optional<FileError> listTree(const std::string& root, const TreeVisitor& visit,
                                  const std::stop_token& stop) {
    const int folder = openDeep(root, folderFlags);
    if (folder < 0)
        return FileError{errno, root};
    Walk(visit, stop).run(folder);
    return std::nullopt;
}

std::optional<struct stat> entryStatus(const TreeEntry& entry) {
    struct stat status {};
    if (::fstatat(entry.folder, entry.name.data(), &status, 0) != 0)
        return std::nullopt;
    return status;
}

} // namespace twinpics
