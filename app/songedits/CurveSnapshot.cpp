/*
 * Copies a track's curves by value before a score edit and later puts them back through the undo
 * manager, one action per curve.
 */
#include "app/songedits/CurveSnapshot.h"

#include "app/songedits/AdjustmentChanges.h"
#include "app/songedits/CurveStores.h"
#include "app/songedits/ITrackAdjustments.h"

namespace cantelo {

CurveSnapshot TakeCurveSnapshot(ITrackAdjustments& track) {
    CurveSnapshot curves;
    // Held is used because Find would mark the store as written all over.
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i)
        if (const std::vector<double>* store = track.GetCurveStores().Held(cantelo::CurveKinds[i].kind))
            curves[i] = *store;
    return curves;
}

void PerformCurveSnapshot(ITrackAdjustments& track, juce::UndoManager& undoManager, const CurveSnapshot& curves) {
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i) {
        const int kind = cantelo::CurveKinds[i].kind;
        const std::vector<double>* store = track.GetCurveStores().Held(kind);
        if (store == nullptr) continue;
        std::vector<double> values = curves[i];
        // Without the padding, a shorter snapshot would say nothing about the steps behind its
        // end.
        if (values.size() < store->size()) values.resize(store->size(), SongTrackCurves::kNoUserValue);
        // The undo manager takes ownership of the action.
        undoManager.perform(new FrameParameterChange(track, kind, values, 0));
    }
}

}  // namespace cantelo
