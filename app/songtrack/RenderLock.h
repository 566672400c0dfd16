#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The track's lock around a block's render. Playback never waits for an edit that holds
// it (the block stays silent); an offline render waits.
class RenderLock {
public:
    RenderLock(const juce::CriticalSection& trackLock, bool realtime) : lock(trackLock) {
        if (realtime) {
            held = lock.tryEnter();
        } else {
            lock.enter();
            held = true;
        }
    }
    ~RenderLock() {
        if (held) lock.exit();
    }
    RenderLock(const RenderLock&) = delete;
    RenderLock& operator=(const RenderLock&) = delete;

    bool held = false;

private:
    const juce::CriticalSection& lock;
};

}  // namespace cantelo
