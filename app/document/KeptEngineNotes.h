#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/document/ChangedNotes.h"
#include "app/document/EngineWritePoint.h"
#include "app/document/MarkCursors.h"

namespace cantelo {

class Score;

// Each note of a track as the last write of the score to the engine converted it, so
// that the next write converts again only the notes that changed: a note that is the
// same note as then (at the same index or the same distance from the end) and has not
// changed since is sent as it was converted, when the voice's symbols and the write's
// options are the same.
class KeptEngineNotes {
public:
    // One note's values for the engine, as the write reads them from the note alone.
    struct Converted {
        int64_t clock = 0;
        int64_t duration = 0;
        // The engine lyric, with the hyphen that continues a word still in front.
        std::string lyric;
        // The note's own lyric does not continue the word before.
        bool startsWord = true;
        // Its lyric holds phonemes in brackets or it keeps an earlier analysis.
        bool ownPhonemes = false;
        uint64_t noteNumber = 0;
        bool accent = false;
        bool staccato = false;
        uint64_t slur = 0;
        bool breath = false;
        uint64_t language = 0;
    };

    // Follows the tree the owner's note track holds from now on. What an analysis writes
    // into the notes is not read by the write: setting it keeps their conversions.
    explicit KeptEngineNotes(juce::ValueTree& noteTrackTree);

    void Forget();
    // Something is kept: the notes as the last write found them.
    bool Holds() const { return held; }
    // Whether one of them had phonemes of its own, as Score::HasNotePhonemes tells.
    bool HadNotePhonemes() const { return ownPhonemeNotes > 0; }
    // How many notes the last write that kept them converted afresh.
    size_t LastConversions() const { return lastConversions; }
    // Where the walk of the last write stood before each note and at the end.
    const std::vector<EngineWritePoint>& WalkPoints() const { return points; }

private:
    friend class Score;

    bool Fits(const juce::ValueTree& specialSymbols, bool halfWidthMarks, bool lyricOnly) const;
    // Keeps where a whole write stood before each note and before its closing calls, and
    // the marks it wrote.
    void KeepWalk(const Score& score, std::vector<EngineWritePoint> walkPoints, size_t events);
    // Whether a write of the changed notes can resume from the kept walk: it was of these
    // notes, and the changed notes are known one by one.
    bool CanResume(const Score& score) const;
    // How the key, tempo and dynamics marks differ from those the kept walk wrote. Those
    // before the first clock that differs and after the last are the same marks; false
    // where a changed write cannot tell (other time signatures, marks out of clock order).
    struct MarkChange {
        bool differs = false;
        int64_t first = 0;
        int64_t last = 0;
        // Marks now less marks then, per track, in the order of the cursors' fields.
        MarkCursors added;
        // Mark clocks then after last.
        size_t clocksAfter = 0;
    };
    bool CompareMarks(const Score& score, MarkChange& change) const;
    void KeepMarks(const Score& score);
    // The kept conversion of the note now at index of count notes, or null. No two notes
    // find the same one: each kept conversion is of one note of the tree.
    const Converted* Find(int index, int count, const juce::ValueTree& note) const;
    Converted* Find(int index, int count, const juce::ValueTree& note) {
        return const_cast<Converted*>(static_cast<const KeptEngineNotes&>(*this).Find(index, count, note));
    }

    ChangedNotes changes;
    bool held = false;
    size_t ownPhonemeNotes = 0;
    size_t lastConversions = 0;
    juce::ValueTree symbols;
    bool halfWidth = false;
    bool lyricAlone = false;
    std::vector<juce::ValueTree> notes;
    std::vector<Converted> converted;
    // One more than the notes when a whole write kept its walk, else none.
    std::vector<EngineWritePoint> points;
    size_t eventCount = 0;
    // Copies of the key, tempo, time-signature and dynamics tracks the walk wrote.
    juce::ValueTree marks[4];
    // The score's end clock then: the closing rests follow it.
    int endClock = 0;
};

}  // namespace cantelo
