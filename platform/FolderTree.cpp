#include "platform/FolderTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace cantelo::platform {

namespace {

// Deeper trees than ours ever are stay, rather than use up the open files.
constexpr int kMostDepth = 32;
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool RemoveEntries(int folder, int depth);

// One entry of the opened folder: a folder is emptied through a descriptor of its own
// and then removed; anything else (a file, a link) is unlinked itself.
bool RemoveEntry(int folder, const char* name, int depth) {
    if (unlinkat(folder, name, 0) == 0) return true;
    if (errno != EISDIR && errno != EPERM) return errno == ENOENT;
    if (depth >= kMostDepth) return false;
    const int child = openat(folder, name, kOpenFolderFlags);
    if (child < 0) {
        // Swapped for a link or a file meanwhile: that goes, not what it names.
        return (errno == ELOOP || errno == ENOTDIR) && unlinkat(folder, name, 0) == 0;
    }
    const bool emptied = RemoveEntries(child, depth + 1);
    close(child);
    return emptied && (unlinkat(folder, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

bool RemoveEntries(int folder, int depth) {
    const int listing = dup(folder);
    if (listing < 0) return false;
    DIR* entries = fdopendir(listing);
    if (entries == nullptr) {
        close(listing);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    closedir(entries);
    bool removed = true;
    for (const auto& name : names) removed = RemoveEntry(folder, name.c_str(), depth) && removed;
    return removed;
}

}  // namespace

bool RemoveFolderTree(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (path.empty() || slash == std::string::npos || slash + 1 == path.size()) return false;
    const std::string parentPath = slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (name == "." || name == "..") return false;
    const int parent = open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return false;
    bool removed = false;
    const int folder = openat(parent, name.c_str(), kOpenFolderFlags);
    if (folder >= 0) {
        removed = RemoveEntries(folder, 0);
        close(folder);
        removed = removed && unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
    } else {
        removed = errno == ENOENT;
    }
    close(parent);
    return removed;
}

}  // namespace cantelo::platform
