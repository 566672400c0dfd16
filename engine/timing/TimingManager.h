#pragma once

#include "engine/core/SynthesizerException.h"
#include "engine/timing/BasicTimingManager.h"

namespace nwsinger2 {

// The frame timing of the song for one reading thread.
class TimingManager : public BasicTimingManager<NoMutex> {
public:
    using BasicTimingManager::BasicTimingManager;

protected:
    [[noreturn]] void ThrowNoLabel() const override {
        throw SynthesizerException("TimingManager::GetTimingInfo() Label is nullptr.");
    }
};

}  // namespace nwsinger2
