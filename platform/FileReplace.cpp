/*
 * Gives the steps for putting a finished file in an old one's place, on top of fsync, rename and
 * flock. RenameOver syncs the folder but not the contents of the new file, so SyncFileToDisk has
 * to come first where those must survive a power cut. WritingMark and RemoveIfAbandoned meet in an
 * exclusive lock on the file.
 */
#include "platform/FileReplace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cantelo::platform {

namespace {

// Reads errno, so nothing that may change it can come between the failed call and this one.
bool Fail(std::string* error, const std::string& what, const std::string& path) {
    if (error != nullptr) *error = what + " " + path + ": " + std::strerror(errno);
    return false;
}

// "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
std::string FolderOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool SyncDescriptorOf(const std::string& path, int flags, std::string* error) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0) return Fail(error, "cannot open", path);
    int result;
    do {
        result = ::fsync(descriptor);
    } while (result != 0 && errno == EINTR);
    // close may overwrite errno, and the message must name the error of fsync.
    const int syncError = errno;
    ::close(descriptor);
    errno = syncError;
    return result == 0 || Fail(error, "cannot sync", path);
}

}  // namespace

bool SyncFileToDisk(const std::string& path, std::string* error) {
    return SyncDescriptorOf(path, O_RDONLY, error);
}

bool RenameOver(const std::string& from, const std::string& to, std::string* error) {
    // The new file keeps who may read the old one: a private file stays private.
    struct stat old {};
    // Done before the rename, so the new file never stands under the final name with other
    // permissions. When nothing is at to yet, from keeps its own.
    if (::stat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::chmod(from.c_str(), old.st_mode & 07777) != 0)
        return Fail(error, "cannot set the permissions of", from);
    if (::rename(from.c_str(), to.c_str()) != 0) return Fail(error, "cannot rename to", to);
    // Until the folder is on the disk too, a power cut can bring back the old name.
    return SyncDescriptorOf(FolderOf(to), O_RDONLY | O_DIRECTORY, error);
}

WritingMark::WritingMark(const std::string& path, std::string* error) {
    // O_EXCL refuses a name that exists, so a mark is never put on someone else's file. O_CLOEXEC
    // keeps a program started meanwhile from inheriting the descriptor and the lock with it.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0) {
        Fail(error, "cannot create", path);
        return;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        Fail(error, "cannot mark", path);
        ::close(descriptor);
        ::unlink(path.c_str());
        return;
    }
    descriptor_ = descriptor;
}

WritingMark::~WritingMark() {
    Release();
}

void WritingMark::Release() {
    // Makes a second call harmless, as when the destructor follows an explicit Release.
    if (descriptor_ < 0) return;
    ::close(descriptor_);
    descriptor_ = -1;
}

bool RemoveIfAbandoned(const std::string& path) {
    // A flock belongs to the opening, not the process, so this fresh one also conflicts with a
    // mark held in the same process.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return false;
    // Held while deleting, so no writer can mark the file in between.
    const bool abandoned = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    const bool removed = abandoned && ::unlink(path.c_str()) == 0;
    ::close(descriptor);
    return removed;
}

}  // namespace cantelo::platform
