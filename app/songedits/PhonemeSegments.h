#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/songedits/NoteOrigins.h"

namespace cantelo {

class NoteTrack;

// The labels of a segment, never changed once cut: the copies of a segment (a cut that
// takes an unchanged note's segments from the last one) share them.
class SegmentPhonemes {
public:
    SegmentPhonemes() = default;
    SegmentPhonemes(std::vector<std::string> labels)  // NOLINT: a segment's labels are a list of labels
        : held(std::make_shared<const std::vector<std::string>>(std::move(labels))) {}
    SegmentPhonemes(std::initializer_list<std::string> labels)  // NOLINT: as a list of labels
        : SegmentPhonemes(std::vector<std::string>(labels)) {}

    const std::vector<std::string>& Get() const { return held != nullptr ? *held : None(); }
    size_t size() const { return Get().size(); }
    size_t capacity() const { return Get().capacity(); }
    std::vector<std::string>::const_iterator begin() const { return Get().begin(); }
    std::vector<std::string>::const_iterator end() const { return Get().end(); }
    friend bool operator==(const SegmentPhonemes& a, const SegmentPhonemes& b) {
        return a.held == b.held || a.Get() == b.Get();
    }
    friend bool operator!=(const SegmentPhonemes& a, const SegmentPhonemes& b) { return !(a == b); }

private:
    static const std::vector<std::string>& None() {
        static const std::vector<std::string> none;
        return none;
    }

    std::shared_ptr<const std::vector<std::string>> held;
};

// One stretch of a phoneme label list: the labels of one note, or the labels between
// notes that no note claims (silences, breaths). Timing indices are 5 per label.
struct PhonemeSegment {
    int start = 0;   // ticks: the note's Clock, or for a gap the end of the segment before
    int length = 0;  // ticks: the note's Duration, or for a gap the distance to the note
    SegmentPhonemes phonemes;
    int first = 0;  // first timing index
    int end = 0;    // timing index past the last
    bool gap = false;
    int noteIndex = -1;  // -1 for a gap
};

// The bytes a segment's labels take, counted as if the segment held them alone; of a
// list, the sum over its segments.
int64_t LabelBytes(const PhonemeSegment& segment);
int64_t LabelBytes(const std::vector<PhonemeSegment>& segments);

// Cuts the labels into segments by the notes' Phoneme tokens; false when a token is
// not found in order. Empty labels give no segments and succeed.
bool BuildPhonemeSegments(const std::vector<std::string>& labels, const NoteTrack& notes,
                          std::vector<PhonemeSegment>& segments);
// One note's step of that cut: from the label at position on, the gap before the note
// (when labels come between) and the note's segment; position moves past the note's
// labels. A note before the song's start or without phonemes adds nothing.
bool CutNoteSegments(const std::vector<std::string>& labels, const juce::ValueTree& note, int noteIndex,
                     size_t& position, std::vector<PhonemeSegment>& segments);
// For each new segment, the old segment it continues, or -1. noteOrigins maps each
// note now in the track to its index before the edit (-1 for a new note).
void MatchPhonemeSegments(const std::vector<PhonemeSegment>& oldSegments,
                          const std::vector<PhonemeSegment>& newSegments, const std::vector<int>& noteOrigins,
                          std::vector<int>& matches);
// How a cut stands to the cut before it: its first sameStart segments are the earlier
// one's first, and its last sameEnd the earlier one's last but for their timing indices
// and their notes' indices moved along.
struct SegmentsSpan {
    size_t sameStart = 0;
    size_t sameEnd = 0;
};
// The same match, of two cuts (as BuildPhonemeSegments cuts them) that stand to each
// other as span tells: the segments the new cut copied are looked up only where their
// match could be another than the one they were copied from. copiesAsCopied, where
// given, tells whether every segment the new cut copied continues that one.
void MatchPhonemeSegments(const std::vector<PhonemeSegment>& oldSegments,
                          const std::vector<PhonemeSegment>& newSegments, const std::vector<int>& noteOrigins,
                          const SegmentsSpan& span, std::vector<int>& matches, bool* copiesAsCopied = nullptr);
// The same, with the origins as an edit leaves them (a stretch listed, the notes around
// it kept): where the old cut is in order (OutOfOrder gives 0), the copied segments of
// notes the edit left where they were are matched to those they were copied from without
// a look. With onlyBetween given, set where they were, their matches are not written
// either: matches then holds those of the segments between the copied ends (WholeMatches
// gives the whole list).
void MatchPhonemeSegments(const std::vector<PhonemeSegment>& oldSegments,
                          const std::vector<PhonemeSegment>& newSegments, const NoteOrigins& noteOrigins,
                          const SegmentsSpan& span, bool oldInOrder, std::vector<int>& matches,
                          bool* copiesAsCopied = nullptr, bool* onlyBetween = nullptr);
// The whole list of matches of a cut whose copied segments each continue the one they
// were copied from, of the matches of those between its copied ends.
std::vector<int> WholeMatches(const std::vector<int>& between, const SegmentsSpan& span, size_t oldCount,
                              size_t newCount);
// How many segments of a cut stand out of order with the one before them: one starting
// before it, or a gap starting no later. In a cut with none, the latest start before a
// segment is that of the segment before it, and each gap starts after it.
size_t OutOfOrder(const std::vector<PhonemeSegment>& segments);
// The same of a cut that stands to oldSegments (with oldOutOfOrder of them) as span
// tells: only what lies between the copied ends is looked at.
size_t OutOfOrder(const std::vector<PhonemeSegment>& oldSegments, size_t oldOutOfOrder,
                  const std::vector<PhonemeSegment>& newSegments, const SegmentsSpan& span);
// Whether a new segment matched to an old one holds another number of values than it.
bool AnyCountChanged(const std::vector<PhonemeSegment>& oldSegments, const std::vector<PhonemeSegment>& newSegments,
                     const std::vector<int>& matches);
// The same of two cuts that stand to each other as span tells: a copied segment matched
// to the one it was copied from holds as many values as that one, and is not read; with
// copiesAsCopied (as the match told it) no copied segment is.
bool AnyCountChanged(const std::vector<PhonemeSegment>& oldSegments, const std::vector<PhonemeSegment>& newSegments,
                     const std::vector<int>& matches, const SegmentsSpan& span, bool copiesAsCopied = false);
// The same where every copied segment continues the one it was copied from, of the
// matches of the segments between the copied ends only.
bool AnyCountChangedBetween(const std::vector<PhonemeSegment>& oldSegments,
                            const std::vector<PhonemeSegment>& newSegments, const std::vector<int>& between,
                            const SegmentsSpan& span);
// Carries the user's offsets (ticks from the default timing) of an old segment onto
// the new segment that continues it.
void CarryOverTiming(const PhonemeSegment& oldSegment, const PhonemeSegment& newSegment,
                     const std::vector<double>& savedTicks, const std::vector<double>& newDefaultTicks,
                     const std::vector<double>& offsets, std::vector<double>& newOffsets);
// Of those, a new segment of another number of values than its old one: its values
// are stretched over the old segment's saved span (offsets are not read).
void StretchTiming(const PhonemeSegment& oldSegment, const PhonemeSegment& newSegment,
                   const std::vector<double>& savedTicks, const std::vector<double>& newDefaultTicks,
                   std::vector<double>& newOffsets);

}  // namespace cantelo
