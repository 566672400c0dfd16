#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/analysis/ISingerLabelWriter.h"
#include "engine/analysis/KeptLabelLines.h"
#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

class LabelInputChanges;
class NeighbourNoteContexts;
class ScoreNoteLabeler;
class ScorePhonemeLabeler;
class ScoreSyllableLabeler;
class StructuredScore;

// Walks a converted structured score phoneme by phoneme and appends one
// label entry per phoneme.
class ScoreLabelMaker {
public:
    class LabelOutputOptions {
    public:
        // Which entries carry their note's times.
        static constexpr int32_t kNoTimes = 0;
        static constexpr int32_t kEveryPhoneme = 1;
        static constexpr int32_t kNoteEnds = 2;

        LabelOutputOptions() = default;
        LabelOutputOptions(bool phonemeOnly, int32_t overwriteMode, int32_t timeMode)
            : phonemeOnly(phonemeOnly), overwriteMode(overwriteMode), timeMode(timeMode) {}
        virtual ~LabelOutputOptions() = default;

        // Only the current phoneme in each entry, not all 118 contexts.
        bool phonemeOnly = false;
        // 0 keeps each phoneme's flag bit 28, 1 clears it, 2 sets it.
        int32_t overwriteMode = 0;
        int32_t timeMode = kNoTimes;
    };

    explicit ScoreLabelMaker(const StructuredScore& score) : score_(&score) {}
    virtual ~ScoreLabelMaker() = default;

    // flagFormat: how score flags are written (PhonemeLabel's formats). An
    // error part way leaves the entries made so far in label.
    void MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat) const;
    // The same, taking the entries of the notes whose contexts read what they
    // read in the label kept, and keeping this one in its place once it is
    // made. The entries come out as without it; an error leaves kept as it
    // was, or empty.
    void MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                   KeptLabelLines& kept) const;
    // The same, where changes tells which notes' inputs may differ from those
    // of the score's state the label kept was made from: only those are read.
    void MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat, KeptLabelLines& kept,
                   const LabelInputChanges& changes) const;

private:
    // One phoneme of the walk and the label note and syllable it belongs to.
    struct Place {
        size_t note;
        const ScoreSyllableLabeler* syllable;
        const ScorePhonemeLabeler* phoneme;
        bool firstOfNote;
        bool lastOfNote;
    };

    // The song's contexts, the same in every entry.
    struct SongContexts {
        uint64_t syllablesPerMeasure;
        uint64_t notesPerMeasure;
        uint64_t phrases;
    };

    void MakeLabel(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat, KeptLabelLines* kept,
                   const LabelInputChanges* changes) const;
    // The phonemes of notes [first, last).
    std::vector<Place> ListPhonemes(size_t first, size_t last) const;
    // What writing entries keeps from one note to the next.
    struct Writing;
    // Appends the entries of notes [first, last), written anew; running: the
    // end of the note before, in seconds.
    void WriteNotes(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                    const SongContexts& song, size_t first, size_t last, double& running, Writing& writing) const;
    // After KeptLabelLines::ReadChanges, into an empty label: the kept
    // entries of every note but those of changed, written anew, and keeps the
    // label in kept's place. An error leaves kept as it was, or empty.
    void MakeAroundChanges(AnalyzedLabel& label, const LabelOutputOptions& options, int32_t flagFormat,
                           const SongContexts& song, const KeptLabelLines::Form& form, KeptLabelLines& kept,
                           const std::vector<KeptLabelLines::NoteSpan>& changed, uint64_t state) const;
    // Appends the kept entries of notes [first, last) with their times.
    static void AddKeptNotes(AnalyzedLabel& label, const LabelOutputOptions& options, const KeptLabelLines& kept,
                             size_t first, size_t last, double& running);
    // syllables: of every note.
    SongContexts MeasureSong(uint64_t syllables) const;
    // The contexts of one entry in three stages: song and notes, syllables,
    // phonemes.
    void SetNoteData(ISingerLabelWriter& writer, const SongContexts& song, size_t note,
                     NeighbourNoteContexts& neighbours) const;
    void SetSyllableData(ISingerLabelWriter& writer, const Place& place) const;
    void SetPhonemeData(ISingerLabelWriter& writer, const std::vector<Place>& places, size_t index, int32_t flagFormat,
                        int32_t overwriteMode) const;
    const ScoreNoteLabeler* SungNeighbour(size_t note, int step) const;
    const ScoreSyllableLabeler* NeighbourSyllable(const Place& place, int step) const;

    const StructuredScore* score_;
};

}  // namespace nwsinger2
