#include "app/songedits/CurveStores.h"

#include <algorithm>
#include <cstddef>

#include "app/document/GlobalParameterTables.h"
#include "app/songedits/CurveGrid.h"
#include "app/songedits/CurveSegments.h"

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
        const juce::ValueTree segment = EncodeCurveSegment(::CurveKinds[i].controlPointId, stores[i], 0, -1);
        if (segment.isValid() && segment.getNumChildren() > 0) param.appendChild(segment, nullptr);
    }
}

void CurveStores::LoadSavedForms(const juce::ValueTree& param, const TempoTrack& tempo) {
    for (size_t i = 0; i < SongTrackCurves::kCount; ++i) {
        std::vector<double>& store = stores[i];
        store.clear();
        const juce::ValueTree grid = param.getChildWithName(::CurveKinds[i].controlPointId);
        const juce::ValueTree frameForm = param.getChildWithName(::CurveKinds[i].valueId);
        if (grid.isValid()) {
            DecodeCurveSegment(grid, store);
        } else if (frameForm.isValid()) {
            std::vector<double> frames;
            DecodeCurveSegment(frameForm, frames);
            std::vector<double> values;
            int first = 0;
            FramesToCurveGrid(tempo, frames, 0, values, first, -1);
            if (first < 0 || values.empty()) continue;
            store.assign(static_cast<size_t>(first), kNoUserValue);
            store.insert(store.end(), values.begin(), values.end());
        }
    }
}
