#include "app/songedits/CopyWindow.h"

#include <algorithm>
#include <climits>

#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
#include "app/songedits/NoteOrderBreaks.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/RangeEvents.h"

namespace cantelo {

namespace RangeEdits {

using RangeEvents::ClockOf;
using RangeEvents::EndOf;
using RangeEvents::kTimingValuesPerPhoneme;

int PhonemeTimingView::TickOf(size_t index) const {
    return ticks != nullptr ? static_cast<int>((*ticks)[index]) : tempo.SecondsToClock(timing[index]);
}

namespace {

// Whether the ticks at which phonemes can start or end, the last value of each label,
// do not fall from timing value `from` to `to` (both the last of a label).
bool LabelEndsRise(const PhonemeTimingView& source, size_t from, size_t to) {
    if (source.ticks == nullptr || source.ticks->size() < source.timing.size()) return false;
    if (source.ticksAtLabelEndsRise) return true;
    const std::vector<double>& ticks = *source.ticks;
    int before = static_cast<int>(ticks[from]);
    for (size_t k = from + kTimingValuesPerPhoneme; k <= to && k < source.timing.size(); k += kTimingValuesPerPhoneme) {
        const int tick = static_cast<int>(ticks[k]);
        if (tick < before) return false;
        before = tick;
    }
    return true;
}

// Whether the walk gives the notes' labels in order: it does without a cut, and with one
// whose segments hold labels in order along it, as the walk takes segments in the cut's
// order (skipping any not of the note it is at) and, leaving the cut, matches on from
// where it left off. A cut in note order holds them so, from its first note segment's on.
bool WalkGivesLabelsInOrder(const PhonemeTimingView& source) {
    if (source.cut == nullptr) return true;
    if (source.cutInNoteOrder) {
        const PhonemeSegment* first = FirstNoteSegment(*source.cut);
        return first == nullptr || first->first >= 0;
    }
    size_t labelsEnd = 0;
    for (const PhonemeSegment& segment : *source.cut) {
        if (segment.gap) continue;
        if (segment.first < 0) return false;
        const size_t first = static_cast<size_t>(segment.first / kTimingValuesPerPhoneme);
        if (first < labelsEnd) return false;
        labelsEnd = first + segment.phonemes.size();
    }
    return true;
}

// With labels in order and those ticks rising, a note's phonemes end no later than those
// of any later note start or end.
class PhonemeOrder {
public:
    explicit PhonemeOrder(const PhonemeTimingView& source) : source(source) {}
    // Whether every note before one whose phonemes end at timing value lastValue ends its
    // phonemes by then.
    bool EarlierEndBy(size_t lastValue) {
        return LabelsInOrder() && LabelEndsRise(source, kTimingValuesPerPhoneme - 1, lastValue);
    }
    // Whether every note after one whose phonemes end at timing value lastValue starts its
    // phonemes no earlier.
    bool LaterStartFrom(size_t lastValue) {
        return LabelsInOrder() && LabelEndsRise(source, lastValue, source.timing.size());
    }

private:
    bool LabelsInOrder() {
        if (!labelsLooked) labelsInOrder = WalkGivesLabelsInOrder(source);
        labelsLooked = true;
        return labelsInOrder;
    }

    const PhonemeTimingView& source;
    bool labelsLooked = false;
    bool labelsInOrder = false;
};

// The ticks a note's phonemes span, [start, end), its labels and the timing value its
// last label ends at.
struct NotePhonemeSpan {
    int start = 0;
    int end = 0;
    int firstLabel = 0;
    int labelCount = 0;
    size_t lastValue = 0;
};

// False where the walk finds no labels for the note, the timing ends before the last of
// them, or they span no tick.
bool FindNotePhonemeSpan(const PhonemeTimingView& source, NotePhonemeWalk& walk, int noteIndex, NotePhonemeSpan& span) {
    int first = 0;
    int labels = 0;
    if (!walk.Find(noteIndex, first, labels) || labels <= 0) return false;
    const size_t last = static_cast<size_t>(kTimingValuesPerPhoneme) * static_cast<size_t>(first + labels) - 1;
    if (last >= source.timing.size()) return false;
    const int u = first == 0 ? 0 : source.TickOf(static_cast<size_t>(kTimingValuesPerPhoneme * first - 1));
    const int m = source.TickOf(last);
    if (m <= u) return false;
    span = {u, m, first, labels, last};
    return true;
}

}  // namespace

// Every note's phonemes are looked at, in order, but a note is read only where the
// range's bounds do not tell already what it is: the notes are in order of start, so
// those from the first that starts after e on start after e and end after it; where the
// ends rise too, the notes before the first that starts at or after s start before s
// and, if the last of them ends by e, all end by e. Neither kind lies inside the range.
std::pair<int, int> FindCopyWindow(const PhonemeTimingView& source, bool endsRise, int s, int e, juce::ValueTree& root,
                                   std::deque<CopiedNote>& queue) {
    int w = s;
    int a = e;
    const juce::ValueTree& tree = source.notes.tree;
    const int count = source.notes.GetNumEvents();
    int before = 0;
    int after = count;
    if (s <= e && s > INT_MIN) {
        after = EventTrack::FirstEventAfter(tree, e);
        const int firstFromStart = EventTrack::FirstEventAfter(tree, s - 1);
        if (endsRise && (firstFromStart == 0 || EndOf(tree.getChild(firstFromStart - 1)) <= e)) before = firstFromStart;
    }
    NotePhonemeWalk walk(source.notes, source.labels, source.cut, source.cutInNoteOrder);
    PhonemeOrder order(source);
    // Before the range a note can only push w on to its phonemes' end, so where the last
    // note there has phonemes and ends them no earlier than any before it, it alone counts.
    int from = 0;
    NotePhonemeSpan span;
    if (before > 0 && FindNotePhonemeSpan(source, walk, before - 1, span) && order.EarlierEndBy(span.lastValue)) {
        if (w < span.end) {
            w = span.end;
            a = std::max(a, span.end);
        }
        from = before;
    }
    bool laterLooked = false;
    for (int i = from; i < count; ++i) {
        const bool beforeRange = i < before;
        const bool afterRange = i >= after;
        int start = 0;
        int end = 0;
        bool inside = false;
        if (!beforeRange && !afterRange) {
            const juce::ValueTree note = tree.getChild(i);
            start = ClockOf(note);
            end = EndOf(note, start);
            inside = start >= s && end <= e;
            if (inside) root.appendChild(note.createCopy(), nullptr);
        }
        if (!FindNotePhonemeSpan(source, walk, i, span)) continue;
        const int u = span.start;
        const int m = span.end;
        if (inside) {
            queue.push_back({i, u, m, span.firstLabel, span.labelCount});
            w = std::min(w, u);
            a = std::max(a, m);
            continue;
        }
        const bool startsBefore = beforeRange || (!afterRange && start < s);
        const bool endsAfter = afterRange || (!beforeRange && end > e);
        if (startsBefore && w < m) {
            w = m;
            a = std::max(a, m);
        }
        if (endsAfter && u < a) {
            a = u;
            w = std::min(w, u);
        }
        // The window keeps w <= a. Past the range, a note's phonemes that start no earlier
        // than the first's end start at or after a and leave the window as it is.
        if (afterRange && !laterLooked) {
            laterLooked = true;
            if (order.LaterStartFrom(span.lastValue)) break;
        }
    }
    return {w, a};
}

}  // namespace RangeEdits

}  // namespace cantelo
