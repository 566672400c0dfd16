#pragma once

#include <mutex>
#include <stdexcept>

#include "engine/timing/BasicTimingManager.h"

namespace nwsinger2 {

// The frame timing of the song for the reading thread and the prefetching
// worker threads at once.
class ExclusiveTimingManager : public BasicTimingManager<std::mutex> {
public:
    using BasicTimingManager::BasicTimingManager;

protected:
    [[noreturn]] void ThrowNoLabel() const override {
        throw std::runtime_error("TimingManager::GetTimingInfo() Label is nullptr.");
    }
};

}  // namespace nwsinger2
