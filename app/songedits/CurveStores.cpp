#include "app/songedits/CurveStores.h"

#include <algorithm>
#include <cstddef>

#include "app/document/GlobalParameterTables.h"
#include "app/songedits/CurveGrid.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/SameBitRuns.h"

namespace cantelo {

using SongTrackCurves::kNoUserValue;

std::vector<double>* CurveStores::Find(int kind) {
    const int index = SongTrackCurves::IndexOfKind(kind);
    return index < 0 ? nullptr : &stores[static_cast<size_t>(index)];
}

void CurveStores::ReadSteps(int kind, int length, int first, int count, std::vector<double>& out) {
    out.clear();
    std::vector<double>* store = Find(kind);
    if (store == nullptr || first < 0 || count < 1) return;
    const size_t steps = static_cast<size_t>(std::max(length, 0));
    if (!store->empty()) store->resize(steps, kNoUserValue);
    if (static_cast<size_t>(first) >= steps) return;
    const size_t m = std::min(static_cast<size_t>(count), steps - static_cast<size_t>(first));
    if (store->empty())
        out.assign(m, kNoUserValue);
    else
        out.assign(store->begin() + first, store->begin() + first + static_cast<std::ptrdiff_t>(m));
}

void CurveStores::AppendSavedForms(juce::ValueTree& param) const {
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i) {
        const juce::ValueTree segment = EncodeCurveSegment(cantelo::CurveKinds[i].controlPointId, stores[i], 0, -1);
        if (segment.isValid() && segment.getNumChildren() > 0) param.appendChild(segment, nullptr);
    }
}

void CurveStores::LoadSavedForms(const juce::ValueTree& param, const TempoTrack& tempo) {
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i) stores[i] = SavedGrid(param, cantelo::CurveKinds[i], tempo);
}

std::vector<double> CurveStores::SavedGrid(const juce::ValueTree& param, const CurveKind& curve,
                                           const TempoTrack& tempo) {
    std::vector<double> values;
    const juce::ValueTree grid = param.getChildWithName(curve.controlPointId);
    const juce::ValueTree frameForm = param.getChildWithName(curve.valueId);
    if (grid.isValid()) {
        DecodeCurveSegment(grid, values);
    } else if (frameForm.isValid()) {
        std::vector<double> frames, converted;
        DecodeCurveSegment(frameForm, frames);
        int first = 0;
        FramesToCurveGrid(tempo, frames, 0, converted, first, -1);
        if (first >= 0 && !converted.empty()) {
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
    const int lastIndex = end == kNone ? track.GetFrameCount() : tempo.SecondsToClock(end) / kTicksPerCurveStep;
    const int firstIndex = firstTick / kTicksPerCurveStep;
    int64_t firstFrame = 0;
    // The whole curve is converted from its store as it stands, without a copy.
    std::vector<double>* store = track.GetCurveStore(kind);
    if (store != nullptr && !store->empty() && firstIndex == 0 && lastIndex >= 1) {
        store->resize(static_cast<size_t>(std::max(track.GetFrameCount(), 0)), kNoUserValue);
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
    std::vector<double>* store = Find(kind);
    const int frameCount = track.GetFrameCount();
    // Only a whole store read straight through depends on nothing but its values and the tempo.
    if (store == nullptr || store != track.GetCurveStore(kind) || store->empty() || frameCount < 1) {
        ReadUserFrames(track, kind, kNone, kNone, scratch);
        return scratch;
    }
    store->resize(static_cast<size_t>(frameCount), kNoUserValue);
    const TempoTrack& tempo = track.GetTempoTrack();
    const uint64_t revision = tempo.GetMapRevision();
    MadeFrames& kept = made[static_cast<size_t>(index)];
    // The same bits resample to the same frames: compared as bytes, a long song's grid
    // costs a fraction of a value-by-value comparison.
    if (kept.tempo == &tempo && kept.tempoRevision == revision && SameBitRuns::Same(kept.grid, *store)) {
        madeNumber = kept.number;
        return kept.frames;
    }
    // Nothing counts as kept until the frames are read whole.
    kept.tempo = nullptr;
    ReadUserFrames(track, kind, kNone, kNone, kept.frames);
    kept.tempo = &tempo;
    kept.tempoRevision = revision;
    kept.grid = *store;
    kept.number = ++framesMade;
    madeNumber = kept.number;
    return kept.frames;
}

}  // namespace cantelo
