/*
 * Reports the software renderer's current transform when it is an offset alone or a uniform
 * whole-number scale with whole offsets, and nothing otherwise.
 */
#include "app/look/TargetPixelTransform.h"

#include "app/look/SoftwareRendererState.h"

#include <cmath>

namespace cantelo {

namespace {

bool IsWholePixelValue(float value) {
    return value == std::floor(value);
}

}  // namespace

std::optional<juce::AffineTransform> TargetPixelTransform(juce::Graphics& g) {
    const RendererSavedState* state = SoftwareRendererStateOf(g);
    if (state == nullptr) return std::nullopt;
    const auto& transform = state->transform;
    if (transform.isOnlyTranslated) return juce::AffineTransform::translation(transform.offset.toFloat());
    const juce::AffineTransform& t = transform.complexTransform;
    // The comparisons are exact: scale 2 with offset (10, 4) passes, while scale 1.5, a mirroring
    // -1 or an offset of 0.5 gives nullopt.
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 != t.mat11 || t.mat00 < 1.0f || !IsWholePixelValue(t.mat00) ||
        !IsWholePixelValue(t.mat02) || !IsWholePixelValue(t.mat12))
        return std::nullopt;
    return t;
}

}  // namespace cantelo
