/*
 * Checks that a song track's state survives being written to a value tree and read back.
 * MakeEditedTrack gives a track edits of several kinds, GetState writes them out, and Restore
 * feeds the tree to another track in a fixed order: score before voice, parameters once the score
 * has been synced to the engine, snapshot last. The tests then compare trees, engine state and
 * rendered samples, or follow a frozen render by its digest.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The library hash is set so that the first test can show a saved state leaves it out.
juce::ValueTree StateVoice() {
    juce::ValueTree voice = MakeVoice("State");
    voice.setProperty("VoiceLibHash", "0123456789abcdef0123456789abcdef", nullptr);
    return voice;
}

// An edited track: notes, a moved timing value, a curve, a global value and tuning.
void MakeEditedTrack(NWSingerWrapper& wrapper) {
    juce::MessageManager::getInstance();
    NoteTrack& notes = wrapper.GetScore().noteTrack;
    ASSERT_TRUE(notes.Add(JapaneseNote(480, 480, kSa), nullptr));
    ASSERT_TRUE(notes.Add(JapaneseNote(960, 480, kKu), nullptr));
    ASSERT_TRUE(wrapper.SetVoice(StateVoice()));
    ASSERT_TRUE(wrapper.SyncScoreToEngine());
    ASSERT_TRUE(wrapper.SetSampleRate(48000));
    std::vector<double> timing;
    wrapper.GetDurationParameters(timing, false);
    // The new value is the present one shifted by 0.02, so the timing is read only after the voice
    // and score are in place.
    ASSERT_TRUE(wrapper.ChangeDurationParameters({timing[6] + 0.02}, 6));
    ASSERT_TRUE(wrapper.ChangeFrameParameters(8, {0.1, 0.2, 0.3}, 50));
    wrapper.ChangeGlobalParameter(1, 0.75);
    // The first test finds this 0.05 again as VocoderLogF0.
    wrapper.ChangeTuningPitch(0.05);
}

// What a processor does when it restores its state into a new track.
void Restore(NWSingerWrapper& wrapper, juce::ValueTree state, const juce::ValueTree& voice) {
    wrapper.SetGlobalParameters(state.getChildWithName("GlobalParameters"));
    wrapper.RestoreRomajiMode(state);
    wrapper.LoadScoreFromState(state);
    ASSERT_TRUE(wrapper.SetVoice(voice));
    ASSERT_TRUE(wrapper.SyncScoreToEngine());
    // Parameters follow the voice because, without one, a tuning given this way does not take
    // effect at once.
    wrapper.SetParametersFromTree(state.getChildWithName("Parameter"));
    wrapper.RestoreSnapshot(state);
}

}  // namespace

TEST(StateTree, ChildrenFollowTheEditorsInAFixedOrderWithoutDigests) {
    TestTrack track;
    MakeEditedTrack(track.wrapper);
    juce::ValueTree state("StateInformation");
    state.appendChild(juce::ValueTree("SongEditor"), nullptr);
    // Song goes in ahead of VoiceInformation, so the order expected below cannot come from
    // appending alone.
    state.appendChild(juce::ValueTree("Song"), nullptr);
    state.appendChild(juce::ValueTree("VoiceInformation"), nullptr);
    track.wrapper.GetState(state, true);
    juce::StringArray types;
    for (const auto& child : state) types.add(child.getType().toString());
    EXPECT_EQ(types.joinIntoString(" "), "SongEditor VoiceInformation GlobalParameters Song Parameter SignerConfig");

    const juce::ValueTree voice = state.getChildWithName("VoiceInformation");
    EXPECT_FALSE(voice.hasProperty("VoiceHash"));
    EXPECT_FALSE(voice.hasProperty("VoiceLibHash"));
    EXPECT_FALSE(voice.hasProperty("VoiceLibFileName"));
    EXPECT_EQ(voice["CharacterName"].toString(), "State");
    const juce::ValueTree config = state.getChildWithName("SignerConfig");
    EXPECT_FALSE(config.hasProperty("SnapShot"));  // not frozen
    // Checks the stored type and not just the value: an int or a string would fail here.
    EXPECT_TRUE(config["RomajiMode"].isBool());
    const juce::ValueTree param = state.getChildWithName("Parameter");
    EXPECT_DOUBLE_EQ(static_cast<double>(param["VocoderLogF0"]), 0.05);
    EXPECT_TRUE(param.getChildWithName("Timing").isValid());
    // One curve was edited, so one has a child here and the untouched C0CTick has none.
    EXPECT_TRUE(param.getChildWithName("LogF0CTick").isValid());
    EXPECT_FALSE(param.getChildWithName("C0CTick").isValid());
}

TEST(StateTree, AStateReadIntoANewTrackGivesTheSameTreeAndTheSameRender) {
    TestTrack original;
    MakeEditedTrack(original.wrapper);
    juce::ValueTree state("StateInformation");
    original.wrapper.GetState(state, true);

    // Through the binary stream the processor stores.
    juce::MemoryOutputStream bytes;
    // The binary form keeps each property's type, where XML would give back text.
    state.writeToStream(bytes);
    const juce::ValueTree read = juce::ValueTree::readFromData(bytes.getData(), bytes.getDataSize());

    TestTrack restored;
    juce::MessageManager::getInstance();
    restored.wrapper.SetSampleRate(48000);
    Restore(restored.wrapper, read, StateVoice());
    ASSERT_TRUE(restored.wrapper.SetSampleRate(48000));
    juce::ValueTree again("StateInformation");
    restored.wrapper.GetState(again, true);
    EXPECT_TRUE(IdenticalTrees(state, again)) << state.toXmlString() << again.toXmlString();
    // Equal trees could still hide a value that never reached the engine, so its state is compared
    // as well.
    EXPECT_EQ(original.engine->state, restored.engine->state);

    std::vector<double> a, b;
    ASSERT_EQ(original.wrapper.RenderBlock(0, 60000, 48000.0, false, a, nullptr), 0);
    ASSERT_EQ(restored.wrapper.RenderBlock(0, 60000, 48000.0, false, b, nullptr), 0);
    // Two empty renders would compare equal, so the first must hold samples.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

// No voice is set here, so the 0.25 is held back and the tuning still reads 0.
TEST(StateTree, ParametersGivenBeforeAVoiceWaitForIt) {
    TestTrack track;
    juce::ValueTree param("Parameter");
    param.setProperty("VocoderLogF0", 0.25, nullptr);
    track.wrapper.SetParametersFromTree(param);
    EXPECT_DOUBLE_EQ(track.wrapper.GetTuningPitch(), 0.0);
}

TEST(StateTree, AFrozenTrackSavesItsDigestAndARestoreFindsTheFileByContent) {
    TestTrack track;
    MakeEditedTrack(track.wrapper);
    ASSERT_TRUE(track.wrapper.Freeze());
    // Freeze only starts the work; the frozen state is reached while messages are pumped.
    ASSERT_TRUE(PumpMessagesUntil([&] { return track.wrapper.GetFreezeState() == FreezeState::kFrozen; }));
    juce::ValueTree state("StateInformation");
    track.wrapper.GetStateWithSnapshot(state);
    const juce::String digest = state.getChildWithName("SignerConfig")["SnapShot"].toString();
    EXPECT_EQ(digest.length(), 32);
    juce::ValueTree withoutSnapshot("StateInformation");
    // The same frozen track saved with false leaves the digest out, so a caller chooses whether
    // the state refers to the render.
    track.wrapper.GetState(withoutSnapshot, false);
    EXPECT_FALSE(withoutSnapshot.getChildWithName("SignerConfig").hasProperty("SnapShot"));

    // The file under another name is still found.
    const juce::File frozen(track.wrapper.GetFreezeFilePath());
    const juce::File renamed = frozen.getSiblingFile("[SAVED]" + frozen.getFileName());
    ASSERT_TRUE(frozen.copyFileTo(renamed));
    TestTrack other;
    // The deep copy keeps this restore from touching state, which is copied again for the third
    // track.
    Restore(other.wrapper, state.createCopy(), StateVoice());
    EXPECT_EQ(other.wrapper.GetFreezeState(), FreezeState::kFrozen);
    EXPECT_EQ(other.wrapper.GetFreezeDigest(), digest);
    EXPECT_FALSE(other.wrapper.IsFreezeOutdated());

    // A render that is gone: the reference is dropped and the track plays unfrozen.
    TestTrack third;
    juce::ValueTree stale = state.createCopy();
    // Has the 32 characters of a real digest but matches no render.
    stale.getChildWithName("SignerConfig").setProperty("SnapShot", "ffffffffffffffffffffffffffffffff", nullptr);
    Restore(third.wrapper, stale, StateVoice());
    EXPECT_EQ(third.wrapper.GetFreezeState(), FreezeState::kNotFrozen);
    // Reads the caller's own tree: the property was removed through the handle Restore was given.
    EXPECT_FALSE(stale.getChildWithName("SignerConfig").hasProperty("SnapShot"));
    other.wrapper.Unfreeze();
    track.wrapper.Unfreeze();
}

}  // namespace cantelo
