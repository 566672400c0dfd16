#pragma once

#include <vector>

#include "app/document/EventTrack.h"

namespace cantelo {

// Time signatures {Clock, Beats, BeatType}, each starting at the start of a
// measure; 4/4 at clock 0 by default. Every change runs through an edit buffer
// that works in measure indices, so measures keep their numbers when an earlier
// time signature changes.
class TimeSignatureTrack : public EventTrack {
public:
    struct EditEntry {
        juce::ValueTree storedEvent;  // the track's own child; invalid for an entry that adds one
        juce::ValueTree newEvent;     // replaces or joins the stored one; invalid to keep it
        int measure = 0;
        int measureLength = 0;  // ticks, -1 for an invalid time signature
        int priority = 0;       // 0 loaded, 10 added or replaced, -1 loaded but invalid
        bool removed = false;

        int GetSortClock() const;
    };

    class EditBuffer {
    public:
        explicit EditBuffer(TimeSignatureTrack& track);

        void Load(const juce::ValueTree& trackTree);
        void Store(juce::ValueTree& trackTree, juce::UndoManager* undoManager);
        bool Replace(int index, const juce::ValueTree& event);
        bool Add(const juce::ValueTree& event);
        bool Remove(int index);

        const std::vector<EditEntry>& GetEntries() const { return entries; }

    private:
        EditEntry MakeEntryFor(const juce::ValueTree& storedEvent, const juce::ValueTree& newEvent) const;

        TimeSignatureTrack* track;
        std::vector<EditEntry> entries;
    };

    TimeSignatureTrack();

    static juce::ValueTree MakeEvent(int clock, int beats, int beatType);
    // Ticks per measure: beats x 3840 / beat type, or -1 when either is below 1.
    static int MeasureLengthOf(int beats, int beatType);

    // Also refuses what the measure arithmetic cannot divide by: fewer than one beat, a beat
    // type other than 1, 2, 4, 8, 16 or 32, or a measure longer than an int of ticks.
    bool IsValidEvent(const juce::ValueTree& event) const override;
    void Clear(juce::UndoManager* undoManager) override;
    bool Replace(int index, const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    bool ReplaceMany(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                     juce::UndoManager* undoManager) override;
    bool Add(const juce::ValueTree& event, juce::UndoManager* undoManager) override;
    bool Remove(int index, juce::UndoManager* undoManager) override;

    void GetTimeSignatureAt(int clock, int& beats, int& beatType) const;
    int GetMeasureLengthAt(int clock) const;
    // Fractional number of measures before the clock, counted from the first time signature.
    double GetMeasurePosition(int clock) const;
    int GetMeasureStartClock(int measureIndex) const;
};

}  // namespace cantelo
