#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/songedits/ChangedTimingSpan.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/KeptEditTiming.h"
#include "app/songedits/NoteOrigins.h"
#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

class ITrackAdjustments;

// The records that keep a song track's adjustments across a change of its score: the
// timing is carried over to the notes that survive (matched by their phonemes) and
// every curve and timing value comes back exactly on undo.

// The timing of a track. Mode 0 carries the timing over the edit on its first perform
// and repeats that result on redo; mode 1 leaves the timing alone on perform. Undo
// restores the timing saved at construction.
class DurationParameterSave {
public:
    // Follows the note track while the edit runs: for each note now in the track, its
    // index when the tracker was attached, or -1 for a note added since.
    class NoteChangeTracker : public juce::ValueTree::Listener {
    public:
        NoteChangeTracker(juce::ValueTree noteTrackTree, int noteCount);
        ~NoteChangeTracker() override;

        void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
        void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
        void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;

        // The origins, taken once the edit is done: the tracker follows nothing after.
        NoteOrigins TakeOrigins();

    private:
        juce::ValueTree tree;
        NoteOrigins origins;
    };

    DurationParameterSave(ITrackAdjustments& track, int mode);

    // The first perform's matching of the old notes' phonemes to the new ones, done
    // ahead of it once the new score's phonemes are known but before the engine holds
    // the new score (it needs only the notes and their phonemes); perform does it
    // itself when it was not done.
    void MatchNewPhonemes();
    bool perform();
    bool undo();
    int getSizeInUnits() const { return size; }

private:
    // What MatchNewPhonemes found for perform.
    struct PhonemeMatch {
        bool carries = false;
        std::shared_ptr<const std::vector<PhonemeSegment>> newSegments;
        std::vector<int> matches;
        // How the new segments stand to the old ones, where the track's cut tells it.
        bool spanned = false;
        SegmentsSpan span;
        // Every segment the new cut copied continues the one it was copied from.
        bool copiesAsCopied = false;
        // They were matched so without a look: matches holds those of the segments
        // between the copied ends only.
        bool onlyBetween = false;
    };
    // False when the notes and the timing labels do not agree.
    bool MatchInto(PhonemeMatch& match);
    // The first perform's carry-over of the timing onto the matched new segments.
    bool CarryOver(const PhonemeMatch& match);
    // The lent ticks back to the track's kept ones, once nothing reads them.
    void GiveTicksBack();

    ITrackAdjustments& track;
    int mode;
    std::unique_ptr<NoteChangeTracker> tracker;
    std::unique_ptr<PhonemeMatch> matchedAhead;
    bool matchedAheadFailed = false;
    // Shared with the track's next edit, which starts from the segments this one left.
    // This and the ticks and offsets are read by the first perform only.
    std::shared_ptr<const std::vector<PhonemeSegment>> oldSegments;
    // Of each saved value from its default; not held where every one is zero.
    std::vector<double> offsets;
    // The saved timing was the defaults bit for bit: every offset is zero.
    bool unadjusted = false;
    // The number the track named the defaults by when the timing was saved (0: none).
    uint64_t savedDefaultsNumber = 0;
    // The track's own list, which it never changes once shared.
    std::shared_ptr<const std::vector<double>> savedTiming;
    // Lent by the track's kept ticks where it keeps them.
    KeptTicks::Lent savedTicks;
    // What the first perform carried, held as the span it changed of the saved timing.
    ChangedTimingSpan carried;
    int size = 1;
};

// One curve of a track. Mode 0 restores the saved curve on perform, mode 1 clears it,
// mode 2 or more leaves it; undo restores it in modes 0 and 1.
class FrameParameterSave {
public:
    FrameParameterSave(ITrackAdjustments& track, int kind, int mode);

    bool perform();
    bool undo();
    int getSizeInUnits() const { return size; }

private:
    bool Restore();

    ITrackAdjustments& track;
    int kind;
    int mode;
    // The curve as it was, and the store's revision at which it held it last.
    CurveStores::SharedSaved saved;
    uint64_t savedAt = 0;
    int size = 1;
};

// The records of one score edit, shared by the two actions that bracket it.
class BufferForParameterSaveAction : public juce::ReferenceCountedObject {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BufferForParameterSaveAction>;

    BufferForParameterSaveAction(ITrackAdjustments& track, int durationMode, int frameMode);

    // Analyses the score again, then performs or undoes the records in order; false at
    // the first failure. A success ends with a change message from the score.
    bool Apply(bool performing);
    int getSizeInUnits() const;

    DurationParameterSave duration;
    std::vector<std::unique_ptr<FrameParameterSave>> frames;

private:
    ITrackAdjustments& track;
};

// Opens a score edit: does nothing, and restores everything on undo.
class ParameterSaveActionBeforeScoreChange : public juce::UndoableAction {
public:
    ParameterSaveActionBeforeScoreChange(ITrackAdjustments& track, BufferForParameterSaveAction::Ptr buffer);
    bool perform() override { return true; }
    bool undo() override { return buffer->Apply(false); }
    int getSizeInUnits() override { return buffer->getSizeInUnits(); }

private:
    BufferForParameterSaveAction::Ptr buffer;
};

// Closes a score edit: re-analyses and re-applies the adjustments; does nothing on undo.
class ParameterSaveActionAfterScoreChange : public juce::UndoableAction {
public:
    ParameterSaveActionAfterScoreChange(ITrackAdjustments& track, BufferForParameterSaveAction::Ptr buffer);
    bool perform() override { return buffer->Apply(true); }
    bool undo() override { return true; }
    int getSizeInUnits() override { return buffer->getSizeInUnits(); }

private:
    BufferForParameterSaveAction::Ptr buffer;
};

// Records change() as the score part of one undo step of that name: the timing is
// carried over to the notes that survive it, the curves are cleared (the caller writes
// them back), and the owner is told before and after the score is replaced.
void RunScoreReplace(ITrackAdjustments& track, const juce::String& name, const std::function<void()>& change);

// The parameter-saving bracket of a score change of the track, in its open transaction:
// the score's changes go between the two.
BufferForParameterSaveAction::Ptr OpenScoreChange(ITrackAdjustments& track);
void CloseScoreChange(ITrackAdjustments& track, BufferForParameterSaveAction::Ptr buffer);

// The track's frame of its score and mark edits (see IScoreChangeFrame).
bool RunTrackScoreChange(ITrackAdjustments& track, const juce::String& name, const std::function<bool()>& change);
bool RunTrackMarkChange(ITrackAdjustments& track, const juce::String& name, bool replacesScore,
                        const std::function<bool()>& change);

}  // namespace cantelo
