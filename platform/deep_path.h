#pragma once

#include <string>
#include <sys/stat.h>

// Paths below a root can be longer than the kernel takes in one call (PATH_MAX): a folder
// tree nested thousands deep is still a tree people have. These work like their namesakes in
// section 2 of the manual for a path of any length, by opening the leading folders one step
// at a time; each returns what the call returns, with errno set on failure.
namespace twinpics {

int openDeep(const std::string& path, int flags);
// A final symbolic link followed, as stat(2).
int statDeep(const std::string& path, struct stat& status);
int unlinkDeep(const std::string& path);
// flags as for renameat2(2): RENAME_NOREPLACE refuses to take a name that is in use.
int renameDeep(const std::string& from, const std::string& to, unsigned flags = 0);

} // namespace twinpics
