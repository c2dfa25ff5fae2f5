#pragma once

#include "file_error.h"

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace twinpics {

// One entry met by listTree, valid during the call that gives it.
struct TreeEntry {
    std::string_view path; // relative to the root, no leading '/'
    std::string_view name; // its last component, followed by a '\0'
    int folder;            // a descriptor of the folder that holds it
};

using TreeVisitor = std::function<void(const TreeEntry&)>;

// Calls visit with every entry below root, at any depth (files, folders, links, hidden
// entries). Each folder's entries come in byte order of their names, a folder's contents
// right after the folder itself, so the same tree always gives the same order. Folders are
// opened relative to the folder that holds them, so a tree of any depth is listed whole, and
// a folder's entries are read in one stream without looking at any of them. Folders reached
// through a symbolic link are listed but not entered; a folder that cannot be read is listed
// without contents. Returns the error when root itself cannot be listed (missing, not a
// folder, unreadable). Stops early, without an error, once stop is requested.
std::optional<FileError> listTree(const std::string& root, const TreeVisitor& visit,
                                  const std::stop_token& stop = {});

// The attributes of what an entry names, a final symbolic link followed; nothing when they
// cannot be read (a dangling link, an entry that has gone since the listing).
std::optional<struct stat> entryStatus(const TreeEntry& entry);

} // namespace twinpics
