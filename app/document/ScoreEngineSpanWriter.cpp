// The notes changed since the last write to the engine, written as the calls that take
// the place of theirs.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "app/document/EngineScoreWalk.h"
#include "app/document/EngineWritePoint.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/Score.h"
#include "engine/api/INWScore.h"

namespace cantelo {

namespace {

template <typename Value>
void ReplaceRange(std::vector<Value>& values, size_t first, size_t count, std::vector<Value>&& with) {
    const auto begin = values.begin() + static_cast<std::ptrdiff_t>(first);
    if (with.size() == count) {
        std::move(with.begin(), with.end(), begin);
        return;
    }
    values.insert(values.erase(begin, begin + static_cast<std::ptrdiff_t>(count)),
                  std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));
}

}  // namespace

// The notes before the first changed one and after the last are the kept notes, at the
// same place from the start and from the end. The note before the first changed one is
// written again too (its syllabic code reads whether the next note starts a word), and
// the walk goes on past the last changed note until it stands where the last write
// stood before the same note: from there on it would write what that write wrote.
bool Score::WriteChangedNotesToEngineScore(nwsinger2::INWScore& span, const juce::ValueTree& specialSymbols,
                                           bool halfWidthMarks, bool lyricOnly, KeptEngineNotes& kept,
                                           EngineSpan& replaced) const {
    if (!kept.Fits(specialSymbols, halfWidthMarks, lyricOnly)) {
        kept.Forget();
        return false;
    }
    // Without a walk kept, or with marks the span cannot follow, the write is whole, but
    // the notes convert as they did: the whole write takes the kept conversions of those
    // that did not change.
    if (!kept.CanResume(*this)) return false;
    KeptEngineNotes::MarkChange marks;
    if (!kept.CompareMarks(*this, marks)) return false;
    EngineScoreWalk walk(*this, span);
    if (!walk.HasMarks()) {
        kept.Forget();
        return false;
    }

    const size_t then = kept.notes.size();
    const size_t now = static_cast<size_t>(noteTrack.GetNumEvents());
    const size_t shared = std::min(then, now);
    // The change record tells how many notes at either end are the kept ones, unchanged
    // (a note changed in place keeps its place).
    const ChangedNotes::SameEnds same = kept.changes.SameAtEnds();
    size_t prefix = std::min(same.start, shared);
    size_t suffix = std::min(same.end, shared);
    // Only notes the same from both ends (nothing changed at all) are counted twice.
    suffix = std::min(suffix, shared - prefix);

    // The conversions and notes of the changed span, in place of the kept ones.
    const size_t changedThen = then - suffix - prefix;
    const size_t changedNow = now - suffix - prefix;
    std::vector<KeptEngineNotes::Converted> converted;
    std::vector<juce::ValueTree> notes;
    converted.reserve(changedNow);
    notes.reserve(changedNow);
    for (size_t i = prefix; i < prefix + changedThen; ++i)
        if (kept.converted[i].ownPhonemes) --kept.ownPhonemeNotes;
    kept.lastConversions = changedNow;
    for (size_t i = prefix; i < prefix + changedNow; ++i) {
        notes.push_back(noteTrack.tree.getChild(static_cast<int>(i)));
        converted.push_back(ConvertForEngine(notes.back(), specialSymbols, halfWidthMarks, lyricOnly));
        if (converted.back().ownPhonemes) ++kept.ownPhonemeNotes;
    }
    ReplaceRange(kept.converted, prefix, changedThen, std::move(converted));
    ReplaceRange(kept.notes, prefix, changedThen, std::move(notes));
    kept.changes.Clear();

    size_t start = prefix > 0 ? prefix - 1 : 0;
    EngineWritePoint from = kept.points[start];
    // Where marks changed, the walk resumes before the first changed mark's clock: up to
    // a point whose written end lies before it, the last walk read only the marks before
    // it, which are the same, and it had the same clocks ahead but for those that changed.
    // It meets a kept point again only past the last changed mark, where the clocks ahead
    // are the same ones and each track's cursor stands as many marks on as it gained.
    const bool meets = !marks.differs || GetEndClock() == kept.endClock;
    if (marks.differs) {
        const auto ahead = std::partition_point(
            kept.points.begin(), kept.points.begin() + static_cast<std::ptrdiff_t>(start) + 1,
            [&](const EngineWritePoint& point) { return point.written < marks.first; });
        const size_t before = static_cast<size_t>(ahead - kept.points.begin());
        if (before <= start) start = before > 0 ? before - 1 : 0;
        // The kept points before it have as many clocks more or fewer ahead as the marks.
        const size_t clocksNow = walk.Here().marksLeft;
        const size_t clocksThen = kept.points[0].marksLeft;
        if (clocksNow != clocksThen)
            for (size_t i = 0; i <= start; ++i)
                kept.points[i].marksLeft = kept.points[i].marksLeft + clocksNow - clocksThen;
        from = kept.points[start];
    }
    walk.ResumeAt(from);
    std::vector<EngineWritePoint> points;
    size_t note = start;
    // The kept point the walk meets again: then's numbering; then itself is the end.
    size_t met = then;
    // With no note changed, the walk may meet the kept one before any note after the
    // marks it wrote again.
    const size_t meetFrom = marks.differs && changedThen == 0 && changedNow == 0 ? start + 1 : prefix + changedNow;
    for (;; ++note) {
        if (meets && note >= meetFrom && note < now) {
            const size_t keptNote = note - now + then;
            EngineWritePoint keptPoint = kept.points[keptNote];
            keptPoint.cursors.Add(marks.added);
            if ((!marks.differs || (keptNote > start && keptPoint.marksLeft <= marks.clocksAfter)) &&
                walk.Here().GoesOnAs(keptPoint)) {
                met = keptNote;
                break;
            }
        }
        points.push_back(walk.Here());
        if (note == now) break;
        if (!walk.WriteNote(kept.converted, note)) {
            kept.Forget();
            return false;
        }
    }
    if (met == then && !walk.WriteEnd()) {
        kept.Forget();
        return false;
    }

    const size_t written = walk.Here().events - from.events;
    replaced.first = from.events;
    replaced.count = (met == then ? kept.eventCount : kept.points[met].events) - from.events;
    // Calls after the span move by what it added or took away.
    const size_t eventsAfter = kept.eventCount - replaced.count + written;
    if (written != replaced.count || marks.differs) {
        for (size_t i = met == then ? then + 1 : met; i <= then; ++i) {
            kept.points[i].events = kept.points[i].events - replaced.count + written;
            kept.points[i].cursors.Add(marks.added);
        }
    }
    ReplaceRange(kept.points, start, (met == then ? then + 1 : met) - start, std::move(points));
    kept.eventCount = eventsAfter;
    if (marks.differs)
        kept.KeepMarks(*this);
    else
        kept.endClock = GetEndClock();
    return true;
}

}  // namespace cantelo
