/*
 * Drives a singing track through its wrapper: loading a voice, syncing the score, asking for
 * lengths, changing global values, and freezing. A TestTrack pairs the wrapper with an engine
 * whose state records what it was given, so a test can compare the wrapper's answer with what
 * reached the engine. Without a voice a sync refuses; with one it turns the lyrics into phonemes
 * and labels, from which the lengths follow. Config and the freeze folder outlast a single test,
 * so the tests that change them clear up at their end.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/common/Config.h"
#include "app/common/ScoreIds.h"
#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/FileDigest.h"
#include "app/songtrack/FreezeFileRegistry.h"
#include "app/songtrack/NWAnalyzerResourcePool.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// Two notes back to back that end at clock 1440. Nothing is synced here; a test does that itself,
// after setting a voice if it needs one.
void AddNotes(NWSingerWrapper& wrapper) {
    NoteTrack& notes = wrapper.GetScore().noteTrack;
    ASSERT_TRUE(notes.Add(JapaneseNote(480, 480, kSa), nullptr));
    ASSERT_TRUE(notes.Add(JapaneseNote(960, 480, kKu), nullptr));
}

struct CountingLanguageListener : NWSingerWrapper::DefaultNoteLanguageListener {
    void DefaultNoteLanguageChanged() override { ++calls; }
    int calls = 0;
};

// Keeps the character names in the order the voices came, but only the latest style list, from
// whichever callback ran last.
struct RecordingVoiceListener : NWSingerWrapper::VoiceListener {
    void VoiceChanged(juce::ValueTree information, juce::ValueTree emotions) override {
        voices.add(information["CharacterName"].toString());
        lastEmotions = emotions;
    }
    void EmotionListChanged(juce::ValueTree emotions) override { lastEmotions = emotions; }
    juce::StringArray voices;
    juce::ValueTree lastEmotions;
};

// A track frozen with the file (a WAV in the freeze folder), as restoring a saved state
// that names its render makes it.
class FrozenTrack : public NWSingerWrapper {
public:
    // The wrapper takes ownership of the engine, and no pointer to it is kept here.
    FrozenTrack() : NWSingerWrapper(false, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()) {}
    void MarkFrozen(const juce::File& file) {
        // The file is overwritten before its digest is taken, so the state names the contents that
        // the track will find.
        ASSERT_TRUE(WriteWav(file, std::vector<float>(64, 0.25f)));
        juce::ValueTree state("State");
        juce::ValueTree config("SignerConfig");
        config.setProperty("SnapShot", FileDigest(file), nullptr);
        state.appendChild(config, nullptr);
        // Restoring a state that carries the digest is what freezes the track; nothing is rendered
        // here.
        RestoreSnapshot(state);
        ASSERT_EQ(GetFreezeState(), FreezeState::kFrozen);
    }
};

}  // namespace

TEST(NWSingerWrapper, EditsGoToTheGivenUndoManagerOrTheTracksOwn) {
    juce::UndoManager shared;
    TestTrack withShared(&shared);
    EXPECT_EQ(&withShared.wrapper.GetUndoManager(), &shared);
    TestTrack alone;
    EXPECT_NE(&alone.wrapper.GetUndoManager(), &shared);

    // An empty change is enough: beginning and ending it with no edit between still leaves a step,
    // and only in the manager this track was given.
    auto buffer = withShared.wrapper.BeginScoreChange();
    withShared.wrapper.EndScoreChange(buffer);
    EXPECT_TRUE(shared.canUndo());
    EXPECT_FALSE(alone.wrapper.GetUndoManager().canUndo());
}

TEST(NWSingerWrapper, DefaultNoteLanguageFollowsTheDisplayLanguage) {
    const struct {
        const char* display;
        int64_t expected;
    } cases[] = {{"zh_CN", 3}, {"ja_JP", 1}, {"ko_KR", 5}, {"es_ES", 2}};
    for (const auto& c : cases) {
        // The language is set before the track is built, so the track meets it at construction,
        // and a new track for each case has had no language chosen by hand.
        Config::GetInstance().SetDisplayLanguage(c.display);
        TestTrack track;
        EXPECT_EQ(track.wrapper.GetDefaultNoteLanguage(), c.expected) << c.display;
    }
    // Config is one object for the whole process, so without this call the es_ES of the last case
    // would still be set for later tests.
    Config::GetInstance().SetDisplayLanguage("");
}

TEST(NWSingerWrapper, DefaultNoteLanguageListenersHearOnlyChanges) {
    TestTrack track;
    CountingLanguageListener listener;
    track.wrapper.defaultNoteLanguageListeners.add(&listener);
    const int64_t current = track.wrapper.GetDefaultNoteLanguage();
    track.wrapper.SetDefaultNoteLanguage(current);
    EXPECT_EQ(listener.calls, 0);
    // Takes 4 unless the track already has it, so the new value differs from the current one
    // whatever the default is.
    track.wrapper.SetDefaultNoteLanguage(current == 4 ? 5 : 4);
    EXPECT_EQ(listener.calls, 1);
    // The listener is declared after the track and is destroyed before it, so it is taken out
    // first; otherwise the track would keep a pointer to a dead object.
    track.wrapper.defaultNoteLanguageListeners.remove(&listener);
}

TEST(NWSingerWrapper, WithoutAVoiceNothingIsAnalysed) {
    TestTrack track;
    AddNotes(track.wrapper);
    // Notes alone are not enough: the sync returns false, writes no phonemes into them, and the
    // lengths stay zero although the score has an end.
    EXPECT_FALSE(track.wrapper.SyncScoreToEngine());
    EXPECT_FALSE(track.wrapper.GetScore().noteTrack.tree.getChild(0).hasProperty(ScoreIds::Phoneme));
    EXPECT_EQ(track.wrapper.GetLengthInSamples(), 0u);
    EXPECT_EQ(track.wrapper.GetLengthInSeconds(), 0.0);
    EXPECT_EQ(track.wrapper.GetFrameCount(), 0);
    EXPECT_FALSE(track.wrapper.IsEditable());
    EXPECT_EQ(track.wrapper.SetGlobalParameterToEngine(5, 1.0), 5);
}

TEST(NWSingerWrapper, SyncWritesAnalysedAndDefaultPhonemesAndTheLengthFollows) {
    TestTrack track;
    AddNotes(track.wrapper);
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("Sync")));
    EXPECT_TRUE(track.wrapper.IsEditable());
    ASSERT_TRUE(track.wrapper.SyncScoreToEngine());
    EXPECT_EQ(PhonemesOf(track.wrapper, 0), "s,a");
    EXPECT_EQ(PhonemesOf(track.wrapper, 1), "k,u");
    EXPECT_EQ(track.wrapper.GetScore().noteTrack.tree.getChild(1)[ScoreIds::DefaultPhoneme].toString(), "k,u");
    std::vector<std::string> labels;
    track.wrapper.GetDurationLabels(labels);
    // Two phonemes for each note and a pause at either end make six labels.
    EXPECT_EQ(labels, (std::vector<std::string>{"pau", "s", "a", "k", "u", "pau"}));

    // Notes end at 0.75 s at 120 bpm; the stand-in adds half a second of silence.
    EXPECT_DOUBLE_EQ(track.wrapper.GetLengthInSeconds(), 1.25);
    // 1.25 s at 48000 samples a second is 60000 samples. At 120 bpm with 480 clocks to the beat a
    // second has 960 clocks, which gives 2400, and a frame covers 10 of them.
    EXPECT_EQ(track.wrapper.GetLengthInSamples(), 60000u);
    EXPECT_EQ(track.wrapper.GetLengthInClocks(), 2400);
    EXPECT_EQ(track.wrapper.GetFrameCount(), 240);
    // The end of the score leaves out the added silence.
    EXPECT_DOUBLE_EQ(track.wrapper.GetScoreEndSeconds(), 0.75);

    // This note ends at clock 2400, or 1.25 s, and the half second of silence brings the length to
    // 1.75 s.
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(1440, 960, kSa), nullptr));
    ASSERT_TRUE(track.wrapper.SyncScoreToEngine());
    // A sync makes the analysed length out of date, yet asking for the length afterwards must give
    // the new one, not the 1.25 s from before.
    EXPECT_FALSE(track.wrapper.IsAnalysedLengthKnown());
    EXPECT_DOUBLE_EQ(track.wrapper.GetLengthInSeconds(), 1.75);
}

TEST(NWSingerWrapper, SampleRateGoesToTheEngineInsideTheEditBracket) {
    TestTrack track;
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("Rate")));
    int begins = 0, ends = 0;
    // The callbacks are set after the voice, so that loading it is not counted.
    track.wrapper.onBeginEdit = [&] { ++begins; };
    track.wrapper.onEndEdit = [&] { ++ends; };
    EXPECT_TRUE(track.wrapper.SetSampleRate(44100));
    EXPECT_EQ(track.engine->state.rate, 44100u);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

TEST(NWSingerWrapper, VoicesAreRefusedUnlessTheirFilesAreInTheVoicesFolder) {
    // Apart from the invalid one, each tree begins as a voice that loads, as the plain case shows,
    // and has one property changed, so a refusal can be put down to that property.
    juce::ValueTree needsNewer = MakeVoice("Newer");
    needsNewer.setProperty("ActiveAfterThisVersion", "1.20", nullptr);
    juce::ValueTree thisVersion = MakeVoice("ThisVersion");
    thisVersion.setProperty("ActiveAfterThisVersion", "1.19.2.0", nullptr);
    juce::ValueTree missing = MakeVoice("Missing");
    missing.setProperty("VoiceFileName", "Other.nvv", nullptr);
    juce::ValueTree outside = MakeVoice("Outside");
    // The version is a folder name in the path of the voice file, between the character and the
    // file name, so two dots would climb out of the character's folder.
    outside.setProperty("VoiceVersion", "..", nullptr);
    juce::ValueTree missingLibrary = MakeVoice("Library");
    missingLibrary.setProperty("VoiceLibFileName", "Library.lib", nullptr);
    const struct {
        const char* what;
        juce::ValueTree information;
        bool loads;
    } cases[] = {
        {"needs a newer program", needsNewer, false},
        {"this program's version", thisVersion, true},
        {"no such file", missing, false},
        {"a version that leaves the folder", outside, false},
        {"missing library file", missingLibrary, false},
        {"invalid tree", juce::ValueTree(), false},
        {"plain", MakeVoice("Plain"), true},
    };
    // Holding the shared map keeps it alive between the cases, when no track is open.
    juce::SharedResourcePointer<AllSelectedVoicesMap> selected;
    for (const auto& c : cases) {
        TestTrack track;
        EXPECT_EQ(track.wrapper.SetVoice(c.information), c.loads) << c.what;
        // A refused voice leaves nothing behind: no information in the track, and no entry under
        // its id among the selected voices.
        EXPECT_EQ(track.wrapper.GetVoiceInformation().isValid(), c.loads) << c.what;
        EXPECT_EQ(selected->GetAll().count(track.wrapper.GetTrackId()), c.loads ? 1u : 0u) << c.what;
    }
}

TEST(NWSingerWrapper, TracksWithTheSameVoiceShareItsLoadAndItsAnalyser) {
    // Held for the whole test, so that the pool outlives both tracks and can still be asked at the
    // end.
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool> voices;
    const juce::ValueTree information = MakeVoice("Shared");
    const juce::String key = "Shared/1.0.0/Shared.nvv";
    // The counter runs on through the process, so only the difference says how often this voice
    // was loaded.
    const int loadsBefore = StandInVoiceLoads();
    {
        auto first = std::make_unique<TestTrack>();
        TestTrack second;
        ASSERT_TRUE(first->wrapper.SetVoice(information));
        ASSERT_TRUE(second.wrapper.SetVoice(information));
        EXPECT_EQ(StandInVoiceLoads() - loadsBefore, 1);
        // Purging after the first track has gone must keep the voice, because the second still
        // sings with it. Only when both are gone may a purge drop it.
        first.reset();
        voices->PurgeUnused();
        EXPECT_TRUE(voices->Contains(key));
        EXPECT_TRUE(second.wrapper.IsEditable());
    }
    voices->PurgeUnused();
    EXPECT_FALSE(voices->Contains(key));
}

TEST(NWSingerWrapper, StyleMixIsNormalisedAndLabelled) {
    const struct {
        const char* what;
        std::vector<juce::var> ratios;  // void: no Ratio
        std::vector<double> expected;
    } cases[] = {
        {"sum 4", {2.0, 2.0}, {0.5, 0.5}},
        {"all zero", {0.0, 0.0}, {1.0, 0.0}},
        {"missing ratio", {juce::var(), 0.5}, {0.0, 1.0}},
    };
    // Each ratio is divided by the sum: 2 of 4 gives 0.5. A missing ratio counts as 0, so 0.5 of
    // 0.5 gives the second style 1. A sum of zero cannot be divided by, and the first style then
    // takes the whole weight.
    for (const auto& c : cases) {
        juce::ValueTree information = MakeVoice("Styles");
        juce::ValueTree emotions("EmotionList");
        for (const auto& ratio : c.ratios) {
            juce::ValueTree emotion("Emotion");
            if (!ratio.isVoid()) emotion.setProperty("Ratio", ratio, nullptr);
            emotions.appendChild(emotion, nullptr);
        }
        information.appendChild(emotions, nullptr);
        TestTrack track;
        ASSERT_TRUE(track.wrapper.SetVoice(information)) << c.what;
        const juce::ValueTree stored = track.wrapper.GetEmotionList();
        ASSERT_EQ(stored.getNumChildren(), 2) << c.what;
        for (int i = 0; i < 2; ++i) {
            EXPECT_DOUBLE_EQ(static_cast<double>(stored.getChild(i)["Ratio"]), c.expected[static_cast<size_t>(i)]);
            EXPECT_EQ(stored.getChild(i)["Label"].toString(), "Style" + juce::String(i + 1));
        }
        // The engine has to receive the normalised ratios, not those written in the voice's tree.
        EXPECT_EQ(track.engine->state.ratios, c.expected) << c.what;
    }

    TestTrack track;
    RecordingVoiceListener listener;
    track.wrapper.voiceListeners.add(&listener);
    // No style list is added to this tree, and the listener still gets one with two labelled
    // styles.
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("NoStyles")));
    EXPECT_EQ(listener.voices, juce::StringArray("NoStyles"));
    ASSERT_EQ(listener.lastEmotions.getNumChildren(), 2);
    EXPECT_EQ(listener.lastEmotions.getChild(1)["Label"].toString(), "Style2");
    track.wrapper.voiceListeners.remove(&listener);
}

TEST(NWSingerWrapper, GlobalValuesSurviveAVoiceChange) {
    TestTrack track;
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("First")));
    EXPECT_DOUBLE_EQ(static_cast<double>(track.wrapper.GetGlobalParameters()["GlobalVibAmp"]), 1.0);
    track.wrapper.GetGlobalParameters().setProperty("GlobalTune", 0.25, nullptr);
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("Second")));
    // GlobalTune is value 0 in the engine. It was changed only in the track's tree, and setting
    // the second voice has to carry it from there to the engine.
    EXPECT_DOUBLE_EQ(track.engine->state.globals[0], 0.25);
    EXPECT_DOUBLE_EQ(track.wrapper.GetGlobalParameter(0), 0.25);
    EXPECT_DOUBLE_EQ(track.wrapper.GetGlobalParameter(9), 0.0);
}

TEST(NWSingerWrapper, SpecialSymbolMarksInLyricsBecomeNoteProperties) {
    TestTrack track;
    juce::ValueTree information = MakeVoice("Symbols");
    juce::ValueTree symbols("SpecialSymbol");
    juce::Array<juce::var> marks;
    marks.add("!");
    marks.add("?");
    // The same name serves twice: here it lists the marks, and on a note it becomes the flag that
    // says one of them was found.
    symbols.setProperty("SpecialSymbolHeadFall", marks, nullptr);
    information.appendChild(symbols, nullptr);
    ASSERT_TRUE(track.wrapper.SetVoice(information));
    // The lyric ends in the second mark of the list, so looking for the first one alone would miss
    // it.
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(0, 480, std::string(kSa) + "?"), nullptr));
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(480, 480, kKu), nullptr));
    // A manager of its own, so that a single undo takes back just the extraction.
    juce::UndoManager undo;
    track.wrapper.ExtractSpecialSymbolsFromLyrics(&undo);
    const juce::ValueTree first = track.wrapper.GetScore().noteTrack.tree.getChild(0);
    EXPECT_EQ(first[ScoreIds::Lyric].toString(), juce::String::fromUTF8(kSa));
    EXPECT_TRUE(static_cast<bool>(first["SpecialSymbolHeadFall"]));
    EXPECT_FALSE(track.wrapper.GetScore().noteTrack.tree.getChild(1).hasProperty("SpecialSymbolHeadFall"));
    undo.undo();
    EXPECT_FALSE(track.wrapper.GetScore().noteTrack.tree.getChild(0).hasProperty("SpecialSymbolHeadFall"));
}

TEST(NWSingerWrapper, IsScoreEditedOnceAnyTrackChanged) {
    TestTrack track;
    EXPECT_FALSE(track.wrapper.IsScoreEdited());
    // Added without an undo manager, so the answer cannot come from the undo history.
    ASSERT_TRUE(track.wrapper.GetScore().noteTrack.Add(JapaneseNote(0, 480, kSa), nullptr));
    EXPECT_TRUE(track.wrapper.IsScoreEdited());
}

TEST(NWSingerWrapper, TheLastTrackDeletesOnlyThisProcesssUnsavedFreezeFiles) {
    const juce::File folder = Config::GetInstance().GetFreezeDirectory();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File ours = folder.getChildFile("0123456789abcdef0123456789abcde0.wav");
    const juce::File frozen = folder.getChildFile("0123456789abcdef0123456789abcdef.wav");
    const juce::File anotherProcesss = folder.getChildFile("fedcba9876543210fedcba9876543210.wav");
    const juce::File saved = folder.getChildFile("[SAVED]aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.wav");
    for (const auto& file : {ours, frozen, anotherProcesss, saved}) ASSERT_TRUE(file.replaceWithText("RIFF"));
    // The file of the other process is left unrecorded, which is what must protect it. The saved
    // one is recorded all the same, so only its prefix can keep it.
    FreezeFileRegistry::RecordCreated(ours);
    FreezeFileRegistry::RecordCreated(frozen);
    FreezeFileRegistry::RecordCreated(saved);
    // The clean-up waits for the last track, so one left open by another test would hold it back.
    ASSERT_EQ(NWSingerWrapper::GetInstanceCount(), 0);
    {
        TestTrack other;
        {
            // Closing the frozen track gives its file the [SAVED] prefix, and under that name it
            // outlasts the clean-up below.
            FrozenTrack track;
            track.MarkFrozen(frozen);
        }
        EXPECT_FALSE(frozen.exists());
        EXPECT_TRUE(folder.getChildFile("[SAVED]" + frozen.getFileName()).existsAsFile());
        EXPECT_TRUE(ours.existsAsFile());  // another track of this process is still open
    }
    // The second track was the last one, and the recorded file without the prefix goes with it.
    EXPECT_FALSE(ours.exists());
    EXPECT_TRUE(anotherProcesss.existsAsFile());
    EXPECT_TRUE(saved.existsAsFile());
    EXPECT_TRUE(folder.getChildFile("[SAVED]" + frozen.getFileName()).existsAsFile());
    folder.deleteRecursively();
}

TEST(NWSingerWrapper, AnEditThatBeganAlwaysEnds) {
    TestTrack track;
    juce::StringArray calls;
    track.wrapper.onBeginEdit = [&] { calls.add("begin"); };
    track.wrapper.onEndEdit = [&] { calls.add("end"); };
    const auto edit = [&](int way) {
        // The bracket begins the edit when it is built and ends it when it is destroyed, so an
        // early return and an exception both still end it.
        const NWSingerWrapper::EditBracket bracket(track.wrapper);
        if (way == 0) return false;
        if (way == 1) throw std::runtime_error("failed");
        return true;
    };
    for (int way : {0, 1, 2}) {
        calls.clear();
        try {
            edit(way);
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(calls.joinIntoString(" "), "begin end") << way;
    }
    calls.clear();
    EXPECT_FALSE(track.wrapper.SetSampleRate(44100));  // no voice: the engine refuses
    EXPECT_EQ(calls.joinIntoString(" "), "begin end");
}

TEST(NWSingerWrapper, TheEnginesOwnSingerRefusesWorkBeforeAVoice) {
    // No engine is passed in here, so the wrapper works with its own and not with the fake one.
    NWSingerWrapper wrapper(true, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(wrapper.SetGlobalParameterToEngine(0, 0.5), 0);
    EXPECT_EQ(wrapper.GetGlobalParameter(0), 0.0);
    EXPECT_FALSE(wrapper.UpdateAnalysedLength());
    EXPECT_EQ(wrapper.GetLengthInSamples(), 0u);
    std::vector<double> timing;
    wrapper.GetDurationParameters(timing, true);
    EXPECT_TRUE(timing.empty());
    EXPECT_EQ(wrapper.GetEngine().UnsetParameter(999), 5);
    // A file that is no voice never reaches the engine.
    EXPECT_FALSE(wrapper.SetVoice(MakeVoice("NotAVoice")) && wrapper.SyncScoreToEngine());
}

TEST(NWSingerWrapper, ExplicitPhonemesAreSungAndTheDefaultsComeFromTheLyricAlone) {
    TestTrack track;
    AddNotes(track.wrapper);
    ASSERT_TRUE(track.wrapper.SetVoice(MakeVoice("Kept")));
    // Phonemes in brackets after the lyric replace the ones it would give. The note sings t,a
    // while its default stays s,a, so the phonemes of the lyric itself are not lost.
    track.wrapper.GetScore().noteTrack.tree.getChild(0).setProperty(ScoreIds::Lyric,
                                                                    juce::String::fromUTF8(kSa) + "[t,a]", nullptr);
    ASSERT_TRUE(track.wrapper.SyncScoreToEngine());
    EXPECT_EQ(PhonemesOf(track.wrapper, 0), "t,a");
    EXPECT_EQ(track.wrapper.GetScore().noteTrack.tree.getChild(0)[ScoreIds::DefaultPhoneme].toString(), "s,a");
    EXPECT_EQ(track.engine->state.phonemes, (std::vector<std::string>{"pau", "t", "a", "k", "u", "pau"}));
}

}  // namespace cantelo
