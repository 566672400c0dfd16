#include "platform/ProcessLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/PrivateFolder.h"

namespace cantelo::platform {

// Two robust, process-shared mutexes. Taking the gate first and letting it go
// only once the turn is held means the holder, wanting the lock again, must
// queue behind the process already waiting at the turn.
struct ProcessLockShared {
    uint64_t layout;
    pthread_mutex_t gate;
    pthread_mutex_t turn;
};

namespace {

// Changes whenever ProcessLockShared does; old files are never mapped with a new layout.
constexpr uint64_t kLayout = 0x43544c4f434b0001;
constexpr char kFileSuffix[] = ".lock1";

// The user's own folder, so that no other user can make, hold or break the lock, or
// fill a shared folder with lock files. A lock file must not outlive the start of the
// machine, or a mutex held when it stopped would stay held: in a folder the system
// does not empty then, the file's name carries the start's identifier.
std::string LockPathFor(const std::string& safeName) {
    std::string folder;
    bool clearedAtStart = false;
    if (!QueryPrivateRuntimeFolder(folder, clearedAtStart)) return {};
    const std::string start = clearedAtStart ? std::string() : CurrentBootId();
    return folder + "/" + (start.empty() ? safeName : start + "-" + safeName) + kFileSuffix;
}

bool InitialiseMutex(pthread_mutex_t& mutex) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) return false;
    const bool made = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                      pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                      pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return made;
}

void* MapShared(int file) {
    void* memory = mmap(nullptr, sizeof(ProcessLockShared), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

// A holder that died left the mutex to us; its data (none) needs no repair.
bool Lock(pthread_mutex_t& mutex, const timespec& deadline) {
    int result = 0;
    do {
        result = pthread_mutex_timedlock(&mutex, &deadline);
    } while (result == EINTR);
    if (result == EOWNERDEAD) return pthread_mutex_consistent(&mutex) == 0;
    return result == 0;
}

timespec DeadlineAfter(std::chrono::milliseconds wait) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = std::chrono::nanoseconds(wait).count() + now.tv_nsec;
    timespec deadline{};
    deadline.tv_sec = now.tv_sec + static_cast<time_t>(nanoseconds / 1000000000);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    return deadline;
}

// The lock file of another process: ours only when this user made it with
// our layout; a link or any other file is never written to.
ProcessLockShared* OpenExisting(const std::string& path, bool& missing) {
    const int file = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    missing = file < 0 && errno == ENOENT;
    if (file < 0) return nullptr;
    struct stat status {};
    void* memory = nullptr;
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == getuid() &&
        status.st_size == static_cast<off_t>(sizeof(ProcessLockShared))) {
        memory = MapShared(file);
    }
    close(file);
    auto* shared = static_cast<ProcessLockShared*>(memory);
    if (shared != nullptr && shared->layout != kLayout) {
        munmap(shared, sizeof(ProcessLockShared));
        return nullptr;
    }
    return shared;
}

// The first process builds the mutexes in a file of its own and then links it
// under the shared name in one step, so no process ever maps a half-made lock.
ProcessLockShared* Create(const std::string& path, bool& taken) {
    taken = false;
    std::string draft = path + ".XXXXXX";
    const int file = mkstemp(draft.data());
    if (file < 0) return nullptr;
    void* memory = nullptr;
    if (ftruncate(file, sizeof(ProcessLockShared)) == 0) memory = MapShared(file);
    close(file);
    auto* fresh = static_cast<ProcessLockShared*>(memory);
    bool linked = false;
    if (fresh != nullptr && InitialiseMutex(fresh->gate) && InitialiseMutex(fresh->turn)) {
        fresh->layout = kLayout;
        linked = link(draft.c_str(), path.c_str()) == 0;
        taken = !linked && errno == EEXIST;
    }
    unlink(draft.c_str());
    if (linked) return fresh;
    if (fresh != nullptr) munmap(fresh, sizeof(ProcessLockShared));
    return nullptr;
}

}  // namespace

ProcessLock::ProcessLock(const std::string& name) : path_(LockPathFor(PlainFileName(name))) {}

ProcessLock::~ProcessLock() {
    if (shared_ != nullptr) munmap(shared_, sizeof(ProcessLockShared));
}

bool ProcessLock::Open() {
    if (shared_ != nullptr) return true;
    if (path_.empty()) return false;
    bool missing = false;
    shared_ = OpenExisting(path_, missing);
    if (!missing) return shared_ != nullptr;
    bool taken = false;
    shared_ = Create(path_, taken);
    // Another process linked its file between our two tries: that one is the lock.
    if (taken) shared_ = OpenExisting(path_, missing);
    return shared_ != nullptr;
}

bool ProcessLock::Enter(std::chrono::milliseconds wait) {
    if (!Open()) return false;
    const timespec deadline = DeadlineAfter(wait);
    if (!Lock(shared_->gate, deadline)) return false;
    const bool held = Lock(shared_->turn, deadline);
    pthread_mutex_unlock(&shared_->gate);
    return held;
}

void ProcessLock::Exit() {
    if (shared_ != nullptr) pthread_mutex_unlock(&shared_->turn);
}

}  // namespace cantelo::platform
