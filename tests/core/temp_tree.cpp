/*
 * Builds a throwaway folder tree for each test under a fresh mkdtemp folder and removes it in the
 * destructor. Parent folders are made one level at a time relative to the level before, and files
 * are opened and entries looked up through openDeep, so trees deeper than a path can be long still
 * work. Setup failures throw through check, so a test never goes on against a tree it did not get.
 * Removal ignores errors and unlocks folders first.
 */
#include "temp_tree.h"

#include "deep_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace twinpics::testing {

namespace fs = std::filesystem;

namespace {

// Throws rather than returning, so a broken setup ends the test at once.
void check(bool ok, const std::string& what) {
    if (!ok)
        throw std::runtime_error("test tree: cannot " + what);
}

// Removes what folder holds under name, relative to it, so that trees deeper than a path can
// be long go too; folders are made writable first, for tests that lock them.
void removeBelow(int folder, const char* name) {
    // Links are not followed, so a symbolic link to a folder is unlinked rather than emptied; an
    // entry that is already gone is skipped.
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    // The folder is made readable and writable first, so a folder a test locked can still be
    // emptied.
    if (S_ISDIR(status.st_mode)) {
        ::fchmodat(folder, name, 0700, 0);
        // If the folder cannot be opened, its contents stay and removing the folder below fails
        // silently.
        const int inside = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DIR* stream = inside >= 0 ? ::fdopendir(inside) : nullptr) {
            while (const dirent* item = ::readdir(stream)) {
                const std::string_view entry = item->d_name;
                // Skipping "." and ".." keeps the walk from going into the folder itself or its
                // parent.
                if (entry != "." && entry != "..")
                    removeBelow(inside, item->d_name);
            }
            ::closedir(stream);
        }
    }
    ::unlinkat(folder, name, S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0);
}

} // namespace

// mkdtemp replaces the XXXXXX in place, so the pattern must be a writable buffer; afterwards it
// holds the made path.
TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "twinpics-test-XXXXXX").string();
    check(::mkdtemp(pattern.data()) != nullptr, "make " + pattern);
    root_ = pattern;
}

// root_ is absolute, so AT_FDCWD only lets the same relative removal code start from it.
TempTree::~TempTree() {
    removeBelow(AT_FDCWD, root_.c_str());
}

// Plain joining, so path("") gives the root followed by "/"; a deep relative path makes a string
// too long for path calls that take a whole path.
std::string TempTree::path(const std::string& relative) const {
    return root_ + "/" + relative;
}

// One folder at a time, relative to the one before: trees deeper than PATH_MAX are made too.
void TempTree::makeParents(const std::string& relative) const {
    // Only the parts before the last "/" are made: "a/b/c.jpg" makes a and a/b, and a name without
    // "/" makes nothing. mkdirat errors are ignored, so existing folders are fine; a failed open
    // ends the loop and check throws.
    int folder = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::size_t start = 0;
    for (auto slash = relative.find('/'); slash != std::string::npos && folder >= 0;
         start = slash + 1, slash = relative.find('/', start)) {
        const std::string name = relative.substr(start, slash - start);
        ::mkdirat(folder, name.c_str(), 0700);
        const int next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
    }
    check(folder >= 0, "make the folders of " + relative.substr(0, 200));
    ::close(folder);
}

void TempTree::file(const std::string& relative, const std::string& contents) {
    makeParents(relative);
    // O_TRUNC makes a second file call on the same name replace its contents, which tests use to
    // change a copy after it was shown.
    const int out = openDeep(path(relative), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC);
    check(out >= 0, "create " + relative.substr(0, 200));
    // One write call; any short write counts as failure. Messages cut the name to 200 characters
    // so deep paths stay readable.
    const bool written =
        ::write(out, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
    ::close(out);
    check(written, "write " + relative.substr(0, 200));
}

void TempTree::folder(const std::string& relative) {
    fs::create_directories(path(relative));
}

// The target is stored as given, so a relative target resolves from the link's own folder.
void TempTree::symlink(const std::string& target, const std::string& relative) {
    makeParents(relative);
    check(::symlink(target.c_str(), path(relative).c_str()) == 0, "link " + relative);
}

// Both names are relative to the root.
void TempTree::hardLink(const std::string& existing, const std::string& relative) {
    makeParents(relative);
    check(::link(path(existing).c_str(), path(relative).c_str()) == 0, "hard-link " + relative);
}

void TempTree::fifo(const std::string& relative) {
    makeParents(relative);
    check(::mkfifo(path(relative).c_str(), 0600) == 0, "make FIFO " + relative);
}

// Without a "/", slash is npos and npos + 1 wraps to 0, so the whole name is looked up in the
// root. Links are not followed, so a dangling link still counts as existing.
bool TempTree::exists(const std::string& relative) const {
    const auto slash = relative.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : relative.substr(0, slash);
    const int parent = openDeep(path(folder), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat status {};
    const bool found = parent >= 0 && ::fstatat(parent, relative.substr(slash + 1).c_str(), &status,
                                                AT_SYMLINK_NOFOLLOW) == 0;
    if (parent >= 0)
        ::close(parent);
    return found;
}

std::string TempTree::read(const std::string& relative) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// nestedFolders(3) gives "d/d/d/".
std::string nestedFolders(int levels) {
    std::string path;
    for (int level = 0; level < levels; ++level)
        path += "d/";
    return path;
}

} // namespace twinpics::testing
