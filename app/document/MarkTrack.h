#pragma once

#include <vector>

#include "app/document/EventTrack.h"

namespace cantelo {

// The rules shared by the tracks of marks (dynamics, keys, tempos): at most one
// event per Clock, and a valid event at clock 0 always leads the track.
class MarkTrack : public EventTrack {
public:
    // Puts the default event at index 0 unless a valid event at clock 0 leads the track.
    void EnsureDefaultEvent(juce::UndoManager* undoManager);

    void Clear(juce::UndoManager* undoManager) override;
    bool Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    // Every pair is checked before anything is removed, so a refused call changes nothing.
    bool ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                     juce::UndoManager* undoManager) override;
    // Replaces the event at the same Clock, if any: the newest one wins.
    bool Add(const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    bool Remove(int index, juce::UndoManager* undoManager) override;

protected:
    explicit MarkTrack(const juce::Identifier& treeType) : EventTrack(treeType) {}

    virtual juce::ValueTree MakeDefaultEvent() const = 0;
    // For the constructors of the concrete tracks, once MakeDefaultEvent can be called.
    void StartWithDefaultEventOnly();
};

}  // namespace cantelo
