#pragma once

#include <vector>

#include "app/common/TempoCache.h"
#include "app/document/MarkTrack.h"

namespace cantelo {

// Tempo changes {Clock, Tempo (bpm, a double)}, 120 at clock 0 by default, and
// the conversions between ticks and seconds over them.
//
// Conversions may come from any thread while the tree is edited on one other
// thread, through the track's operations or through undo and redo. They read only
// the tempo map, which the editing thread refreshes from the tree after each
// change, under the track lock: the converting thread never reads the tree. An
// operation of the track itself refreshes the map once, when it ends; a
// conversion in the middle of one (from a listener on the editing thread)
// rebuilds it from the tree as it stands.
class TempoTrack : public MarkTrack, public juce::ValueTree::Listener {
public:
    // The tempos the track holds, in quarter notes per minute.
    static constexpr double kSlowestTempo = 20.0;
    static constexpr double kFastestTempo = 400.0;

    // Holds the track's lock over many operations, so that the map is refreshed once, when
    // the outermost batch or operation ends: adding n events in one batch costs O(n log n).
    class Batch {
    public:
        explicit Batch(TempoTrack& track);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TempoTrack& track;
        juce::ScopedLock scopedLock;
    };

    TempoTrack();
    ~TempoTrack() override;

    static juce::ValueTree MakeEvent(int clock, double tempo);
    static bool IsTempoInRange(double tempo) { return tempo >= kSlowestTempo && tempo <= kFastestTempo; }
    // The nearest tempo in range; not a number gives the default tempo.
    static double ClampTempo(double tempo);
    // Brings every Tempo of a list of tempo events from outside into range; true when one was
    // changed.
    static bool ClampTempos(juce::ValueTree& events);

    // A Tempo stored as an integer, or outside kSlowestTempo..kFastestTempo, is not valid.
    bool IsValidEvent(const juce::ValueTree& event) const override;
    void Clear(juce::UndoManager* undoManager) override;
    bool Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    bool ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                     juce::UndoManager* undoManager) override;
    bool Add(const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    bool Remove(int index, juce::UndoManager* undoManager) override;

    // Reads the tree without a lock: for the thread that edits the track.
    void GetTempoAt(int clock, double& tempo) const;
    // The track holds exactly these events, each equivalent to the one at its index.
    bool HasSameEvents(const std::vector<juce::ValueTree>& events) const;

    double ClockToSeconds(int clock) const;
    int SecondsToClock(double seconds) const;
    // One pass over ascending times.
    void SecondsToClocks(const std::vector<double>& seconds, std::vector<int>& clocks) const;
    // Each value as SecondsToClock or ClockToSeconds converts it, in any order, under one lock.
    void SecondsToClockEach(const std::vector<double>& seconds, std::vector<int>& clocks) const;
    void ClockToSecondsEach(const std::vector<int>& clocks, std::vector<double>& seconds) const;
    // Equal revisions (of any tempo tracks) mean equal conversions: for keeping results
    // of conversions.
    uint64_t GetMapRevision() const;

    void valueTreePropertyChanged(juce::ValueTree& changedTree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;
    // The owner pointed the track's tree at another one: its events are the track's now.
    void valueTreeRedirected(juce::ValueTree& redirectedTree) override;

private:
    using OperationScope = Batch;

    juce::ValueTree MakeDefaultEvent() const override;
    void TreeChanged();
    void RebuildIfOperationRunning() const;

    mutable CommonUtilities::TempoCache tempoCache;
    juce::CriticalSection trackLock;
    int operationDepth = 0;
};

}  // namespace cantelo
