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
    }
    return {w, a};
}

}  // namespace RangeEdits

}  // namespace cantelo
