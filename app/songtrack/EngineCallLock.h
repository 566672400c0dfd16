#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The track's lock around one engine call that a render may overlap, when it is wanted:
// a call into the engine's staged state needs none, since the audio thread never
// renders from that state.
class EngineCallLock {
public:
    EngineCallLock(const juce::CriticalSection& trackLock, bool wanted) : lock(wanted ? &trackLock : nullptr) {
        if (lock != nullptr) lock->enter();
    }
    ~EngineCallLock() {
        if (lock != nullptr) lock->exit();
    }
    EngineCallLock(const EngineCallLock&) = delete;
    EngineCallLock& operator=(const EngineCallLock&) = delete;

private:
    const juce::CriticalSection* lock;
};

}  // namespace cantelo
