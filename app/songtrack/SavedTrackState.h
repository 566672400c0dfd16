#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace cantelo {

class CurveStores;

// The parts of a song track's saved state tree that need nothing of the engine: the
// children the track writes (each replacing the target's child of its type), the voice
// as a state keeps it, the parameter tree, and the track's config with what it holds.
namespace SavedTrackState {

inline const juce::Identifier kConfigType{"SignerConfig"};

// An invalid child leaves the target as it is.
void ReplaceChildOfType(juce::ValueTree& target, const juce::ValueTree& child);
// A copy of the voice's information without its files' digests and its library's name.
juce::ValueTree SavedVoice(const juce::ValueTree& voiceInformation);
// The pitch shift, the timing as differences from the analysed defaults (left out when
// there are none) and the curve stores' saved forms.
juce::ValueTree MakeParameterTree(double tuningShift, const std::vector<double>& defaultTimings,
                                  const std::vector<double>& currentTimings, const CurveStores& curves);
// The config: the frozen render's digest (none when empty), romaji mode and the default
// note language.
juce::ValueTree MakeConfig(const juce::String& freezeDigest, bool romajiMode, int64_t defaultNoteLanguage);
// What the config of a saved state holds, when it holds a value of the right kind.
std::optional<bool> ReadRomajiMode(const juce::ValueTree& state);
std::optional<int64_t> ReadDefaultNoteLanguage(const juce::ValueTree& state);
// A saved global-parameters tree's values go into the track's own tree (a tree of
// another type, or either tree missing, changes nothing).
void CopyGlobalParameters(juce::ValueTree& globals, const juce::ValueTree& saved);

}  // namespace SavedTrackState

}  // namespace cantelo
