#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

#include "app/hostaudio/AudioController.h"

namespace cantelo {

// Carries the transport's notifications from the device thread to the message thread
// without allocating there: each call stores its value in an atomic and triggers the
// one ready-made asynchronous update, which hands the newest values on. Play, loop and
// metronome states pass at once; positions are held back so that the displays follow
// them at most once per kPositionInterval milliseconds, always with the newest one.
class PlayStateRelay : public AudioController::PlayControlListener,
                       private juce::AsyncUpdater,
                       private juce::Timer {
public:
    static constexpr int kPositionInterval = 40;

    PlayStateRelay();
    ~PlayStateRelay() override;

    // Called on the message thread.
    std::function<void(double seconds)> onPosition;
    std::function<void(bool on)> onLoopState;
    std::function<void(bool playing)> onPlayState;
    std::function<void(bool on)> onMetronomeState;

    void PlayPositionChanged(double seconds) override;
    void LoopStateChanged(bool on) override;
    void PlayStateChanged(bool playing) override;
    void MetronomeStateChanged(bool on) override;

    // Delivers whatever is waiting now (tests and shut-down).
    void Flush();

private:
    enum Pending { Position = 1, Loop = 2, Play = 4, Metronome = 8 };
    void Post(int what);
    void handleAsyncUpdate() override;
    void timerCallback() override;

    std::atomic<int> pending{0};
    std::atomic<double> position{0.0};
    std::atomic<bool> loop{false}, playing{false}, metronome{false};
    bool positionWaiting = false;
};

}  // namespace cantelo
