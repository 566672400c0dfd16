/*
 * Holds a track's curves and serves them as raw steps, saved trees, undo copies and engine frames.
 * A kind is turned into a table index that selects the same slot in several parallel arrays:
 * values, write record, last undo copy and last frames made. Writes are noted with the stretch
 * they touched, and the resulting revisions let Save share a copy, Restore write back only a part
 * and WholeUserFrames return frames it already has. So a write that goes unnoted would make all
 * three work from stale data.
 */
#include "app/songedits/CurveStores.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

#include "app/document/GlobalParameterTables.h"
#include "app/songedits/CurveGrid.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/SameBitRuns.h"

namespace cantelo {

using SongTrackCurves::kNoUserValue;

namespace {

// An engine may keep frames under their number, so one number names one set of values
// whichever track's stores made them.
uint64_t NextFramesMaking() {
    // Shared by the whole process and atomic, so tracks on different threads can't draw the same
    // number. The first number is 1, which leaves 0 for frames that aren't kept.
    static std::atomic<uint64_t> made{0};
    return ++made;
}

}  // namespace

std::vector<double>* CurveStores::Find(int kind) {
    const int index = SongTrackCurves::IndexOfKind(kind);
    if (index < 0) return nullptr;
    // Noted as the pointer is handed out, because what the caller writes through it can't be
    // observed. A pointer used after a later call on these stores would change values at a
    // revision already taken as current.
    writes[static_cast<size_t>(index)].NoteWhole();
    return &stores[static_cast<size_t>(index)];
}

const std::vector<double>* CurveStores::Held(int kind) const {
    const int index = SongTrackCurves::IndexOfKind(kind);
    return index < 0 ? nullptr : &stores[static_cast<size_t>(index)];
}

uint64_t CurveStores::Revision(int kind) const {
    const int index = SongTrackCurves::IndexOfKind(kind);
    return index < 0 ? 0 : writes[static_cast<size_t>(index)].Revision();
}

void CurveStores::FollowWrites(bool follow) {
    followsWrites = follow;
    // Forgets the shared copies, so the next Save makes its own after either switch.
    for (LastSaved& last : lastSaved) last = {};
}

// On false the stretch is empty but means nothing: the caller must then treat the whole store as
// changed.
bool CurveStores::KnownChange(size_t index, uint64_t since, size_t& first, size_t& last) const {
    first = last = 0;
    return followsWrites && writes[index].ChangedSince(since, first, last);
}

bool CurveStores::ChangedSince(int kind, uint64_t since, size_t& first, size_t& last) const {
    const int index = SongTrackCurves::IndexOfKind(kind);
    first = last = 0;
    return index >= 0 && KnownChange(static_cast<size_t>(index), since, first, last);
}

void CurveStores::Resize(int kind, size_t length) {
    const int index = SongTrackCurves::IndexOfKind(kind);
    if (index < 0) return;
    std::vector<double>& store = stores[static_cast<size_t>(index)];
    const size_t before = store.size();
    // Reads call this every time, so an unchanged length must not raise the revision, or nothing
    // could be reused.
    if (before == length) return;
    store.resize(length, kNoUserValue);
    // Growing from 80 to 100 steps and cutting from 100 to 80 both note the stretch [80, 100).
    writes[static_cast<size_t>(index)].Note(std::min(before, length), std::max(before, length));
}

void CurveStores::Clear(int kind) {
    Resize(kind, 0);
}

void CurveStores::WriteSegment(int kind, const juce::ValueTree& segment) {
    const int index = SongTrackCurves::IndexOfKind(kind);
    if (index < 0) return;
    // A refused segment comes back as {0, 0}, so the stretch noted below is empty.
    const std::pair<int64_t, int64_t> written = DecodeCurveSegment(segment, stores[static_cast<size_t>(index)]);
    writes[static_cast<size_t>(index)].Note(static_cast<size_t>(written.first), static_cast<size_t>(written.second));
}

CurveStores::SharedSaved CurveStores::Save(int kind) {
    const int index = SongTrackCurves::IndexOfKind(kind);
    if (index < 0) return nullptr;
    const size_t i = static_cast<size_t>(index);
    LastSaved& last = lastSaved[i];
    // An equal revision alone isn't enough: the copy is held weakly, and once the last undo record
    // has dropped it a new one is made.
    if (followsWrites && last.revision == writes[i].Revision())
        if (SharedSaved held = last.saved.lock()) return held;
    // Only the stretch between the first and the last user value is kept: a long song's
    // curve, drawn in a few places or nowhere, costs what is drawn.
    const std::vector<double>& store = stores[i];
    // With n for no user value, {n, n, 5, n, 7, n} is kept as length 6, first 2 and values {5, n,
    // 7}.
    auto saved = std::make_shared<Saved>();
    saved->length = store.size();
    const auto isUserValue = [](double value) { return value != kNoUserValue; };
    const auto first = std::find_if(store.begin(), store.end(), isUserValue);
    // The backward search stops at the first user value, and base() turns its hit into the
    // position just behind the last one. In a store without any, both ends meet at the store's end
    // and no values are kept.
    const auto end = std::find_if(store.rbegin(), std::make_reverse_iterator(first), isUserValue).base();
    saved->first = static_cast<size_t>(first - store.begin());
    saved->values.assign(first, end);
    last.saved = saved;
    last.revision = writes[i].Revision();
    return saved;
}

// Makes the store equal to the copy in three steps: find the stretch that may differ, bring the
// length back, then rewrite that stretch. Returns 0 and changes nothing for an unknown kind or a
// null copy.
uint64_t CurveStores::Restore(int kind, const SharedSaved& saved, uint64_t since) {
    const int index = SongTrackCurves::IndexOfKind(kind);
    if (index < 0 || saved == nullptr) return 0;
    const size_t i = static_cast<size_t>(index);
    std::vector<double>& store = stores[i];
    size_t first = 0, last = 0;
    // Unknown changes are undone by writing every step, each once.
    if (!KnownChange(i, since, first, last)) {
        first = 0;
        last = std::max(store.size(), saved->length);
    }
    // Must come after the stretch was looked up, as a change of length is itself a noted write.
    // Steps cut off since then were noted when they were cut, so a known stretch also covers the
    // ones added back here.
    Resize(kind, saved->length);
    last = std::min(last, saved->length);
    if (first < last) {
        // The steps of [first, last) as saved: no user value around the saved values.
        const size_t valuesFirst = std::clamp(saved->first, first, last);
        // If [10, 50) changed and the copy has values for [30, 70), the bounds become 30 and 50:
        // steps 10 to 29 are blanked, and steps 30 to 49 are copied from the first 20 saved
        // values.
        const size_t valuesEnd = std::clamp(saved->first + saved->values.size(), first, last);
        const auto at = [&store](size_t step) { return store.begin() + static_cast<std::ptrdiff_t>(step); };
        std::fill(at(first), at(valuesFirst), kNoUserValue);
        // When the saved values lie wholly outside the stretch, the offsets could point beyond
        // them, so no iterators are formed.
        if (valuesFirst < valuesEnd)
            std::copy(saved->values.begin() + static_cast<std::ptrdiff_t>(valuesFirst - saved->first),
                      saved->values.begin() + static_cast<std::ptrdiff_t>(valuesEnd - saved->first), at(valuesFirst));
        std::fill(at(valuesEnd), at(last), kNoUserValue);
        // Putting values back is a write like any other; without the note, frames made from the
        // undone values would still pass as current.
        writes[i].Note(first, last);
    }
    // The store holds the saved copy again: a record taken now shares it.
    lastSaved[i] = {saved, writes[i].Revision()};
    return writes[i].Revision();
}

void CurveStores::ReadSteps(int kind, int length, int first, int count, std::vector<double>& out) {
    out.clear();
    const std::vector<double>* store = Held(kind);
    if (store == nullptr || first < 0 || count < 1) return;
    const size_t steps = static_cast<size_t>(std::max(length, 0));
    // Reading can change the store: one with values is cut or extended to the song's length, while
    // an empty one stays empty and is answered with unset steps below.
    if (!store->empty()) Resize(kind, steps);
    if (static_cast<size_t>(first) >= steps) return;
    // In a song of 100 steps, asking for 10 from step 95 gives 5.
    const size_t m = std::min(static_cast<size_t>(count), steps - static_cast<size_t>(first));
    if (store->empty())
        out.assign(m, kNoUserValue);
    else
        out.assign(store->begin() + first, store->begin() + first + static_cast<std::ptrdiff_t>(m));
}

void CurveStores::AppendSavedForms(juce::ValueTree& param) const {
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i) {
        const juce::ValueTree segment = EncodeCurveSegment(cantelo::CurveKinds[i].controlPointId, stores[i], 0, -1);
        // An empty store gives an invalid tree, and one with only unset steps a tree without
        // children. Neither is saved, and both load as an empty store.
        if (segment.isValid() && segment.getNumChildren() > 0) param.appendChild(segment, nullptr);
    }
}

void CurveStores::LoadSavedForms(const juce::ValueTree& param, const TempoTrack& tempo) {
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i) {
        stores[i] = SavedGrid(param, cantelo::CurveKinds[i], tempo);
        writes[i].NoteWhole();
    }
}

std::vector<double> CurveStores::SavedGrid(const juce::ValueTree& param, const CurveKind& curve,
                                           const TempoTrack& tempo) {
    std::vector<double> values;
    const juce::ValueTree grid = param.getChildWithName(curve.controlPointId);
    const juce::ValueTree frameForm = param.getChildWithName(curve.valueId);
    // When a tree has both forms, the grid form is used and the frames are not read.
    if (grid.isValid()) {
        DecodeCurveSegment(grid, values);
    } else if (frameForm.isValid()) {
        std::vector<double> frames, converted;
        DecodeCurveSegment(frameForm, frames);
        int first = 0;
        FramesToCurveGrid(tempo, frames, 0, converted, first, -1);
        if (first >= 0 && !converted.empty()) {
            // The converted values start at grid index first, so unset steps go in front to make
            // the position in the vector equal the grid index.
            values.assign(static_cast<size_t>(first), kNoUserValue);
            values.insert(values.end(), converted.begin(), converted.end());
        }
    }
    return values;
}

std::vector<double> CurveStores::SavedRun(const juce::ValueTree& param, const CurveKind& curve,
                                          const TempoTrack& tempo, int& first) {
    std::vector<double> values = SavedGrid(param, curve, tempo);
    const auto start = std::find_if(values.begin(), values.end(), [](double v) { return v != kNoUserValue; });
    // {n, n, 5, n}, with n for no user value, gives first 2 and the run {5, n}: unset steps at the
    // end stay.
    first = start == values.end() ? 0 : static_cast<int>(start - values.begin());
    values.erase(values.begin(), start == values.end() ? values.end() : start);
    return values;
}

void CurveStores::ReadUserFrames(ITrackAdjustments& track, int kind, double begin, double end,
                                 std::vector<double>& out) {
    using SongTrackCurves::kNone;
    using SongTrackCurves::kTicksPerCurveStep;
    const TempoTrack& tempo = track.GetTempoTrack();
    const int firstTick = begin == kNone ? 0 : tempo.SecondsToClock(begin);
    // The track's frame count serves as a number of grid steps here, in the same unit as the index
    // computed from a time.
    const int lastIndex = end == kNone ? track.GetFrameCount() : tempo.SecondsToClock(end) / kTicksPerCurveStep;
    const int firstIndex = firstTick / kTicksPerCurveStep;
    int64_t firstFrame = 0;
    // The whole curve is converted from its store as it stands, without a copy.
    CurveStores& curveStores = track.GetCurveStores();
    const std::vector<double>* store = curveStores.Held(kind);
    if (store != nullptr && !store->empty() && firstIndex == 0 && lastIndex >= 1) {
        // The resize works on the same vector that store points to, so the pointer stays good and
        // the size read next is the new one.
        curveStores.Resize(kind, static_cast<size_t>(std::max(track.GetFrameCount(), 0)));
        // The direct way is only right if the range reaches the store's end; an earlier end goes
        // on to the ranged read below.
        if (store->size() <= static_cast<size_t>(lastIndex)) {
            CurveGridToFrames(tempo, *store, 0, out, firstFrame);
            return;
        }
    }
    std::vector<double> grid;
    track.GetFrameParameters(kind, grid, false, firstIndex, lastIndex - firstIndex, false);
    CurveGridToFrames(tempo, grid, firstIndex, out, firstFrame);
}

void CurveStores::ReadWholeUserFrames(ITrackAdjustments& track, int kind, std::vector<double>& out) {
    std::vector<double> scratch;
    const std::vector<double>& frames = WholeUserFrames(track, kind, scratch);
    // The returned address tells where the frames are. Those in scratch can be swapped out, while
    // kept ones must be copied so that the next read still finds them.
    if (&frames == &scratch)
        out.swap(scratch);
    else
        out = frames;
}

const std::vector<double>& CurveStores::WholeUserFrames(ITrackAdjustments& track, int kind,
                                                        std::vector<double>& scratch, uint64_t* making) {
    uint64_t unused = 0;
    uint64_t& madeNumber = making != nullptr ? *making : unused;
    madeNumber = 0;
    using SongTrackCurves::kNone;
    const int index = SongTrackCurves::IndexOfKind(kind);
    const std::vector<double>* store = Held(kind);
    const int frameCount = track.GetFrameCount();
    // Only a whole store read straight through depends on nothing but its values and the tempo.
    if (store == nullptr || &track.GetCurveStores() != this || store->empty() || frameCount < 1) {
        ReadUserFrames(track, kind, kNone, kNone, scratch);
        return scratch;
    }
    // Done before the comparison, so the kept grid and the store are compared at the song's
    // current length.
    Resize(kind, static_cast<size_t>(frameCount));
    const TempoTrack& tempo = track.GetTempoTrack();
    const uint64_t revision = tempo.GetMapRevision();
    const size_t i = static_cast<size_t>(index);
    MadeFrames& kept = made[i];
    // The same bits resample to the same frames: compared as bytes, a long song's grid
    // costs a fraction of a value-by-value comparison, and where the store knows what it
    // was written since the kept grid was taken, only that stretch can differ.
    if (kept.tempo == &tempo && kept.tempoRevision == revision && kept.grid.size() == store->size()) {
        size_t first = 0, last = 0;
        const bool known = KnownChange(i, kept.gridRevision, first, last);
        // A noted stretch may reach beyond the present end after the store was cut, so both bounds
        // are pulled in before they become offsets.
        last = std::min(last, store->size());
        first = std::min(first, last);
        if (known ? SameBitRuns::SameSpan(kept.grid.data() + first, store->data() + first, last - first)
                  : SameBitRuns::Same(kept.grid, *store)) {
            // The kept grid is now known to match at this revision, so the next read need only
            // compare what is written after it.
            kept.gridRevision = writes[i].Revision();
            madeNumber = kept.number;
            return kept.frames;
        }
    }
    // Nothing counts as kept until the frames are read whole.
    kept.tempo = nullptr;
    ReadUserFrames(track, kind, kNone, kNone, kept.frames);
    kept.tempo = &tempo;
    kept.tempoRevision = revision;
    // This copy is what later reads compare the store with, and it is taken after the read so that
    // it holds the steps the frames came from.
    kept.grid = *store;
    kept.gridRevision = writes[i].Revision();
    kept.number = NextFramesMaking();
    madeNumber = kept.number;
    return kept.frames;
}

}  // namespace cantelo
