#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/analysis/LabelInputChanges.h"
#include "engine/analysis/LabelInputs.h"
#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

class ScoreNoteLabeler;

// The contexts of the last label made, note by note, with what each note
// handed them: a label made again after an edit takes the entries of every
// note whose contexts read only what they read before, and writes the others.
// An entry's contexts read its note, the sung notes either side (their note
// and syllable contexts), the two phonemes either side (in whatever notes
// they lie) and the song's counts; its times are worked out anew.
class KeptLabelLines {
public:
    static constexpr size_t kNone = std::numeric_limits<size_t>::max();
    // The phonemes either side of an entry that its phoneme contexts read.
    static constexpr uint64_t kPhonemesEitherSide = 2;

    // What is the same for every entry of a label.
    struct Form {
        int32_t flagFormat = 0;
        bool phonemeOnly = false;
        int32_t overwriteMode = 0;
        uint64_t syllablesPerMeasure = 0;
        uint64_t notesPerMeasure = 0;
        uint64_t phrases = 0;

        bool operator==(const Form& other) const;
    };

    // For each note of a label about to be made from inputs, the kept note
    // whose entries it takes, or kNone. The kept notes are lined up with the
    // new ones from the start and, where their counts differ, from the end.
    // sameAtStart tells for each new note whether its inputs are those of
    // the kept note at the same place (LabelInputs::AddNoteComparing); lined
    // up from the end, notes are compared only where that can help.
    std::vector<size_t> Match(const Form& form, const LabelInputs& inputs, const std::vector<char>& sameAtStart) const;
    // Whether the label kept was made from a score of notes label notes, in
    // the state that changes tells the differences since, so that
    // MatchChanges can stand in for reading every note.
    bool IsKeptSince(const LabelInputChanges& changes, size_t notes) const;
    // Reads again into the kept inputs the notes changes lists. An error
    // part way leaves the inputs unusable (Clear).
    void ReadChanges(const std::vector<ScoreNoteLabeler*>& notes, const LabelInputChanges& changes);
    // Then gives, as Match does, the kept note each note takes its entries
    // from: every note whose contexts read no note whose inputs differ.
    std::vector<size_t> MatchChanges(const Form& form) const;
    // Notes [first, last).
    struct NoteSpan {
        size_t first;
        size_t last;
    };
    // Whether a label of form and time mode (ScoreLabelMaker's) may take the
    // kept entries with the times they hold, wherever the notes before them
    // end where they ended.
    bool KeepsTimesOf(const Form& form, int32_t timeMode) const;
    // After ReadChanges: the notes MatchChanges gives no kept note, as runs
    // in score order, apart and not touching.
    std::vector<NoteSpan> ListChangedSpans() const;
    // The entries of a label that takes the kept entries of every note but
    // those of changed, written anew.
    uint64_t CountEntriesAround(const std::vector<NoteSpan>& changed) const;
    // Inputs the next label's are compared with as they are read.
    const LabelInputs& GetInputs() const { return inputs_; }
    // The kept entries, and where the one of phoneme index (0 for the first)
    // of kept note note lies among them.
    const AnalyzedLabel& GetEntries() const { return entries_; }
    uint64_t GetEntryIndex(size_t note, uint64_t index) const { return firstEntries_[note] + index; }
    // Keeps the label just made: its entries from first on, one per phoneme
    // of inputs, sharing their contexts. A failure leaves what was kept.
    // state: the score's (LabelInputChanges::GetState); timeMode: the one
    // the entries' times were set with.
    void Replace(const Form& form, int32_t timeMode, LabelInputs&& inputs, const AnalyzedLabel& label, uint64_t first,
                 const std::vector<size_t>& matched, uint64_t state);
    // The same after MatchChanges, with the inputs it read. A failure leaves
    // nothing kept.
    void KeepChanges(const Form& form, int32_t timeMode, const AnalyzedLabel& label, uint64_t first,
                     const std::vector<size_t>& matched, uint64_t state);
    // The same for a label (every entry of it) that took the kept entries of
    // every note but those of changed (ListChangedSpans), written anew.
    void KeepAround(const Form& form, int32_t timeMode, const AnalyzedLabel& label,
                    const std::vector<NoteSpan>& changed, uint64_t state);

    void Clear();
    // Empty inputs to read the next label's into, holding the room of the
    // ones kept before the last: a long song's inputs are megabytes, fresh
    // pages at every edit.
    LabelInputs TakeSpareInputs();

    // What is kept, and how many notes of the label kept last took their
    // entries from the one before.
    size_t GetEntryCount() const { return static_cast<size_t>(entries_.GetSize()); }
    size_t GetNoteCount() const { return inputs_.GetNoteCount(); }
    size_t GetTakenNoteCount() const { return taken_; }
    // How many notes' inputs the last label made read.
    size_t GetReadNoteCount() const { return read_; }

private:
    // The notes whose inputs the contexts of note's entries read, as far as
    // the walks go; touchesStart (End) when a walk ran into the song's start
    // (end), so that what lies there matters too.
    struct Reach {
        size_t first;
        size_t last;
        bool touchesStart;
        bool touchesEnd;
    };
    static Reach ReachOf(const LabelInputs& inputs, size_t note);
    // Keeps the entries of label from first on, one per phoneme of inputs.
    void KeepEntries(const Form& form, int32_t timeMode, const LabelInputs& inputs, const AnalyzedLabel& label,
                     uint64_t first, const std::vector<size_t>& matched, uint64_t state);

    bool kept_ = false;
    Form form_;
    LabelInputs inputs_;
    LabelInputs spare_;
    // Entry of each kept note's first phoneme, and one past the last note's.
    std::vector<size_t> firstEntries_;
    // Sharing the contexts of the label made, their stores held whole.
    AnalyzedLabel entries_;
    size_t taken_ = 0;
    size_t read_ = 0;
    // Of the notes ReadChanges read, those whose inputs differ.
    std::vector<size_t> differing_;
    // The state of the score the kept label was made from.
    uint64_t state_ = 0;
    // The time mode (ScoreLabelMaker's) the kept entries' times were set with.
    int32_t timeMode_ = 0;
};

}  // namespace nwsinger2
