/*
 * Keeps on each thread a stop counter and the count seen when the present scope began; a scope
 * saves the outer pair and restores it, so nested scopes must end innermost first.
 */
#include "engine/core/StopSignal.h"

namespace nwsinger2 {

namespace {

thread_local const std::atomic<uint64_t>* currentStops = nullptr;
thread_local uint64_t currentSeen = 0;

}  // namespace

StopSignal::Scope::Scope(const std::atomic<uint64_t>* stops)
    : previousStops_(currentStops), previousSeen_(currentSeen) {
    currentStops = stops;
    currentSeen = stops != nullptr ? stops->load(std::memory_order_acquire) : 0;
}

StopSignal::Scope::~Scope() {
    currentStops = previousStops_;
    currentSeen = previousSeen_;
}

StopSignal StopSignal::Current() {
    return StopSignal(currentStops, currentSeen);
}

}  // namespace nwsinger2
