/*
 * Carries out the undoable changes of a track's timing and curves. Each change captures the old
 * values when it is built, so it has to be built before the track is altered. Timing goes through
 * one Apply in both directions, which writes the list and then runs the frame saves; a curve run
 * is kept as two encoded segments, and perform and undo differ only in which one is written.
 */
#include "app/songedits/AdjustmentChanges.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/document/GlobalParameterTables.h"
#include "app/songedits/CurveSegments.h"
#include "app/songedits/ITrackAdjustments.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/SongTrackCurves.h"
#include "app/songedits/UndoSizes.h"

namespace cantelo {

namespace {

int64_t ChangeBytes(size_t count) {
    return 8 * static_cast<int64_t>(count);
}

}  // namespace

DurationParameterChange::DurationParameterChange(ITrackAdjustments& trackToUse, std::vector<double> values,
                                                 int startIndex, bool withFrameSaving)
    : track(trackToUse), start(startIndex), before(track.SharedDurationParameters()), newRun(std::move(values)) {
    // Without a shared list to hold on to, the change takes its own copy, so before is never null
    // from here on.
    if (before == nullptr) {
        auto copied = std::make_shared<std::vector<double>>();
        track.GetDurationParameters(*copied, false);
        before = std::move(copied);
    }
    int64_t units = 0;
    if (withFrameSaving) {
        for (const auto& curve : cantelo::CurveKinds) {
            frameSaves.push_back(std::make_unique<FrameParameterSave>(track, curve.kind, 0));
            units += frameSaves.back()->getSizeInUnits();
        }
    }
    // A start outside the list adds a single unit. Otherwise both lists count at 8 bytes a value:
    // 100 old and 20 new values come to 960 + 64 = 1024 bytes.
    const bool startInside = start >= 0 && static_cast<size_t>(start) < before->size();
    units += startInside ? UnitsForBytes(ChangeBytes(before->size() + newRun.size()) + 64) : 1;
    // Summed in 64 bits and capped, as the undo manager takes the size as an int.
    size = static_cast<int>(std::min<int64_t>(units, INT32_MAX));
}

// Defined here because the header only declares FrameParameterSave, and destroying the unique_ptrs
// needs the full type.
DurationParameterChange::~DurationParameterChange() = default;

bool DurationParameterChange::undo() {
    std::vector<double> copied;
    const std::vector<double>* timing = track.HeldDurationParameters(false);
    if (timing == nullptr) {
        track.GetDurationParameters(copied, false);
        timing = &copied;
    }
    if (timing->size() == before->size()) return Apply(*before, 0, false, true);
    // The list no longer has its old length: put back only the run's own old values.
    std::vector<double> run;
    for (size_t i = 0; i < newRun.size(); ++i) {
        const int64_t at = int64_t{start} + static_cast<int64_t>(i);
        // Places the old list did not have are filled with 0.0: with 10 old values, a run of 4
        // from index 8 gets two old values and two zeros.
        run.push_back(at >= 0 && static_cast<size_t>(at) < before->size() ? (*before)[static_cast<size_t>(at)] : 0.0);
    }
    return Apply(run, start, false);
}

bool DurationParameterChange::Apply(const std::vector<double>& run, int64_t from, bool performing, bool restoring) {
    const ITrackAdjustments::EditBracket edit(track);
    // A run over the whole list is the list written, without a copy of the list it replaces.
    const std::vector<double>* held = track.HeldDurationParameters(false);
    const bool whole = held != nullptr && from == 0 && run.size() == held->size();
    std::vector<double> timing;
    if (!whole) {
        track.GetDurationParameters(timing, false);
        for (size_t i = 0; i < run.size(); ++i) {
            const int64_t at = from + static_cast<int64_t>(i);
            // Values that fall outside the list are dropped, so an edit never changes its length.
            if (at >= 0 && static_cast<size_t>(at) < timing.size()) timing[static_cast<size_t>(at)] = run[i];
        }
    }
    const std::vector<double>& written = whole ? run : timing;
    // The timing is written before the frame saves run, and a refused write leaves the curves
    // untouched.
    if (!(restoring ? track.RestoreDurationParameters(written) : track.SetDurationParametersFromTree(written)))
        return false;
    for (const auto& save : frameSaves)
        if (!(performing ? save->perform() : save->undo())) return false;
    return true;
}

FrameParameterChange::FrameParameterChange(ITrackAdjustments& trackToUse, int kindToUse,
                                           const std::vector<double>& values, int start)
    : track(trackToUse), kind(kindToUse) {
    const juce::Identifier name = SongTrackCurves::FrameName(kind);
    const std::vector<double>* store = track.GetCurveStores().Held(kind);
    // A store without values is given the song's length only when values arrive.
    if (store != nullptr && store->empty() &&
        std::any_of(values.begin(), values.end(), [](double v) { return v != SongTrackCurves::kNoUserValue; }))
        track.FitCurveStore(kind);
    if (store != nullptr && name.isValid() && start >= 0 && static_cast<size_t>(start) < store->size()) {
        // The run is cut at the end of the store: 10 values from index 95 of a store of 100 keep
        // the first 5. Both segments use this length, so undo covers exactly what perform wrote.
        const size_t m = std::min(store->size() - static_cast<size_t>(start), values.size());
        oldSegment = EncodeCurveSegment(name, *store, start, static_cast<int>(m));
        newSegment = EncodeCurveSegment(name, values, 0, static_cast<int>(m));
        // The new values were encoded from index 0 of their own list, so the segment is given the
        // run's real place in the store.
        if (newSegment.isValid()) newSegment.setProperty(ParameterTreeIds::Index, start, nullptr);
    }
    size = oldSegment.isValid() && newSegment.isValid()
               ? UnitsForBytes(64 + TreeBytes(oldSegment) + TreeBytes(newSegment))
               : 10;
}

bool FrameParameterChange::Apply(const juce::ValueTree& segment) {
    // With no segment pair there is nothing to write, and this counts as success.
    if (!oldSegment.isValid() || !newSegment.isValid()) return true;
    const ITrackAdjustments::EditBracket edit(track);
    CurveStores& stores = track.GetCurveStores();
    const std::vector<double>* store = stores.Held(kind);
    if (store == nullptr) return false;
    // The store can be empty again by the time of an undo or redo, so it is fitted before the
    // segment goes in.
    if (store->empty()) track.FitCurveStore(kind);
    stores.WriteSegment(kind, segment);
    return track.SendFrameParameterToEngine(kind);
}

}  // namespace cantelo
