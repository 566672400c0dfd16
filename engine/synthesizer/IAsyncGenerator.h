#pragma once

namespace nwsinger2 {

// Returns with no worker task of this node queued or running.
class IAsyncGenerator {
public:
    virtual ~IAsyncGenerator() = default;
    virtual void StopGeneration() = 0;
    // Withdraws the queued task and tells a running one to end after its
    // current pass, without waiting: several generators stopped together end
    // their passes at once, then each StopGeneration waits only for its own.
    virtual void RequestStop() {}
    // While held, nothing queues a new task: a pass of another node that is
    // still ending cannot start this one again while the graph is stopping.
    virtual void HoldTasks(bool /*held*/) {}
};

}  // namespace nwsinger2
