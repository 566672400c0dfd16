/*
 * Finds or makes folders that only the current user may enter, and supplies safe parts for the
 * names of files kept in them. QueryPrivateRuntimeFolder tries the session folder first and then
 * the cache folder, and passes each candidate through MakePrivateFolder, which checks the owner
 * and closes the mode. The parent of the session folders is one unguarded string for the whole
 * process, shared by its getter, its setter and the query.
 */
#include "platform/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/KnownFolders.h"

namespace cantelo::platform {

namespace {

constexpr mode_t kPrivateMode = 0700;
constexpr mode_t kOthersBits = 0077;
constexpr const char* kBootIdFile = "/proc/sys/kernel/random/boot_id";
constexpr size_t kBootIdLength = 36;
constexpr char kSystemSessionFoldersParent[] = "/run/user";

std::string& SessionFoldersParent() {
    static std::string parent = kSystemSessionFoldersParent;
    return parent;
}

// lstat looks at the entry itself, so a symbolic link fails here even when it points at a folder
// of this user. Nothing is repaired: mode 0750 leaves 0050 under the mask and is refused.
bool IsOurPrivateFolder(const char* path) {
    struct stat status {};
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid() &&
           (status.st_mode & kOthersBits) == 0;
}

std::string CacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return cache;
    std::string home;
    if (!QueryHomeFolder(home)) return {};
    return home + "/.cache";
}

}  // namespace

// Works byte by byte, so a two-byte UTF-8 character becomes two underscores. Different names can
// meet in one result: "a.b" and "a/b" both give "a_b".
std::string PlainFileName(const std::string& name) {
    std::string plain = name;
    for (char& c : plain) {
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!kept) c = '_';
    }
    return plain;
}

bool MakePrivateFolder(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    // An entry that already exists is no failure yet; the checks on the opened folder decide
    // whether it will do.
    if (mkdir(path.c_str(), kPrivateMode) != 0 && errno != EEXIST) return false;
    // Opened without following a link, so the checks and the mode change apply to the
    // folder that is there, not to one a link swapped in would point at.
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return false;
    struct stat status {};
    bool usable = fstat(folder, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid();
    if (usable && (status.st_mode & kOthersBits) != 0) usable = fchmod(folder, kPrivateMode) == 0;
    close(folder);
    return usable;
}

std::string GetSessionFoldersParent() { return SessionFoldersParent(); }

void SetSessionFoldersParent(const std::string& parent) { SessionFoldersParent() = parent; }

bool QueryPrivateRuntimeFolder(std::string& path, bool& clearedAtStart) {
    const std::string session = SessionFoldersParent() + "/" + std::to_string(getuid());
    if (session.front() == '/' && IsOurPrivateFolder(session.c_str())) {
        path = session + "/cantelo";
        clearedAtStart = true;
        if (MakePrivateFolder(path)) return true;
    }
    const std::string cache = CacheFolder();
    clearedAtStart = false;
    if (!cache.empty()) {
        // The result is ignored because the folder usually exists; if it cannot be made,
        // MakePrivateFolder fails below it.
        mkdir(cache.c_str(), kPrivateMode);
        path = cache + "/cantelo";
        // MakePrivateFolder makes one level at a time, so the parent must come first.
        if (MakePrivateFolder(path) && MakePrivateFolder(path + "/runtime")) {
            path += "/runtime";
            return true;
        }
    }
    path.clear();
    return false;
}

std::string CurrentBootId() {
    std::ifstream file(kBootIdFile);
    std::string id;
    // The identifier becomes part of a lock file's name, so an unexpected length or character,
    // such as a slash, gives an empty result instead.
    if (!std::getline(file, id) || id.size() != kBootIdLength) return {};
    for (const char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-')) return {};
    return id;
}

}  // namespace cantelo::platform
