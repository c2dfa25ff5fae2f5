#include "trash.h"

#include "deep_path.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace twinpics {
namespace {

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The path from the root; nothing when the working folder cannot be told, since a guess
// would name another file.
std::optional<std::string> absolute(const std::string& path) {
    if (path.starts_with('/'))
        return path;
    char* here = ::getcwd(nullptr, 0);
    if (here == nullptr)
        return std::nullopt;
    std::string joined = std::string(here) + "/" + path;
    std::free(here);
    return joined;
}

std::optional<dev_t> deviceOf(const std::string& path) {
    struct stat status {};
    if (statDeep(path, status) != 0)
        return std::nullopt;
    return status.st_dev;
}

// A folder of ours: made when missing, with the folders above it (a new account has no
// ~/.local/share yet), and only taken when it is a real folder we own.
bool ownFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno == ENOENT && path != "/" &&
        ownFolder(parentOf(path)))
        ::mkdir(path.c_str(), 0700);
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid();
}

bool trashFolders(const std::string& trash) {
    return ownFolder(trash) && ownFolder(trash + "/files") && ownFolder(trash + "/info");
}

std::string dataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/')
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.local/share";
}

// The top of the file system that holds folder: the last folder upwards on its device.
std::string topOf(std::string folder, dev_t device) {
    while (folder != "/") {
        const std::string up = parentOf(folder);
        if (deviceOf(up) != device)
            break;
        folder = up;
    }
    return folder;
}

struct Trash {
    std::string folder;
    std::string base; // what Path= is relative to: empty for absolute paths
};

// Where a file in folder goes, or the reason it cannot go anywhere.
std::variant<Trash, int> trashFor(const std::string& folder) {
    const auto device = deviceOf(folder);
    if (!device)
        return errno;
    const std::string home = dataHome();
    std::string existing = home;
    while (!deviceOf(existing) && existing != "/")
        existing = parentOf(existing);
    if (deviceOf(existing) == device) {
        errno = 0;
        if (trashFolders(home + "/Trash"))
            return Trash{home + "/Trash", ""};
        return errno != 0 ? errno : EACCES; // no fallback: the home trash is this file's
    }
    const std::string top = topOf(folder, *device);
    const std::string uid = std::to_string(::getuid());
    const std::string shared = (top == "/" ? "" : top) + "/.Trash";
    struct stat status {};
    if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        (status.st_mode & S_ISVTX) != 0 && trashFolders(shared + "/" + uid))
        return Trash{shared + "/" + uid, top};
    if (trashFolders(shared + "-" + uid))
        return Trash{shared + "-" + uid, top};
    return EXDEV;
}

// Path= holds the bytes of the name, escaped as in URLs, so any name survives.
std::string escaped(const std::string& path) {
    std::string out;
    for (const unsigned char byte : path) {
        if (std::isalnum(byte) || std::string_view("/-_.!~*'()").find(byte) != std::string::npos) {
            out += static_cast<char>(byte);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            out += hex;
        }
    }
    return out;
}

std::string infoText(const std::string& original, const std::string& base) {
    const std::string stored =
        base.empty() ? original : original.substr(base == "/" ? 1 : base.size() + 1);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + escaped(stored) + "\nDeletionDate=" + date + "\n";
}

// Claims a name in the trash by making its .trashinfo, which no other program will then
// take; the descriptor of that file, or -1. A name whose file is there without its info (left
// by a program that stopped half way) is passed over: that file is somebody's too.
int claimName(const Trash& trash, const std::string& name, std::string& claimed) {
    for (int attempt = 1; attempt < 10000; ++attempt) {
        claimed = attempt == 1 ? name : name + "." + std::to_string(attempt);
        struct stat taken {};
        if (::lstat((trash.folder + "/files/" + claimed).c_str(), &taken) == 0)
            continue;
        const std::string info = trash.folder + "/info/" + claimed + ".trashinfo";
        const int out = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out >= 0 || errno != EEXIST)
            return out;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

std::variant<TrashedFile, FileError> moveToTrash(const std::string& path) {
    const std::optional<std::string> absolutePath = absolute(path);
    if (!absolutePath)
        return FileError{errno, path};
    const std::string& original = *absolutePath;
    const auto trash = trashFor(parentOf(original));
    if (const int* error = std::get_if<int>(&trash))
        return FileError{*error, path};
    const Trash& where = std::get<Trash>(trash);
    std::string name;
    const int info = claimName(where, nameOf(original), name);
    if (info < 0)
        return FileError{errno, where.folder};
    TrashedFile trashed{original, where.folder + "/files/" + name,
                        where.folder + "/info/" + name + ".trashinfo"};
    const std::string text = infoText(original, where.base);
    const bool written =
        ::write(info, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(info);
    // Never over a file: one that took the name since it was claimed stays, and this one too.
    if (!written || renameDeep(original, trashed.trashedPath, RENAME_NOREPLACE) != 0) {
        const int error = written ? errno : EIO;
        ::unlink(trashed.infoPath.c_str());
        return FileError{error, path};
    }
    return trashed;
}

std::optional<FileError> restoreFromTrash(const TrashedFile& trashed) {
    if (renameDeep(trashed.trashedPath, trashed.originalPath, RENAME_NOREPLACE) != 0)
        return FileError{errno, trashed.originalPath};
    ::unlink(trashed.infoPath.c_str());
    return std::nullopt;
}

} // namespace twinpics
