/*
 * Looks up curve kinds in the CurveKinds table; both name lookups go through IndexOfKind and give
 * a null Identifier where it finds nothing.
 */
#include "app/songedits/SongTrackCurves.h"

namespace cantelo {

namespace SongTrackCurves {

int IndexOfKind(int kind) {
    // Bounded by kCount too, so that a found index fits the arrays of that size.
    for (size_t i = 0; i < cantelo::CurveKinds.size() && i < kCount; ++i)
        if (cantelo::CurveKinds[i].kind == kind) return static_cast<int>(i);
    return -1;
}

juce::Identifier FrameName(int kind) {
    const int index = IndexOfKind(kind);
    return index < 0 ? juce::Identifier() : cantelo::CurveKinds[static_cast<size_t>(index)].valueId;
}

juce::Identifier GridName(int kind) {
    const int index = IndexOfKind(kind);
    return index < 0 ? juce::Identifier() : cantelo::CurveKinds[static_cast<size_t>(index)].controlPointId;
}

}  // namespace SongTrackCurves

}  // namespace cantelo
