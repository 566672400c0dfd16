#pragma once

#include <cstddef>
#include <vector>

#include "app/songedits/PhonemeSegments.h"

namespace cantelo {

// How many note segments of a cut break reading it note by note: one whose values are not
// its labels' as one run, or that does not come after the note segment before it (gaps
// between them aside) both in its note and in its labels, all of them starting at or
// after that one's end. In a cut with none, whose first note segment has a note index and
// labels from 0 on, each note has at most one segment, the notes' indices rise along the
// cut and so do their labels.
size_t NoteOrderBreaks(const std::vector<PhonemeSegment>& segments);
// The same of a cut that stands to oldSegments (with oldBreaks of them) as span tells:
// only the segments between the copied ends are looked at, and the first note segment of
// the copied end, which may follow another one now.
size_t NoteOrderBreaks(const std::vector<PhonemeSegment>& oldSegments, size_t oldBreaks,
                       const std::vector<PhonemeSegment>& newSegments, const SegmentsSpan& span);

// The first note segment of a cut (null where it has none).
const PhonemeSegment* FirstNoteSegment(const std::vector<PhonemeSegment>& segments);

}  // namespace cantelo
