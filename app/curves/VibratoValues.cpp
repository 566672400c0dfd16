/*
 * Turns vibrato values into the short texts shown for a frame. The cached analysed value is the
 * reference and the user's value is set against it; the display mode chooses the value, the
 * difference, both or nothing.
 */
#include "app/curves/VibratoValues.h"

#include "app/curves/CurveValues.h"
#include "app/songtrack/IFrameParameter.h"

namespace cantelo {

namespace vibrato {

juce::String GetVibratoUnit(int kind) {
    return kind == kAmplitude ? "Cent" : "Hz";
}

juce::String FormatVibratoNumber(double value, int kind, int displayMode) {
    if (displayMode == 0) return {};
    return juce::String(value, 2) + GetVibratoUnit(kind);
}

// With reference 100 and value 120.5 as amplitude, mode 1 gives "120.50Cent", mode 2
// "(+20.50)120.50Cent" and mode 3 "+20.50Cent". If only one of the two is valid, that one is shown
// alone, except that mode 3 reports a zero difference when the user's value is absent.
juce::String FormatVibratoValue(double reference, double value, int kind, int displayMode) {
    const bool referenceValid = curvevalue::IsValid(reference), valueValid = curvevalue::IsValid(value);
    if (!referenceValid && !valueValid) return {};
    if (!referenceValid) return FormatVibratoNumber(value, kind, displayMode);
    if (!valueValid)
        return displayMode == 3 ? "+0.00" + GetVibratoUnit(kind) : FormatVibratoNumber(reference, kind, displayMode);
    const double difference = value - reference;
    // Only the plus has to be added; a negative number brings its own sign.
    const juce::String signedDifference = (value > reference ? "+" : "") + juce::String(difference, 2);
    switch (displayMode) {
        case 1: return juce::String(value, 2) + GetVibratoUnit(kind);
        case 2: return "(" + signedDifference + ")" + juce::String(value, 2) + GetVibratoUnit(kind);
        case 3: return signedDifference + GetVibratoUnit(kind);
        default: return {};
    }
}

juce::String GetVibratoValueText(IFrameParameter& frameParameter, const std::vector<double>& cache, int kind,
                                 int frame, int displayMode, bool loading) {
    // Frames outside the cache give an empty text, so callers may pass any frame number.
    if (frame < 0 || frame >= static_cast<int>(cache.size())) return {};
    const double cached = cache[static_cast<size_t>(frame)];
    if (cached == curvevalue::NotLoadedValue)
        return loading && displayMode != 0 ? TRANS("Loading...") : juce::String();
    return FormatVibratoValue(cached, frameParameter.GetFrameParameterAt(kind, false, frame), kind, displayMode);
}

}  // namespace vibrato

}  // namespace cantelo
