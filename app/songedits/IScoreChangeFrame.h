#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace cantelo {

// What a song track gives each edit of its score: the frame the edit runs in.
class IScoreChangeFrame {
public:
    virtual ~IScoreChangeFrame() = default;

    // Runs change() as one undo step of that name: opened as an edit of the track (its
    // owner keeps the audio thread off the engine meanwhile), with the track's timing
    // and curves saved before the change and carried over to the changed notes after
    // it. Returns what change() returns.
    virtual bool RunScoreChange(const juce::String& name, const std::function<bool()>& change) = 0;

    // As RunScoreChange, for a change of the marks. With replacesScore set the owner is
    // told before and after the marks the song's timing rests on are replaced. A change()
    // that fails is taken back, leaving no undo step, and false is returned; so it is
    // when the save before the change cannot be recorded.
    virtual bool RunMarkChange(const juce::String& name, bool replacesScore, const std::function<bool()>& change) = 0;

    // The next block rendered starts again from the position it is asked for.
    virtual void RestartRendering() = 0;
};

}  // namespace cantelo
