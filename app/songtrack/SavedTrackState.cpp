/*
 * Builds and reads the parts of a saved track state as plain value trees, without an engine. The
 * writers make new trees or copies, which ReplaceChildOfType puts into the target. The readers
 * look in the config child and give no value when it is missing or of another kind, so the caller
 * can keep its present setting. No change here is recorded for undo.
 */
#include "app/songtrack/SavedTrackState.h"

#include "app/songedits/CurveStores.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songedits/TimingDifferences.h"
#include "app/songtrack/SongTrackTreeIds.h"

namespace cantelo {

namespace SavedTrackState {

namespace {

const juce::Identifier kDefaultNoteLanguage{"DefaultNoteLanguage"};

}  // namespace

// A copy is appended because a value tree can have just one parent, and the track's own tree must
// stay where it is. The new child goes to the end, so the order of children can change.
void ReplaceChildOfType(juce::ValueTree& target, const juce::ValueTree& child) {
    if (!child.isValid()) return;
    const juce::ValueTree existing = target.getChildWithName(child.getType());
    if (existing.isValid()) target.removeChild(existing, nullptr);
    target.appendChild(child.createCopy(), nullptr);
}

// The properties are removed from a copy; the track keeps its own, which the check of the voice's
// files needs.
juce::ValueTree SavedVoice(const juce::ValueTree& voiceInformation) {
    juce::ValueTree voice = voiceInformation.createCopy();
    for (const char* secret : {"VoiceHash", "VoiceLibFileName", "VoiceLibHash"})
        voice.removeProperty(juce::Identifier(secret), nullptr);
    return voice;
}

juce::ValueTree MakeParameterTree(double tuningShift, const std::vector<double>& defaultTimings,
                                  const std::vector<double>& currentTimings, const CurveStores& curves) {
    juce::ValueTree param(ParameterTreeIds::Parameter);
    param.setProperty(ParameterTreeIds::VocoderLogF0, tuningShift, nullptr);
    const juce::ValueTree timing = EncodeTimingDifferences(defaultTimings, currentTimings);
    // With current timings equal to the defaults there is nothing to store, and a reader finding
    // no timing child leaves the timing alone.
    if (timing.isValid() && timing.getNumChildren() > 0) param.appendChild(timing, nullptr);
    curves.AppendSavedForms(param);
    return param;
}

juce::ValueTree MakeConfig(const juce::String& freezeDigest, bool romajiMode, int64_t defaultNoteLanguage) {
    juce::ValueTree config(kConfigType);
    if (freezeDigest.isNotEmpty()) config.setProperty(SongTrackTreeIds::kSnapShot, freezeDigest, nullptr);
    config.setProperty(SongTrackTreeIds::kRomajiMode, romajiMode, nullptr);
    config.setProperty(kDefaultNoteLanguage, static_cast<int>(defaultNoteLanguage), nullptr);
    return config;
}

std::optional<bool> ReadRomajiMode(const juce::ValueTree& state) {
    const juce::var& mode = state.getChildWithName(kConfigType)[SongTrackTreeIds::kRomajiMode];
    // The kind is checked strictly: a number or text in this property counts as no value and is
    // not converted.
    if (!mode.isBool()) return std::nullopt;
    return static_cast<bool>(mode);
}

std::optional<int64_t> ReadDefaultNoteLanguage(const juce::ValueTree& state) {
    const juce::var& language = state.getChildWithName(kConfigType)[kDefaultNoteLanguage];
    // MakeConfig writes a 32-bit integer, but a 64-bit one is accepted too.
    if (!language.isInt() && !language.isInt64()) return std::nullopt;
    return static_cast<juce::int64>(language);
}

void CopyGlobalParameters(juce::ValueTree& globals, const juce::ValueTree& saved) {
    if (!saved.isValid() || !saved.hasType(SongTrackTreeIds::kGlobalParameters) || saved == globals ||
        !globals.isValid())
        return;
    // This makes the properties match exactly: one that the saved tree lacks is removed from the
    // track's tree. SetVoice later fills such gaps with the engine's value.
    globals.copyPropertiesFrom(saved, nullptr);
}

}  // namespace SavedTrackState

}  // namespace cantelo
