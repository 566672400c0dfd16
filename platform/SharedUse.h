#pragma once

#include <string>

namespace cantelo::platform {

// Something this user's processes use together and the last of them cleans up (the
// host's temporary folder): each process holds a share of it from start to exit, and the
// one that finds no other share at its exit is the last. A process that dies lets go
// of its share. The shares are kept in the user's private runtime folder (see
// QueryPrivateRuntimeFolder).
class SharedUse {
public:
    // Takes a share; waits while the last user is cleaning up. The name may hold
    // letters, digits, "_" and "-"; other characters are replaced.
    explicit SharedUse(const std::string& name);
    ~SharedUse();

    SharedUse(const SharedUse&) = delete;
    SharedUse& operator=(const SharedUse&) = delete;

    // Asked once, at the end of this process's use. True when no other share is held;
    // from then on until this object goes, a process taking a share waits. Also true
    // when no share could be taken at all (no private folder): then nothing tells of
    // other users. A false answer may leave this process without its share (the system
    // lets go of a shared lock before it tries for the sole one).
    bool IsLastUser();

private:
    int file_ = -1;
};

}  // namespace cantelo::platform
