/*
 * Checks that edits of tempo, time signature, key and dynamics marks, of note languages and of the
 * romaji switch act as single undoable steps and are refused whole when their input is bad. The
 * fixture builds three notes on a track with a fake singer and counts the callbacks that bracket
 * an edit or a score replacement. An accepted edit mostly goes through one helper, which compares
 * snapshots around the edit, its undo and its redo. A refused edit must return false and add no
 * undo step. The last-listed tests without a voice build their own track, since they need a
 * special voice language or hand-set phonemes.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songtrack/tests/TrackSnapshot.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

// The lyrics are spelled as UTF-8 bytes, so comparisons with a stored lyric go through
// juce::String::fromUTF8.
constexpr const char* kSo = "\xe3\x82\xbd";  // ソ
constexpr const char* kDo = "\xe3\x83\x89";  // ド

// A track with a voice and three analysed notes; the last one is a DoReMi G4.
class MarksAndLanguage : public ::testing::Test {
protected:
    // The notes go in with a null undo manager, so adding them records no undo step. The callbacks
    // are hooked up last, which keeps the setup's own analysis out of the counters and lets a test
    // compare them with absolute numbers.
    void SetUp() override {
        NoteTrack& notes = wrapper().GetScore().noteTrack;
        ASSERT_TRUE(notes.Add(JapaneseNote(480, 480, kSa), nullptr));
        ASSERT_TRUE(notes.Add(JapaneseNote(960, 480, kSo), nullptr));
        ASSERT_TRUE(notes.Add(NoteTrack::MakeEvent(1440, 480, kSo, 67, 0, 3, false, false, false, 1, true), nullptr));
        ASSERT_TRUE(wrapper().SetVoice(voice));
        ASSERT_TRUE(wrapper().SyncScoreToEngine());
        wrapper().onBeginScoreReplace = [this](NWSingerWrapper*) { ++replaceBegins; };
        wrapper().onEndScoreReplace = [this](NWSingerWrapper*) { ++replaceEnds; };
        wrapper().onBeginEdit = [this] { ++editBegins; };
        wrapper().onEndEdit = [this] { ++editEnds; };
    }

    NWSingerWrapper& wrapper() { return track.wrapper; }
    juce::UndoManager& undo() { return wrapper().GetUndoManager(); }
    // The snapshot takes in the engine as well as the wrapper, so an undo that restored the score
    // but left the engine behind could show up as a difference.
    TrackSnapshot Take() { return TrackSnapshot::Take(wrapper(), *track.engine); }
    juce::String LyricOf(int index) { return wrapper().GetScore().noteTrack.GetEvent(index)[ScoreIds::Lyric]; }

    // Runs the edit, expects it to leave exactly one transaction with the name, and
    // checks that undo and redo give back the states before and after exactly.
    void ExpectOneStep(const juce::String& name, const std::function<void()>& edit) {
        const int transactionsBefore = undo().getUndoDescriptions().size();
        const TrackSnapshot before = Take();
        edit();
        ASSERT_EQ(undo().getUndoDescriptions().size(), transactionsBefore + 1);
        EXPECT_EQ(undo().getUndoDescription(), name);
        const TrackSnapshot after = Take();
        ASSERT_TRUE(undo().undo());
        EXPECT_EQ(Take().Differences(before), "");
        ASSERT_TRUE(undo().redo());
        EXPECT_EQ(Take().Differences(after), "");
    }

    juce::ValueTree voice = MakeVoice("MarksVoice");
    TestTrack track;
    // Begin and end are counted apart so that a bracket opened but not closed shows up as unequal
    // counts.
    int replaceBegins = 0;
    int replaceEnds = 0;
    int editBegins = 0;
    int editEnds = 0;
};

}  // namespace

// One shared type gives its own step name, while mixed types and an empty list both fall back to
// "Add Mark". The empty list is still accepted and still leaves a step. Marks from earlier cases
// stay in the track, because the helper ends on a redo.
TEST_F(MarksAndLanguage, AddingMarksNamesTheStepAfterTheirType) {
    struct Case {
        std::vector<juce::ValueTree> marks;
        const char* name;
    };
    const std::vector<Case> cases{
        {{TempoTrack::MakeEvent(960, 90.0)}, "Add Tempo"},
        {{TimeSignatureTrack::MakeEvent(3840, 3, 4)}, "Add Time Signature"},
        {{KeyTrack::MakeEvent(960, 0, 2)}, "Add Key Signature"},
        {{DynamicsTrack::MakeEvent(960, 7)}, "Add Dynamic"},
        {{TempoTrack::MakeEvent(960, 90.0), KeyTrack::MakeEvent(960, 0, 1)}, "Add Mark"},
        {{}, "Add Mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOneStep(c.name, [&] { EXPECT_TRUE(wrapper().AddMarks(c.marks, true)); });
    }
    EXPECT_EQ(editBegins, editEnds);
    // One replacement per AddMarks call, even for dynamics and for the empty list. The undo and
    // redo inside the helper add none, otherwise six cases would count more than six.
    EXPECT_EQ(replaceBegins, static_cast<int>(cases.size()));
    EXPECT_EQ(replaceBegins, replaceEnds);

    // The first mark is a tempo mark: nothing is renamed, although G4 is now the tonic.
    const juce::String lyric = LyricOf(2);
    ASSERT_TRUE(wrapper().AddMarks({TempoTrack::MakeEvent(1440, 90.0), KeyTrack::MakeEvent(1440, 0, 1)}, true));
    EXPECT_EQ(static_cast<int>(wrapper().GetScore().keyTrack->GetLastEvent()[ScoreIds::Fifths]), 1);
    EXPECT_EQ(static_cast<double>(wrapper().GetScore().tempoTrack->GetLastEvent()[ScoreIds::Tempo]), 90.0);
    EXPECT_EQ(LyricOf(2), lyric);
}

TEST_F(MarksAndLanguage, ChangingMarksNeedsOneTypeAndMatchingLists) {
    ASSERT_TRUE(wrapper().AddMarks({TempoTrack::MakeEvent(960, 90.0)}, false));
    const int transactions = undo().getUndoDescriptions().size();
    // Three refusals: nothing to change, an index without a mark to go with it, and a tempo mark
    // paired with a key mark. The transaction count was taken after the setup's AddMarks, so it
    // must stay where it is.
    EXPECT_FALSE(wrapper().ChangeMarks({}, {}, false));
    EXPECT_FALSE(wrapper().ChangeMarks({1}, {}, false));
    EXPECT_FALSE(
        wrapper().ChangeMarks({0, 1}, {TempoTrack::MakeEvent(0, 100.0), KeyTrack::MakeEvent(960, 0, 1)}, false));
    EXPECT_EQ(undo().getUndoDescriptions().size(), transactions);

    // Index 1 is the mark added at 960, since the track already holds its default tempo mark at
    // clock 0 as index 0.
    ExpectOneStep("Change Tempo",
                  [&] { EXPECT_TRUE(wrapper().ChangeMarks({1}, {TempoTrack::MakeEvent(960, 150.0)}, false)); });
    EXPECT_EQ(static_cast<double>(wrapper().GetScore().tempoTrack->GetEvent(1)[ScoreIds::Tempo]), 150.0);
}

// The track holds three tempo marks here: the default at index 0 and the added ones at 1 and 2.
// Several cases pair a valid entry with a bad one, such as 150.0 with 10.0 or index 1 with index
// 9, to show that the valid half is not left applied.
TEST_F(MarksAndLanguage, EditsTheTrackRefusesReportFailureAndLeaveNoStep) {
    ASSERT_TRUE(wrapper().AddMarks({TempoTrack::MakeEvent(960, 90.0), TempoTrack::MakeEvent(1920, 100.0)}, false));
    struct Case {
        const char* name;
        std::function<bool()> edit;
    };
    const std::vector<Case> cases{
        {"change past the last mark",
         [&] { return wrapper().ChangeMarks({7}, {TempoTrack::MakeEvent(960, 150.0)}, false); }},
        {"change to a tempo out of range",
         [&] { return wrapper().ChangeMarks({1}, {TempoTrack::MakeEvent(960, 401.0)}, false); }},
        {"change one of two to a bad tempo",
         [&] {
             return wrapper().ChangeMarks(
                 {1, 2}, {TempoTrack::MakeEvent(960, 150.0), TempoTrack::MakeEvent(1920, 10.0)}, false);
         }},
        {"delete past the last mark",
         [&] {
             return wrapper().DeleteMarks({1, 9}, ScoreIds::Sound, false);
         }},
        {"delete one mark twice",
         [&] {
             return wrapper().DeleteMarks({2, 2}, ScoreIds::Sound, false);
         }},
        {"delete marks of no track", [&] { return wrapper().DeleteMarks({0}, ScoreIds::Note, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int transactions = undo().getUndoDescriptions().size();
        const TrackSnapshot before = Take();
        EXPECT_FALSE(c.edit());
        EXPECT_EQ(undo().getUndoDescriptions().size(), transactions);
        // An edit that was made and then rolled back through the undo manager would leave
        // something to redo, so this tells a refusal without traces from a rollback.
        EXPECT_FALSE(undo().canRedo());
        EXPECT_EQ(Take().Differences(before), "");
        // Balance is what counts here, not zero: a refused edit may open a bracket as long as it
        // closes it.
        EXPECT_EQ(replaceBegins, replaceEnds);
        EXPECT_EQ(editBegins, editEnds);
    }
}

// Adding a dynamic opens a score replacement, but changing or deleting one does not, so the count
// stays at 1 until the tempo deletion raises it to 2. That deletion passes an empty index list,
// which is accepted and still leaves a named step.
TEST_F(MarksAndLanguage, DynamicsChangesAndDeletionsLeaveTheScoreInPlace) {
    ASSERT_TRUE(wrapper().AddMarks({DynamicsTrack::MakeEvent(960, 7)}, false));
    EXPECT_EQ(replaceBegins, 1);
    ExpectOneStep("Change Dynamic",
                  [&] { EXPECT_TRUE(wrapper().ChangeMarks({1}, {DynamicsTrack::MakeEvent(960, 8)}, false)); });
    ExpectOneStep("Delete Dynamic", [&] { EXPECT_TRUE(wrapper().DeleteMarks({1}, ScoreIds::Dynamics, false)); });
    EXPECT_EQ(replaceBegins, 1);
    ExpectOneStep("Delete Tempo", [&] { EXPECT_TRUE(wrapper().DeleteMarks({}, ScoreIds::Sound, false)); });
    EXPECT_EQ(replaceBegins, 2);
    EXPECT_EQ(replaceEnds, 2);
    EXPECT_EQ(editBegins, editEnds);
}

// The added marks sit at 480, 960, 1440 and 1920 as indices 1 to 4, after the default at 0.
// Deleting 1, 3 and 2 must leave 1920. Applied one after another to the shrinking list, the same
// indices would remove 480, 1920 and 1440 and leave 960 instead. The indices are given unsorted on
// purpose of that difference.
TEST_F(MarksAndLanguage, DeletedIndicesReferToTheTrackBeforeTheCall) {
    std::vector<juce::ValueTree> tempos;
    for (int i = 1; i <= 4; ++i) tempos.push_back(TempoTrack::MakeEvent(480 * i, 100.0 + i));
    ASSERT_TRUE(wrapper().AddMarks(tempos, false));
    ExpectOneStep("Delete Tempo", [&] { EXPECT_TRUE(wrapper().DeleteMarks({1, 3, 2}, ScoreIds::Sound, false)); });
    const TempoTrack& tempo = *wrapper().GetScore().tempoTrack;
    ASSERT_EQ(tempo.GetNumEvents(), 2);
    EXPECT_EQ(tempo.GetEvent(1)[ScoreIds::Clock].toString(), "1920");
}

TEST_F(MarksAndLanguage, AKeyChangeRenamesDoReMiNotesAndUndoBringsBackTheirPhonemes) {
    // Phonemes kept from an earlier analysis, as a loaded song carries them.
    const juce::var keptPhonemes = "s,o";
    wrapper().GetScore().noteTrack.tree.getChild(2).setProperty(ScoreIds::PastAnalyzedPhoneme, keptPhonemes, nullptr);

    // One sharp makes G the tonic, so the DoReMi note on G4 turns from ソ into ド. The second note
    // has the same lyric but is not a DoReMi note, and must keep it.
    ExpectOneStep("Change Key Signature",
                  [&] { EXPECT_TRUE(wrapper().ChangeMarks({0}, {KeyTrack::MakeEvent(0, 0, 1)}, true)); });
    EXPECT_EQ(LyricOf(2), juce::String::fromUTF8(kDo));
    EXPECT_EQ(LyricOf(1), juce::String::fromUTF8(kSo));
    // The helper left the key change redone, so this undo returns to the old key. The kept
    // phonemes must come back with the lyric, not just the lyric alone.
    ASSERT_TRUE(undo().undo());
    EXPECT_EQ(LyricOf(2), juce::String::fromUTF8(kSo));
    EXPECT_EQ(wrapper().GetScore().noteTrack.tree.getChild(2)[ScoreIds::PastAnalyzedPhoneme], keptPhonemes);

    // Without re-deriving, and for a key added later in the song, the name stays.
    ASSERT_TRUE(wrapper().AddMarks({KeyTrack::MakeEvent(0, 0, 1)}, false));
    EXPECT_EQ(LyricOf(2), juce::String::fromUTF8(kSo));
    ASSERT_TRUE(wrapper().DeleteMarks({0}, ScoreIds::Key, true));
    EXPECT_EQ(LyricOf(2), juce::String::fromUTF8(kSo));
}

// The three notes start with language 2, no language at all and language 1, and must end with 1.
// The sync before the step brings the engine in line with notes changed outside the undo manager,
// so that the first snapshot is a state undo can return to.
TEST_F(MarksAndLanguage, ReassigningGivesUnsungAndMissingLanguagesTheVoices) {
    NoteTrack& notes = wrapper().GetScore().noteTrack;
    juce::ValueTree english = notes.GetEvent(0);
    english.setProperty(ScoreIds::NoteLanguage, 2, nullptr);
    ASSERT_TRUE(notes.ReplaceMany({0}, {english}, nullptr));
    notes.tree.getChild(1).removeProperty(ScoreIds::NoteLanguage, nullptr);
    ASSERT_TRUE(wrapper().SyncScoreToEngine());
    ExpectOneStep("Reassign Note Language", [&] { EXPECT_TRUE(wrapper().ReassignNoteLanguage()); });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int>(notes.GetEvent(i)[ScoreIds::NoteLanguage]), 1) << i;
}

TEST(MarksAndLanguageWithoutVoice, ReassigningRefusesAVoiceLanguageOutsideTheTable) {
    // Deriving from the wrapper lets the test set the voice's language directly, without loading a
    // voice that has such a value.
    struct Track : NWSingerWrapper {
        Track() : NWSingerWrapper(true, nullptr, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()) {
            voiceLanguage = 9;
        }
    } track;
    ASSERT_TRUE(track.GetScore().noteTrack.Add(JapaneseNote(0, 480, kSa), nullptr));
    EXPECT_FALSE(track.ReassignNoteLanguage());
    EXPECT_TRUE(track.GetUndoManager().getUndoDescriptions().isEmpty());
}

TEST(MarksAndLanguageWithoutVoice, TheRomajiSwitchWritesOutThePhonemesOfLatinLyrics) {
    TestTrack track(nullptr, false);
    NWSingerWrapper& wrapper = track.wrapper;
    NoteTrack& notes = wrapper.GetScore().noteTrack;
    struct Row {
        const char* lyric;
        const char* phonemes;
        int language;
        bool doReMi;
        const char* after;
        bool keepsDoReMi;
    };
    // Only the first row is rewritten: a Latin lyric in language 1 gets its phonemes in brackets
    // and loses its DoReMi mark. The others stay as they are: a kana lyric, one that already has
    // brackets, "--", the same "ka" in language 2, which also keeps its DoReMi mark, and an empty
    // lyric.
    const std::vector<Row> rows{
        {"ka", "k,a", 1, true, "ka[k,a]", false},
        {kSa, "s,a", 1, false, kSa, false},
        {"ka[k,a]", "k,a", 1, false, "ka[k,a]", false},
        {"--", "a", 1, false, "--", false},
        {"ka", "k,a", 2, true, "ka", true},
        {"", "", 1, false, "", false},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        juce::ValueTree note = NoteTrack::MakeEvent(static_cast<int>(i) * 480, 480, rows[i].lyric, 60, 0, 3, false,
                                                    false, false, rows[i].language, rows[i].doReMi);
        // The phonemes are set by hand, so the expected bracket text does not depend on an
        // analysis.
        note.setProperty(ScoreIds::Phoneme, rows[i].phonemes, nullptr);
        ASSERT_TRUE(notes.Add(note, nullptr));
    }
    const juce::String before = CanonicalTree(notes.tree);

    // The mode is already off, so setting it off again must not leave an undo step.
    wrapper.ChangeAlphabetAnalysisSettings(false);
    EXPECT_TRUE(wrapper.GetUndoManager().getUndoDescriptions().isEmpty());

    wrapper.ChangeAlphabetAnalysisSettings(true);
    EXPECT_TRUE(wrapper.GetRomajiMode());
    EXPECT_EQ(wrapper.GetUndoManager().getUndoDescriptions(), juce::StringArray("Change Alphabet Analysis Settings"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const juce::ValueTree note = notes.GetEvent(static_cast<int>(i));
        EXPECT_EQ(note[ScoreIds::Lyric].toString(), juce::String::fromUTF8(rows[i].after)) << i;
        // This asks whether the property exists at all, so a DoReMi property left behind with the
        // value false would fail.
        EXPECT_EQ(note.hasProperty(ScoreIds::DoReMi), rows[i].keepsDoReMi) << i;
    }

    // The mode and the lyrics belong to the same step, so one undo takes both back and one redo
    // restores both.
    ASSERT_TRUE(wrapper.GetUndoManager().undo());
    EXPECT_FALSE(wrapper.GetRomajiMode());
    EXPECT_EQ(CanonicalTree(notes.tree), before);
    ASSERT_TRUE(wrapper.GetUndoManager().redo());
    EXPECT_TRUE(wrapper.GetRomajiMode());
    EXPECT_EQ(notes.GetEvent(0)[ScoreIds::Lyric].toString(), "ka[k,a]");
}

TEST_F(MarksAndLanguage, ReplacingTheTempoMarksIsOneChangeMarkStep) {
    ASSERT_TRUE(wrapper().AddMarks({TempoTrack::MakeEvent(1920, 90.0)}, false));
    const std::vector<juce::ValueTree> host = {TempoTrack::MakeEvent(0, 120.0), TempoTrack::MakeEvent(3840, 60.0)};
    // The setup's AddMarks has moved the counters, so they are cleared to count the replacement by
    // itself.
    editBegins = editEnds = 0;
    ExpectOneStep("Change Mark", [&] { EXPECT_TRUE(wrapper().ReplaceTempoMarks(host)); });
    EXPECT_TRUE(wrapper().GetTempoTrack().HasSameEvents(host));
    // One bracket each for the edit, its undo and its redo.
    EXPECT_EQ(editBegins, 3);
    EXPECT_EQ(editEnds, 3);
    // The first 3840 ticks at 120 take 2 seconds and the next 960 at 60 take 1, with 960 ticks to
    // a beat. The old mark at 1920 would change this sum if it had survived.
    EXPECT_DOUBLE_EQ(wrapper().GetTempoTrack().ClockToSeconds(3840 + 960), 3.0);
}

// An empty list is a valid replacement, not a refusal: the added mark goes and a mark of 120 at
// clock 0 remains, so the track is not left without a tempo.
TEST_F(MarksAndLanguage, ReplacingTheTempoMarksWithNoneLeavesTheDefaultTempo) {
    ASSERT_TRUE(wrapper().AddMarks({TempoTrack::MakeEvent(1920, 90.0)}, false));
    EXPECT_TRUE(wrapper().ReplaceTempoMarks({}));
    EXPECT_TRUE(wrapper().GetTempoTrack().HasSameEvents({TempoTrack::MakeEvent(0, 120.0)}));
}

TEST_F(MarksAndLanguage, ReplacingTheTempoMarksRefusesAnythingButTempoMarks) {
    const int transactionsBefore = undo().getUndoDescriptions().size();
    const TrackSnapshot before = Take();
    EXPECT_FALSE(wrapper().ReplaceTempoMarks({TempoTrack::MakeEvent(0, 90.0), KeyTrack::MakeEvent(960, 0, 2)}));
    EXPECT_EQ(undo().getUndoDescriptions().size(), transactionsBefore);
    EXPECT_EQ(Take().Differences(before), "");
    // The list is turned down before an edit bracket opens, even though its first mark is a valid
    // tempo.
    EXPECT_EQ(editBegins, 0);
}

}  // namespace cantelo
