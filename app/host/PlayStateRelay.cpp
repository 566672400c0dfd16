/*
 * Moves transport state between threads through atomics and a set of pending bits. A notification
 * stores its value first and posts its bit second, so whoever sees the bit finds a value at least
 * that new. handleAsyncUpdate then takes the bits together and runs the callbacks, except that
 * positions wait for a one-shot timer.
 */
#include "app/host/PlayStateRelay.h"

namespace cantelo {

PlayStateRelay::PlayStateRelay() = default;

PlayStateRelay::~PlayStateRelay() {
    cancelPendingUpdate();
    stopTimer();
}

void PlayStateRelay::Post(int what) {
    pending.fetch_or(what);
    triggerAsyncUpdate();
}

void PlayStateRelay::PlayPositionChanged(double seconds) {
    position.store(seconds);
    Post(Position);
}

void PlayStateRelay::LoopStateChanged(bool on) {
    loop.store(on);
    Post(Loop);
}

void PlayStateRelay::PlayStateChanged(bool isPlaying) {
    playing.store(isPlaying);
    Post(Play);
}

void PlayStateRelay::MetronomeStateChanged(bool on) {
    metronome.store(on);
    Post(Metronome);
}

void PlayStateRelay::handleAsyncUpdate() {
    // Reads and clears in one step, so a bit posted meanwhile is kept for the next update instead
    // of being wiped.
    const int what = pending.exchange(0);
    if ((what & Loop) != 0 && onLoopState) onLoopState(loop.load());
    if ((what & Play) != 0 && onPlayState) onPlayState(playing.load());
    if ((what & Metronome) != 0 && onMetronomeState) onMetronomeState(metronome.load());
    if ((what & Position) != 0) {
        positionWaiting = true;
        // A running timer is left alone; restarting it on each position would let a steady stream
        // postpone delivery for ever.
        if (!isTimerRunning()) startTimer(kPositionInterval);
    }
}

void PlayStateRelay::timerCallback() {
    stopTimer();
    if (!positionWaiting) return;
    positionWaiting = false;
    if (onPosition) onPosition(position.load());
}

void PlayStateRelay::Flush() {
    handleUpdateNowIfNeeded();
    if (positionWaiting) timerCallback();
}

}  // namespace cantelo
