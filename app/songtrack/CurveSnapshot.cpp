/*
 * Copies a wrapper's curve stores and writes such a copy back as undoable changes. Both loops
 * follow the order of CurveKinds, so slot i means the same kind in each.
 */
#include "app/songtrack/CurveSnapshot.h"

#include "app/songtrack/NWSingerWrapper.h"
#include "app/songtrack/SongTrackActions.h"

CurveSnapshot TakeCurveSnapshot(NWSingerWrapper& wrapper) {
    CurveSnapshot curves;
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i)
        if (const std::vector<double>* store = wrapper.GetCurveStore(::CurveKinds[i].kind)) curves[i] = *store;
    return curves;
}

void PerformCurveSnapshot(NWSingerWrapper& wrapper, juce::UndoManager& undoManager, const CurveSnapshot& curves) {
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i) {
        const int kind = ::CurveKinds[i].kind;
        const std::vector<double>* store = wrapper.GetCurveStore(kind);
        if (store == nullptr) continue;
        std::vector<double> values = curves[i];
        // Padding a shorter copy with kNoUserValue makes the change cover the store's tail too,
        // where newer values would otherwise remain.
        if (values.size() < store->size()) values.resize(store->size(), SongTrackCurves::kNoUserValue);
        undoManager.perform(new FrameParameterChange(wrapper, kind, values, 0));
    }
}
