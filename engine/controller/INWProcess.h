#pragma once

namespace nwsinger2 {

// A job for the controller's thread. Stop may come from another thread while
// Run works; Run reports its own failures and lets nothing escape.
class INWProcess {
public:
    virtual ~INWProcess() = default;
    virtual void Run() = 0;
    virtual void Stop() = 0;
};

}  // namespace nwsinger2
