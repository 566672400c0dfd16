/*
 * Checks the helpers that turn a track's settings into a saved tree and read them back. They are
 * called directly on small hand-made trees, with no track or engine involved. The tests pin down
 * what a saved state contains and in which order, and that a wrong type, a wrong kind of value or
 * an invalid tree is passed over instead of being converted.
 */
#include <gtest/gtest.h>

#include "app/songedits/CurveStores.h"
#include "app/songedits/ParameterTreeIds.h"
#include "app/songtrack/SavedTrackState.h"

namespace cantelo {

using namespace SavedTrackState;

namespace {

// Takes raw vars rather than a bool and an integer, so a test can put values of the wrong kind
// into the config.
juce::ValueTree StateWithConfig(const juce::var& romajiMode, const juce::var& language) {
    juce::ValueTree state("State");
    juce::ValueTree config(kConfigType);
    config.setProperty("RomajiMode", romajiMode, nullptr);
    config.setProperty("DefaultNoteLanguage", language, nullptr);
    state.appendChild(config, nullptr);
    return state;
}

}  // namespace

TEST(SavedTrackState, AChildReplacesTheOneOfItsTypeAndAnInvalidOneChangesNothing) {
    juce::ValueTree target("State");
    target.appendChild(juce::ValueTree("Song"), nullptr);
    target.appendChild(juce::ValueTree("Parameter"), nullptr);
    juce::ValueTree song("Song");
    song.setProperty("Name", "new", nullptr);
    ReplaceChildOfType(target, song);
    ReplaceChildOfType(target, juce::ValueTree());
    ASSERT_EQ(target.getNumChildren(), 2);
    // The old Song is removed and the new one appended, so Parameter moves from index 1 to 0 and
    // Song ends up last.
    EXPECT_TRUE(target.getChild(0).hasType("Parameter"));
    EXPECT_EQ(target.getChild(1)["Name"], "new");
    // A copy: the saved state does not follow the track's own tree.
    song.setProperty("Name", "changed", nullptr);
    EXPECT_EQ(target.getChild(1)["Name"], "new");
}

TEST(SavedTrackState, TheSavedVoiceLeavesOutItsFilesDigestsAndLeavesTheTracksAsItIs) {
    juce::ValueTree voice("VoiceInformation");
    for (const char* name : {"CharacterName", "VoiceHash", "VoiceLibFileName", "VoiceLibHash", "VoiceFileName"})
        voice.setProperty(name, juce::String(name) + " value", nullptr);
    const juce::ValueTree saved = SavedVoice(voice);
    EXPECT_EQ(saved.getNumProperties(), 2);
    EXPECT_EQ(saved["CharacterName"], "CharacterName value");
    EXPECT_EQ(saved["VoiceFileName"], "VoiceFileName value");
    // Had the properties been removed from the tree passed in, fewer than five would be left here.
    EXPECT_EQ(voice.getNumProperties(), 5);
}

TEST(SavedTrackState, TheParameterTreeHoldsTheTimingOnlyWhereItDiffersFromTheDefaults) {
    const CurveStores curves;
    const std::vector<double> defaults{0.0, 0.1, 0.2, 0.3, 0.4};
    // Equal timing writes no Timing child, and neither do two empty lists; below, one value moved
    // from 0.2 to 0.25 is enough to write it.
    const juce::ValueTree same = MakeParameterTree(0.25, defaults, defaults, curves);
    EXPECT_TRUE(same.hasType(ParameterTreeIds::Parameter));
    EXPECT_EQ(static_cast<double>(same[ParameterTreeIds::VocoderLogF0]), 0.25);
    EXPECT_FALSE(same.getChildWithName(ParameterTreeIds::Timing).isValid());
    EXPECT_FALSE(MakeParameterTree(0.0, {}, {}, curves).getChildWithName(ParameterTreeIds::Timing).isValid());

    std::vector<double> moved = defaults;
    moved[2] = 0.25;
    const juce::ValueTree differs = MakeParameterTree(0.0, defaults, moved, curves);
    EXPECT_TRUE(differs.getChildWithName(ParameterTreeIds::Timing).isValid());
}

TEST(SavedTrackState, TheConfigKeepsItsOrderAndReadsBackOnlyValuesOfTheirKind) {
    const juce::ValueTree frozen = MakeConfig("0123456789abcdef0123456789abcdef", true, 5);
    ASSERT_TRUE(frozen.hasType(kConfigType));
    ASSERT_EQ(frozen.getNumProperties(), 3);
    EXPECT_EQ(frozen.getPropertyName(0).toString(), "SnapShot");
    EXPECT_EQ(frozen.getPropertyName(1).toString(), "RomajiMode");
    EXPECT_EQ(frozen.getPropertyName(2).toString(), "DefaultNoteLanguage");
    // With no snapshot given, the property is left out rather than written blank.
    EXPECT_FALSE(MakeConfig({}, false, 1).hasProperty("SnapShot"));

    juce::ValueTree state("State");
    state.appendChild(frozen, nullptr);
    EXPECT_EQ(ReadRomajiMode(state), std::optional<bool>(true));
    EXPECT_EQ(ReadDefaultNoteLanguage(state), std::optional<int64_t>(5));
    // A state without a config child gives nullopt, so a caller can tell a missing setting from
    // false or 0.
    EXPECT_EQ(ReadRomajiMode(juce::ValueTree("State")), std::nullopt);
    EXPECT_EQ(ReadDefaultNoteLanguage(juce::ValueTree("State")), std::nullopt);

    // The string "true" and the double 2.0 could both be converted, but the readers go by the
    // stored kind and return nullopt.
    const juce::ValueTree wrongKinds = StateWithConfig("true", 2.0);
    EXPECT_EQ(ReadRomajiMode(wrongKinds), std::nullopt);
    EXPECT_EQ(ReadDefaultNoteLanguage(wrongKinds), std::nullopt);
    // 1 << 40 does not fit in 32 bits, so the value must stay 64-bit all the way through the tree.
    EXPECT_EQ(ReadDefaultNoteLanguage(StateWithConfig(false, juce::int64(1) << 40)),
              std::optional<int64_t>(juce::int64(1) << 40));
}

TEST(SavedTrackState, SavedGlobalParametersGoIntoTheTracksTreeOnlyFromATreeOfTheirType) {
    juce::ValueTree globals("GlobalParameters");
    globals.setProperty("Tune", 0.0, nullptr);
    juce::ValueTree saved("GlobalParameters");
    saved.setProperty("Tune", 1.5, nullptr);
    juce::ValueTree other("Other");
    other.setProperty("Tune", 9.0, nullptr);
    // The type decides: the 9.0 in Other leaves Tune at 0.0, while the tree of the same type sets
    // 1.5.
    CopyGlobalParameters(globals, other);
    EXPECT_EQ(static_cast<double>(globals["Tune"]), 0.0);
    CopyGlobalParameters(globals, saved);
    EXPECT_EQ(static_cast<double>(globals["Tune"]), 1.5);
    // An invalid destination stays invalid; no tree is made for it.
    juce::ValueTree missing;
    CopyGlobalParameters(missing, saved);
    EXPECT_FALSE(missing.isValid());
}

}  // namespace cantelo
