#include "app/songedits/NoteOrderBreaks.h"

#include <algorithm>

#include "app/songedits/RangeEvents.h"

namespace cantelo {

using RangeEvents::kTimingValuesPerPhoneme;

namespace {

// Whether note segment k breaks the reading, beside the note segment before it.
bool BreaksAt(const std::vector<PhonemeSegment>& segments, size_t k) {
    const PhonemeSegment& segment = segments[k];
    const int labels = static_cast<int>(segment.phonemes.size());
    if (segment.end - segment.first != kTimingValuesPerPhoneme * labels) return true;
    size_t before = k;
    while (before > 0 && segments[before - 1].gap) --before;
    if (before == 0) return false;
    const PhonemeSegment& last = segments[before - 1];
    const int lastLabelsEnd = last.first / kTimingValuesPerPhoneme + static_cast<int>(last.phonemes.size());
    return segment.noteIndex <= last.noteIndex || segment.first / kTimingValuesPerPhoneme < lastLabelsEnd;
}

// Of segments [first, end), the breaks.
size_t BreaksIn(const std::vector<PhonemeSegment>& segments, size_t first, size_t end) {
    size_t count = 0;
    for (size_t k = first; k < std::min(end, segments.size()); ++k)
        count += !segments[k].gap && BreaksAt(segments, k) ? 1 : 0;
    return count;
}

// Past the first note segment at or after k.
size_t PastNoteSegmentFrom(const std::vector<PhonemeSegment>& segments, size_t k) {
    while (k < segments.size() && segments[k].gap) ++k;
    return std::min(k + 1, segments.size());
}

}  // namespace

size_t NoteOrderBreaks(const std::vector<PhonemeSegment>& segments) {
    return BreaksIn(segments, 0, segments.size());
}

size_t NoteOrderBreaks(const std::vector<PhonemeSegment>& oldSegments, size_t oldBreaks,
                       const std::vector<PhonemeSegment>& newSegments, const SegmentsSpan& span) {
    const size_t oldCount = oldSegments.size();
    const size_t newCount = newSegments.size();
    if (span.sameStart + span.sameEnd > std::min(oldCount, newCount)) return NoteOrderBreaks(newSegments);
    // A segment of the copied end looks back past the gaps before it: the first note
    // segment there may look back into what changed.
    const size_t dropped =
        BreaksIn(oldSegments, span.sameStart, PastNoteSegmentFrom(oldSegments, oldCount - span.sameEnd));
    const size_t added =
        BreaksIn(newSegments, span.sameStart, PastNoteSegmentFrom(newSegments, newCount - span.sameEnd));
    return oldBreaks - dropped + added;
}

const PhonemeSegment* FirstNoteSegment(const std::vector<PhonemeSegment>& segments) {
    for (const PhonemeSegment& segment : segments)
        if (!segment.gap) return &segment;
    return nullptr;
}

}  // namespace cantelo
