#include "app/songedits/CopyWindow.h"

#include <algorithm>
#include <climits>

#include "app/document/NoteTrack.h"
#include "app/document/TempoTrack.h"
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

// Whether the phonemes of every note after one whose phonemes end at timing value
// lastValue start no earlier than that note's end. The walk gives the notes' labels in order
// where it has no cut or the cut's segments hold labels in order (a walk that leaves the
// cut matches on from where it left off), so a later note's phonemes start at a value
// from lastValue on; there the ticks of those starts must not fall.
bool LaterPhonemesStartAfter(const PhonemeTimingView& source, size_t lastValue) {
    if (source.ticks == nullptr || source.ticks->size() < source.timing.size()) return false;
    // A note's phonemes start at the last value of the label before its first.
    const std::vector<double>& ticks = *source.ticks;
    int before = static_cast<int>(ticks[lastValue]);
    for (size_t k = lastValue + kTimingValuesPerPhoneme; k < source.timing.size(); k += kTimingValuesPerPhoneme) {
        const int tick = static_cast<int>(ticks[k]);
        if (tick < before) return false;
        before = tick;
    }
    if (source.cut == nullptr) return true;
    // The walk takes segments in the cut's order (skipping any not of the note it is at),
    // so labels in order along the cut are in order along the notes.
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

}  // namespace

// Every note's phonemes are looked at, in order, but a note is read only where the
// range's bounds do not tell already what it is: the notes are in order of start, so
// those from the first that starts after e on start after e and end after it; where the
// ends rise too, the notes before the first that starts at or after s start before s
// and, if the last of them ends by e, all end by e. Neither kind lies inside the range.
std::pair<int, int> FindCopyWindow(const PhonemeTimingView& source, bool endsRise, int s, int e,
                                   juce::ValueTree& root, std::deque<CopiedNote>& queue) {
    int w = s;
    int a = e;
    const std::vector<double>& timing = source.timing;
    const juce::ValueTree& tree = source.notes.tree;
    const int count = source.notes.GetNumEvents();
    int before = 0;
    int after = count;
    if (s <= e && s > INT_MIN) {
        after = EventTrack::FirstEventAfter(tree, e);
        const int firstFromStart = EventTrack::FirstEventAfter(tree, s - 1);
        if (endsRise && (firstFromStart == 0 || EndOf(tree.getChild(firstFromStart - 1)) <= e))
            before = firstFromStart;
    }
    NotePhonemeWalk walk(source.notes, source.labels, source.cut);
    bool laterLooked = false;
    for (int i = 0; i < count; ++i) {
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
        int first = 0;
        int labels = 0;
        if (!walk.Find(i, first, labels) || labels <= 0) continue;
        const size_t last = static_cast<size_t>(kTimingValuesPerPhoneme) * static_cast<size_t>(first + labels) - 1;
        if (last >= timing.size()) continue;
        const int u = first == 0 ? 0 : source.TickOf(static_cast<size_t>(kTimingValuesPerPhoneme * first - 1));
        const int m = source.TickOf(last);
        if (m <= u) continue;
        if (inside) {
            queue.push_back({i, u, m, first, labels});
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
            if (LaterPhonemesStartAfter(source, last)) break;
        }
    }
    return {w, a};
}

}  // namespace RangeEdits

}  // namespace cantelo
