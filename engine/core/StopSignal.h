#pragma once

#include <atomic>
#include <cstdint>

namespace nwsinger2 {

// Lets long work inside a worker's pass see that the pass is no longer
// wanted. The owner of the pass counts the stops asked of it; the pass notes
// the count on its thread when it starts, and work nested in it on that
// thread asks whether the count has moved since. Work that gives up leaves
// its node as if it had not started. Outside a pass nothing is ever stopped.
class StopSignal {
public:
    // Until it ends, the work of this thread belongs to a pass stopped once
    // `stops` moves on from its present value; null: to no pass.
    class Scope {
    public:
        explicit Scope(const std::atomic<uint64_t>* stops);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const std::atomic<uint64_t>* previousStops_;
        uint64_t previousSeen_;
    };

    // The signal of the pass this thread works for; it may be handed to
    // other threads that do part of that work.
    static StopSignal Current();

    // Whether anyone can ask the work to stop.
    bool CanStop() const { return stops_ != nullptr; }
    // Once true, true for good.
    bool Requested() const { return stops_ != nullptr && stops_->load(std::memory_order_acquire) != seen_; }

private:
    StopSignal(const std::atomic<uint64_t>* stops, uint64_t seen) : stops_(stops), seen_(seen) {}

    const std::atomic<uint64_t>* stops_;
    uint64_t seen_;
};

}  // namespace nwsinger2
