/*
 * Tells the last user of a named thing by flock on one file. Each object holds a shared lock
 * through its own open descriptor, and IsLastUser tries to turn it into the exclusive lock, which
 * fails while another descriptor holds a share. The file carries no data and stays in place
 * afterwards.
 */
#include "platform/SharedUse.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/PrivateFolder.h"

namespace cantelo::platform {

namespace {

std::string ShareFilePath(const std::string& name) {
    std::string folder;
    bool clearedAtStart = false;
    if (!QueryPrivateRuntimeFolder(folder, clearedAtStart)) return {};
    return folder + "/" + PlainFileName(name) + ".use";
}

int LockRetried(int file, int operation) {
    int result = 0;
    do {
        result = flock(file, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

SharedUse::SharedUse(const std::string& name) {
    const std::string path = ShareFilePath(name);
    if (path.empty()) return;
    file_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (file_ < 0) return;
    struct stat status {};
    if (fstat(file_, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != getuid() ||
        LockRetried(file_, LOCK_SH) != 0) {
        // With file_ back at -1 the object holds no share, and IsLastUser answers true.
        close(file_);
        file_ = -1;
    }
}

SharedUse::~SharedUse() {
    if (file_ >= 0) close(file_);
}

bool SharedUse::IsLastUser() {
    if (file_ < 0) return true;
    return LockRetried(file_, LOCK_EX | LOCK_NB) == 0;
}

}  // namespace cantelo::platform
