/*
 * Fills the constant tables behind the global parameters and the engine curves. The first three
 * tables describe the same five parameters and are tied together by position, so a change of order
 * in one has to be made in all of them.
 */
#include "app/document/GlobalParameterTables.h"

namespace cantelo {

namespace {

// The braces fill the descriptor by position, so this order must follow the order of its fields.
GlobalParameterDescriptor Row(int kind, double minimum, double maximum, double interval, double defaultValue,
                              bool symmetricSkew, double skewFactor, const char* shortName, const char* property,
                              int colourId, const char* displayName) {
    return {kind,       minimum,      maximum,
            interval,   defaultValue, symmetricSkew,
            skewFactor, shortName,    juce::Identifier(property),
            colourId,   displayName};
}

}  // namespace

// NEEDS_TRANS only marks the text for translation and yields it unchanged, so the rows hold the
// untranslated names. Only the last row uses its own skew factor; the others take theirs from the
// default value.
const std::vector<GlobalParameterDescriptor> GlobalParameterDescriptors{
    Row(0, -1.0, 1.0, 0.0, 0.0, false, 1.0, "TUNE", "GlobalTune", 10, NEEDS_TRANS("Pitch Accuracy")),
    Row(1, 0.0, 10.0, 0.0, 1.0, false, 1.0, "VIA", "GlobalVibAmp", 11, NEEDS_TRANS("Vibrato Amplitude")),
    Row(2, 0.0, 2.0, 0.0, 1.0, false, 1.0, "VIF", "GlobalVibFrq", 12, NEEDS_TRANS("Vibrato Frequency")),
    Row(3, -1.0, 1.0, 0.05, 0.0, false, 1.0, "ALP", "GlobalAlpha", 13, NEEDS_TRANS("Age")),
    Row(4, -10.0, 10.0, 0.0, 0.0, true, 0.5, "HUS", "GlobalHusky", 14, NEEDS_TRANS("Husky")),
};

// Each number is the row of that property in the descriptor table.
const std::vector<std::pair<juce::Identifier, int>> GlobalParameterIndices{
    {juce::Identifier("GlobalTune"), 0},  {juce::Identifier("GlobalVibAmp"), 1}, {juce::Identifier("GlobalVibFrq"), 2},
    {juce::Identifier("GlobalAlpha"), 3}, {juce::Identifier("GlobalHusky"), 4},
};

const juce::StringArray GlobalParameterActionNames{
    "Global Tune", "Global Vibrato Amplitude", "Global Vibrato Frequency", "Global Alpha Details", "Global Huskiness"};

// The kind numbers are neither sorted nor contiguous, so a row's position says nothing about its
// kind.
const std::vector<CurveKind> CurveKinds{
    {7, juce::Identifier("C0"), juce::Identifier("C0CTick")},
    {8, juce::Identifier("LogF0"), juce::Identifier("LogF0CTick")},
    {9, juce::Identifier("VibAmp"), juce::Identifier("VibAmpCTick")},
    {10, juce::Identifier("VibFrq"), juce::Identifier("VibFrqCTick")},
    {6, juce::Identifier("Alpha"), juce::Identifier("AlphaCTick")},
    {12, juce::Identifier("Husky"), juce::Identifier("HuskyCTick")},
};

}  // namespace cantelo
