/*
 * Checks Score as a document: its tracks, saving and loading as a Song tree, and the edits made to
 * its notes by phoneme and language analysis. A Song has a Tempo list, a Beat list and a Score
 * list that mixes notes, keys and dynamics; loading spreads these over the tracks, and
 * CreateSongTree gathers them again. Many tests make a score, change it, and compare the resulting
 * trees or clocks. Tempo, time signature and key tracks may be borrowed from the caller, while
 * notes and dynamics belong to the score. The remaining tests cover change messages, the end clock
 * and odd property values.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/document/tests/RecordingEngineScore.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

// The three lists are present even when empty, and events keep the order given, so a test can pass
// unsorted ones. The trees are shared handles and are not copied, so an event appended here
// belongs to this song.
juce::ValueTree MakeSong(std::initializer_list<juce::ValueTree> tempos, std::initializer_list<juce::ValueTree> times,
                         std::initializer_list<juce::ValueTree> events) {
    juce::ValueTree song(ScoreIds::Song);
    juce::ValueTree tempo(ScoreIds::Tempo);
    for (const auto& event : tempos) tempo.appendChild(event, nullptr);
    juce::ValueTree beat(ScoreIds::Beat);
    for (const auto& event : times) beat.appendChild(event, nullptr);
    juce::ValueTree score(ScoreIds::Score);
    for (const auto& event : events) score.appendChild(event, nullptr);
    song.appendChild(tempo, nullptr);
    song.appendChild(beat, nullptr);
    song.appendChild(score, nullptr);
    return song;
}

// A child without a Clock reads as 0, the value an absent property converts to.
std::vector<int> ClocksOf(const juce::ValueTree& tree) {
    std::vector<int> clocks;
    for (const auto& child : tree) clocks.push_back(child[ScoreIds::Clock]);
    return clocks;
}

// A score with three notes whose phonemes the analysis tests fill in.
void AddThreeNotes(Score& score) {
    for (const NoteSpan& span : {NoteSpan{0, 480, "ka"}, NoteSpan{480, 480, "sa"}, NoteSpan{960, 480, "ta"}})
        score.noteTrack.Add(MakeNote(span), nullptr);
}

// An absent property and an empty one both read as "", so tests that must tell them apart also use
// hasProperty.
juce::String PhonemeOf(const Score& score, int index, const juce::Identifier& property) {
    return score.noteTrack.tree.getChild(index)[property].toString();
}

}  // namespace

// A null argument makes the score point at its own track, and each of the three is decided
// separately. The rest of the code goes through the pointers, so it works the same in both cases.
TEST(Score, UsesBorrowedTracksAndOwnOnesOtherwise) {
    // Declared before the score, so the borrowed tracks are destroyed after the object that points
    // at them.
    TempoTrack tempo;
    KeyTrack key;
    const Score borrowing(&tempo, nullptr, &key);
    EXPECT_EQ(borrowing.tempoTrack, &tempo);
    EXPECT_EQ(borrowing.timeSignatureTrack, &borrowing.ownTimeSignatureTrack);
    EXPECT_EQ(borrowing.keyTrack, &key);

    const Score own(nullptr, nullptr, nullptr);
    EXPECT_EQ(own.tempoTrack, &own.ownTempoTrack);
    EXPECT_EQ(own.keyTrack, &own.ownKeyTrack);
    EXPECT_EQ(own.noteTrack.GetNumEvents(), 0);
}

TEST(Score, AFreshScoreWritesTheDefaultSong) {
    const Score score(nullptr, nullptr, nullptr);
    const auto song = score.CreateSongTree();
    ASSERT_TRUE(song.hasType(ScoreIds::Song));
    ASSERT_EQ(song.getNumChildren(), 3);
    const auto tempo = song.getChild(0);
    const auto beat = song.getChild(1);
    const auto events = song.getChild(2);
    ASSERT_TRUE(tempo.hasType(ScoreIds::Tempo));
    ASSERT_EQ(tempo.getNumChildren(), 1);
    EXPECT_TRUE(IdenticalTrees(tempo.getChild(0), TempoTrack::MakeEvent(0, 120.0)));
    ASSERT_TRUE(beat.hasType(ScoreIds::Beat));
    ASSERT_EQ(beat.getNumChildren(), 1);
    EXPECT_TRUE(IdenticalTrees(beat.getChild(0), TimeSignatureTrack::MakeEvent(0, 4, 4)));
    ASSERT_TRUE(events.hasType(ScoreIds::Score));
    // The type is checked apart from the value, since a number or a text could also convert to
    // true.
    EXPECT_TRUE(events[ScoreIds::PhonemeSeparatedBySyllable].isBool());
    EXPECT_TRUE(static_cast<bool>(events[ScoreIds::PhonemeSeparatedBySyllable]));
    // With exactly two children, finding one key and one dynamics by name accounts for them all,
    // without fixing their order.
    ASSERT_EQ(events.getNumChildren(), 2);
    const auto key = events.getChildWithName(ScoreIds::Key);
    const auto dynamics = events.getChildWithName(ScoreIds::Dynamics);
    EXPECT_TRUE(IdenticalTrees(key, KeyTrack::MakeEvent(0, 0, 0)));
    EXPECT_TRUE(IdenticalTrees(dynamics, DynamicsTrack::MakeEvent(0, 5)));

    Score reloaded(nullptr, nullptr, nullptr);
    // Loading sorts the tree it is given, so it works on a copy and the original stays as the
    // reference.
    auto copy = song.createCopy();
    reloaded.LoadFromSong(copy, nullptr, false, false);
    EXPECT_TRUE(reloaded.CreateSongTree().isEquivalentTo(song));
}

// The song stores the analysis of the first note as its past analysis, so after loading "k,a" is
// found under PastAnalyzedPhoneme, although it was set as the default phoneme.
TEST(Score, ASavedSongReloadsIntoAnEqualScore) {
    Score score(nullptr, nullptr, nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(1920, 90.0), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(3840, 3, 4), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(960, 1, -3), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(480, 7), nullptr);
    AddThreeNotes(score);
    score.noteTrack.SetDefaultPhoneme(0, "k,a");
    const auto song = score.CreateSongTree();

    Score reloaded(nullptr, nullptr, nullptr);
    auto copy = song.createCopy();
    reloaded.LoadFromSong(copy, nullptr, false, false);
    EXPECT_TRUE(IdenticalTrees(reloaded.CreateSongTree(), song));
    EXPECT_EQ(SpansOf(reloaded.noteTrack.tree), SpansOf(score.noteTrack.tree));
    EXPECT_EQ(PhonemeOf(reloaded, 0, ScoreIds::PastAnalyzedPhoneme), "k,a");
}

// Tempos are held to the range 20 to 400 when read: 6e7 becomes 400 and 0.001 becomes 20. Both
// events are kept rather than dropped.
TEST(Score, ASongsTemposOutOfRangeLoadClamped) {
    Score score(nullptr, nullptr, nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(1920, 90.0), nullptr);
    auto song = score.CreateSongTree();
    auto tempos = song.getChildWithName(ScoreIds::Tempo);
    // Written straight into the song's tree, so the values reach LoadFromSong unchanged. The same
    // identifier names the list, the event and its property.
    tempos.getChild(0).setProperty(ScoreIds::Tempo, 6e7, nullptr);
    tempos.getChild(1).setProperty(ScoreIds::Tempo, 0.001, nullptr);
    Score reloaded(nullptr, nullptr, nullptr);
    reloaded.LoadFromSong(song, nullptr, false, false);
    ASSERT_EQ(reloaded.tempoTrack->GetNumEvents(), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(reloaded.tempoTrack->GetEvent(0)[ScoreIds::Tempo]), 400.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(reloaded.tempoTrack->GetEvent(1)[ScoreIds::Tempo]), 20.0);
}

// The first note has just a default phoneme, which is written as its past analysis. The second has
// both, and the existing past analysis "s,a,a" wins. The third has neither and gets an empty text.
TEST(Score, TheWrittenSongGivesEveryNoteAPastAnalysis) {
    Score score(nullptr, nullptr, nullptr);
    AddThreeNotes(score);
    score.noteTrack.SetDefaultPhoneme(0, "k,a");
    score.noteTrack.tree.getChild(1).setProperty(ScoreIds::PastAnalyzedPhoneme, "s,a,a", nullptr);
    score.noteTrack.SetDefaultPhoneme(1, "s,a");
    const auto notes = score.CreateSongTree().getChildWithName(ScoreIds::Score);
    std::vector<juce::String> past;
    for (const auto& event : notes) {
        if (event.hasType(ScoreIds::Note)) past.push_back(event[ScoreIds::PastAnalyzedPhoneme].toString());
    }
    EXPECT_EQ(past, (std::vector<juce::String>{"k,a", "s,a,a", ""}));
    // Saving fills in the property on the written notes and leaves the score's own notes as they
    // were.
    EXPECT_FALSE(score.noteTrack.tree.getChild(0).hasProperty(ScoreIds::PastAnalyzedPhoneme));
}

// The root must be of type Song. Any other type, or an invalid tree, returns with the score
// untouched, even if it has a Score child.
TEST(Score, OnlyASongTreeLoads) {
    Score score(nullptr, nullptr, nullptr);
    AddThreeNotes(score);
    juce::ValueTree notASong("Songs");
    notASong.appendChild(juce::ValueTree(ScoreIds::Score), nullptr);
    score.LoadFromSong(notASong, nullptr, false, false);
    juce::ValueTree invalid;
    score.LoadFromSong(invalid, nullptr, false, false);
    EXPECT_EQ(score.noteTrack.GetNumEvents(), 3);

    score.keyTrack->Add(KeyTrack::MakeEvent(960, 0, 2), nullptr);
    // A song without a Score list replaces just what it contains. The tempo changes to 150, while
    // the notes and both keys, the default and the one at 960, stay because they would come from
    // the absent list.
    juce::ValueTree withoutScore(ScoreIds::Song);
    juce::ValueTree tempo(ScoreIds::Tempo);
    tempo.appendChild(TempoTrack::MakeEvent(0, 150.0), nullptr);
    withoutScore.appendChild(tempo, nullptr);
    score.LoadFromSong(withoutScore, nullptr, false, false);
    EXPECT_EQ(score.noteTrack.GetNumEvents(), 3);
    EXPECT_EQ(score.keyTrack->GetNumEvents(), 2);
    EXPECT_EQ(score.tempoTrack->GetNumEvents(), 1);
    EXPECT_EQ(static_cast<double>(score.tempoTrack->GetEvent(0)[ScoreIds::Tempo]), 150.0);
}

// The two flags are independent, and neither affects notes or dynamics. The starting values differ
// from the song's and, for tempo and key, from the defaults, so the result shows whether a track
// was loaded, kept or reset.
TEST(Score, SkipFlagsLeaveTheirTracksAndDropTheSongsKeys) {
    // Builds a new song for each case, since loading changes the tree it receives and event trees
    // are shared.
    const auto makeSong = [] {
        return MakeSong({TempoTrack::MakeEvent(0, 150.0)}, {TimeSignatureTrack::MakeEvent(0, 3, 4)},
                        {KeyTrack::MakeEvent(0, 1, 2), DynamicsTrack::MakeEvent(0, 8), MakeNote({0, 480, "a"})});
    };
    const struct {
        bool skipTempo;
        bool skipBeatAndKey;
        double tempo;
        int beats;
        int fifths;
    } cases[] = {
        {false, false, 150.0, 3, 2},
        {true, false, 100.0, 3, 2},
        {false, true, 150.0, 4, -1},
        {true, true, 100.0, 4, -1},
    };
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        score.tempoTrack->Replace(0, TempoTrack::MakeEvent(0, 100.0), nullptr);
        score.keyTrack->Replace(0, KeyTrack::MakeEvent(0, 0, -1), nullptr);
        auto song = makeSong();
        score.LoadFromSong(song, nullptr, c.skipTempo, c.skipBeatAndKey);
        EXPECT_EQ(static_cast<double>(score.tempoTrack->GetEvent(0)[ScoreIds::Tempo]), c.tempo);
        int beats = 0;
        int beatType = 0;
        // Returns its result through the two references. The beat type is 4 in the song and in the
        // default alike, so just the number of beats is compared.
        score.timeSignatureTrack->GetTimeSignatureAt(0, beats, beatType);
        EXPECT_EQ(beats, c.beats);
        ASSERT_EQ(score.keyTrack->GetNumEvents(), 1);
        EXPECT_EQ(static_cast<int>(score.keyTrack->GetEvent(0)[ScoreIds::Fifths]), c.fifths);
        EXPECT_EQ(static_cast<int>(score.dynamicsTrack.GetEvent(0)[ScoreIds::Value]), 8);
        EXPECT_EQ(score.noteTrack.GetNumEvents(), 1);
    }
}

// Sorting is done in the caller's own tree before the tracks are filled. The event of an unknown
// type and the note without properties are dropped, and loading goes on with the others.
TEST(Score, LoadingSortsTheCallersSongAndRefusedEventsAreLeftOut) {
    auto song = MakeSong({TempoTrack::MakeEvent(1920, 90.0), TempoTrack::MakeEvent(0, 120.0)}, {},
                         {MakeNote({960, 480, "b"}), DynamicsTrack::MakeEvent(480, 3), MakeNote({0, 480, "a"}),
                          juce::ValueTree("Unknown"), juce::ValueTree(ScoreIds::Note)});
    Score score(nullptr, nullptr, nullptr);
    score.LoadFromSong(song, nullptr, false, false);
    EXPECT_EQ(ClocksOf(song.getChildWithName(ScoreIds::Tempo)), (std::vector<int>{0, 1920}));
    EXPECT_EQ(ClocksOf(song.getChildWithName(ScoreIds::Score)).front(), 0);
    EXPECT_EQ(SpansOf(score.noteTrack.tree), (std::vector<NoteSpan>{{0, 480, "a"}, {960, 480, "b"}}));
    // The song has no dynamics at 0, so the default mark there is kept beside the loaded one at
    // 480.
    EXPECT_EQ(ClocksOf(score.dynamicsTrack.tree), (std::vector<int>{0, 480}));
    EXPECT_EQ(ClocksOf(score.tempoTrack->tree), (std::vector<int>{0, 1920}));
    // An empty Beat list leaves the default time signature.
    EXPECT_EQ(ClocksOf(score.timeSignatureTrack->tree), (std::vector<int>{0}));
}

// The tracks are changed through the same undo manager within one transaction, so a single undo
// brings back the notes and the tempo together. The first three notes were added without it and
// are not undone.
TEST(Score, LoadingIsOneUndoableStep) {
    Score score(nullptr, nullptr, nullptr);
    AddThreeNotes(score);
    const auto before = score.CreateSongTree();
    juce::UndoManager undo;
    undo.beginNewTransaction();
    auto song = MakeSong({TempoTrack::MakeEvent(0, 80.0)}, {}, {MakeNote({0, 960, "x"})});
    score.LoadFromSong(song, &undo, false, false);
    EXPECT_EQ(score.noteTrack.GetNumEvents(), 1);
    undo.undo();
    EXPECT_TRUE(IdenticalTrees(score.CreateSongTree(), before));
}

// A note counts by its end and a mark by its position. The second note ends at 3840 + 3840 = 7680,
// so the tempo mark at 9600 is later and decides. A fresh score gives 0 because of its default
// marks.
TEST(Score, EndClockIsTheLatestNoteEndOrMark) {
    Score score(nullptr, nullptr, nullptr);
    EXPECT_EQ(score.GetEndClock(), 0);
    score.noteTrack.Add(MakeNote({0, 960, "a"}), nullptr);
    EXPECT_EQ(score.GetEndClock(), 960);
    score.noteTrack.Add(MakeNote({3840, 3840, "b"}), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(9600, 90.0), nullptr);
    EXPECT_EQ(score.GetEndClock(), 9600);

    Score empty(nullptr, nullptr, nullptr);
    for (EventTrack* track : std::initializer_list<EventTrack*>{empty.tempoTrack, empty.timeSignatureTrack,
                                                                empty.keyTrack, &empty.dynamicsTrack})
        track->tree.removeAllChildren(nullptr);
    // With no notes or marks at all the result is -1, which differs from a score whose last event
    // is at clock 0.
    EXPECT_EQ(empty.GetEndClock(), -1);
}

// A note counts as having no language when the property is 0 or absent; the 3 on the second note
// is never overwritten.
TEST(Score, DefaultNoteLanguageFillsOnlyNotesWithoutOne) {
    Score score(nullptr, nullptr, nullptr);
    AddThreeNotes(score);
    score.noteTrack.tree.getChild(0).setProperty(ScoreIds::NoteLanguage, 0, nullptr);
    score.noteTrack.tree.getChild(1).setProperty(ScoreIds::NoteLanguage, 3, nullptr);
    score.noteTrack.tree.getChild(2).removeProperty(ScoreIds::NoteLanguage, nullptr);
    // A default of 0 changes nothing and doesn't add the property where it is absent.
    score.SetDefaultNoteLanguage(0);
    EXPECT_EQ(static_cast<int>(score.noteTrack.tree.getChild(0)[ScoreIds::NoteLanguage]), 0);
    EXPECT_FALSE(score.noteTrack.tree.getChild(2).hasProperty(ScoreIds::NoteLanguage));
    score.SetDefaultNoteLanguage(2);
    EXPECT_EQ(static_cast<int>(score.noteTrack.tree.getChild(0)[ScoreIds::NoteLanguage]), 2);
    EXPECT_EQ(static_cast<int>(score.noteTrack.tree.getChild(1)[ScoreIds::NoteLanguage]), 3);
    EXPECT_EQ(static_cast<int>(score.noteTrack.tree.getChild(2)[ScoreIds::NoteLanguage]), 2);
}

// The past analysis is kept only where it differs from the current one. With the flag false, bars
// in the current text count as commas, so "k,a|i" matches an old "k,a,i"; with it true the texts
// must be equal as they stand. Case matters: "K,a" differs from "k,a".
TEST(Score, PastAnalysisIsClearedWhereTheCurrentOneAgrees) {
    const struct {
        const char* past;
        const char* current;
        bool separated;
        bool kept;
    } cases[] = {
        {"k,a,i", "k,a|i", false, false},  // an old song joined syllables with ","
        {"k,a,i", "k,a|i", true, true},   {"k,a|i", "k,a|i", true, false},
        {"K,a", "k,a", true, true},       {"", "", true, false},
    };
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        score.noteTrack.Add(MakeNote({0, 480, "ka"}), nullptr);
        // A handle to the same node that the track holds, so the properties set here are seen by
        // the score and its changes are seen below.
        auto note = score.noteTrack.tree.getChild(0);
        note.setProperty(ScoreIds::PastAnalyzedPhoneme, c.past, nullptr);
        note.setProperty(ScoreIds::DefaultPhoneme, c.current, nullptr);
        score.ClearPastAnalyzedPhonemes(c.separated);
        EXPECT_EQ(note.hasProperty(ScoreIds::PastAnalyzedPhoneme), c.kept) << c.past << " / " << c.current;
    }
    // A note without a default analysis compares with the empty text.
    Score score(nullptr, nullptr, nullptr);
    score.noteTrack.Add(MakeNote({0, 480, "ka"}), nullptr);
    score.noteTrack.tree.getChild(0).setProperty(ScoreIds::PastAnalyzedPhoneme, "", nullptr);
    score.ClearPastAnalyzedPhonemes(true);
    EXPECT_FALSE(score.noteTrack.tree.getChild(0).hasProperty(ScoreIds::PastAnalyzedPhoneme));
}

// Each phoneme has a code for its place in the note: 1 begins, 0 continues, 2 ends, and 3 is a
// whole group by itself. Silences and pauses also carry 3 but are passed over without using up a
// note, so "s" and "a" go to the second note and not to a later one.
TEST(Score, AnalysedPhonemesAreGroupedByNote) {
    Score score(nullptr, nullptr, nullptr);
    AddThreeNotes(score);
    const std::vector<std::string> phonemes{"sil", "k", "a", "pau", "s", "a", "sil"};
    const std::vector<uint64_t> inNote{3, 1, 2, 3, 1, 2, 3};
    const std::vector<uint64_t> inSyllable{3, 1, 2, 3, 1, 2, 3};
    // The last argument chooses the property: true writes DefaultPhoneme, false writes Phoneme.
    score.ApplyAnalyzedPhonemes(phonemes, inNote, inSyllable, true);
    EXPECT_EQ(PhonemeOf(score, 0, ScoreIds::DefaultPhoneme), "k,a");
    EXPECT_EQ(PhonemeOf(score, 1, ScoreIds::DefaultPhoneme), "s,a");
    EXPECT_EQ(PhonemeOf(score, 2, ScoreIds::DefaultPhoneme), "");
    // A note that no group reaches still gets the property, with an empty text.
    EXPECT_TRUE(score.noteTrack.tree.getChild(2).hasProperty(ScoreIds::DefaultPhoneme));
    EXPECT_FALSE(score.noteTrack.tree.getChild(0).hasProperty(ScoreIds::Phoneme));

    // Languages are grouped by the same codes, and the phonemes are passed again so that silences
    // can be skipped. The third note has no group and receives the last argument, 2.
    score.ApplyAnalyzedNoteLanguages({0, 1, 1, 0, 4, 4, 0}, inNote, phonemes, 2);
    const int languages[] = {1, 4, 2};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(static_cast<int>(score.noteTrack.tree.getChild(k)[ScoreIds::AnalyzedNoteLanguage]), languages[k]);
}

// Within a note, phonemes are joined with commas, and a bar is put where a new syllable begins.
// Here "t" has syllable code 1, so the first note reads "k,a|t,o".
TEST(Score, SyllablesAreJoinedWithABarAndBreathsLeftOut) {
    Score score(nullptr, nullptr, nullptr);
    AddThreeNotes(score);
    // Note 0: two syllables; note 1: a group closed by a breath; note 2: one phoneme.
    const std::vector<std::string> phonemes{"k", "a", "t", "o", "s", "br", "n"};
    // The breath has code 2 and closes the group of the second note although it is not written.
    // Its end still has to count, or "n" would not go to the third note.
    const std::vector<uint64_t> inNote{1, 0, 0, 2, 1, 2, 3};
    const std::vector<uint64_t> inSyllable{1, 2, 1, 2, 3, 3, 3};
    score.ApplyAnalyzedPhonemes(phonemes, inNote, inSyllable, false);
    EXPECT_EQ(PhonemeOf(score, 0, ScoreIds::Phoneme), "k,a|t,o");
    EXPECT_EQ(PhonemeOf(score, 1, ScoreIds::Phoneme), "s");
    EXPECT_EQ(PhonemeOf(score, 2, ScoreIds::Phoneme), "n");
    EXPECT_FALSE(score.noteTrack.tree.getChild(0).hasProperty(ScoreIds::DefaultPhoneme));
}

// The lists are read in parallel, so they must be equally long. On a mismatch the call does
// nothing, and doesn't even write the empty text that a note without phonemes would otherwise get.
TEST(Score, MismatchedAnalysisLengthsLeaveTheNotesUnchanged) {
    Score score(nullptr, nullptr, nullptr);
    AddThreeNotes(score);
    const auto before = score.noteTrack.tree.createCopy();
    score.ApplyAnalyzedPhonemes({"k", "a"}, {1, 2}, {1}, true);
    score.ApplyAnalyzedPhonemes({"k", "a"}, {1}, {1, 2}, false);
    // The first language call has too few languages and the second too few phonemes; both lengths
    // are compared with that of the note codes.
    score.ApplyAnalyzedNoteLanguages({1}, {1, 2}, {"k", "a"}, 1);
    score.ApplyAnalyzedNoteLanguages({1, 1}, {1, 2}, {"k"}, 1);
    EXPECT_TRUE(IdenticalTrees(score.noteTrack.tree, before));
}

// Messages are sent asynchronously and gathered until delivered, so the test dispatches them by
// hand after each step. They are off in a new score, and turning them off again stops them.
TEST(Score, NotificationsFollowTrackChangesOnceEnabled) {
    // Sets up the JUCE message system that change broadcasters post to. It comes first so that it
    // outlives the score.
    const juce::ScopedJuceInitialiser_GUI juce;
    struct Counter : juce::ChangeListener {
        int count = 0;
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    } counter;
    TempoTrack sharedTempo;
    Score score(&sharedTempo, nullptr, nullptr);
    score.addChangeListener(&counter);

    score.noteTrack.Add(MakeNote({0, 480, "a"}), nullptr);
    // Delivers a pending message at once, without a running message loop. Nothing is pending here
    // because the change came before notifications were enabled.
    score.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 0);
    EXPECT_FALSE(score.AreChangeNotificationsEnabled());

    score.SetChangeNotificationsEnabled(true);
    juce::UndoManager undo;
    undo.beginNewTransaction();
    score.noteTrack.Add(MakeNote({480, 480, "b"}), &undo);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(960, 2), &undo);
    score.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 1);  // a burst of changes gives one message
    // Takes back both the note and the dynamics mark, and again the two changes arrive as one
    // message.
    undo.undo();
    score.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 2);
    sharedTempo.Add(TempoTrack::MakeEvent(960, 90.0), nullptr);  // a borrowed track counts too
    score.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 3);
    score.noteTrack.SetPhoneme(0, "a");  // analysis results too
    score.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 4);

    score.SetChangeNotificationsEnabled(false);
    score.noteTrack.Add(MakeNote({1920, 480, "c"}), nullptr);
    score.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 4);
    score.removeChangeListener(&counter);
}

// The wrong value costs the note just the affected properties: the note itself still loads and is
// sent with its lyric.
TEST(Score, NotesHoldingNotANumberWhereTextAndLanguageBelongLoadAndWriteWithoutThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto note = NoteTrack::MakeEvent(0, 960, "ka", 60, 0, 3, false, false, false, 1, false);
    // Replaces the language 1 given above, so the lang0 expected below comes from the bad value
    // and not from an absent property.
    note.setProperty(ScoreIds::NoteLanguage, nan, nullptr);
    note.setProperty(ScoreIds::PastAnalyzedPhoneme, nan, nullptr);
    juce::ValueTree song = MakeSong({TempoTrack::MakeEvent(0, 120.0)}, {}, {note});
    Score score(nullptr, nullptr, nullptr);
    score.LoadFromSong(song, nullptr, false, false);
    ASSERT_EQ(score.noteTrack.GetNumEvents(), 1);

    RecordingEngineScore engine;
    ASSERT_TRUE(score.WriteToEngineScore(engine, {}, false, false));
    // The marks at clock 0 are recorded first, so the note has to be searched for. The check that
    // follows stops the test before the end iterator could be read.
    const auto sent = std::find_if(engine.texts.begin(), engine.texts.end(),
                                   [](const std::string& text) { return text.rfind("note ", 0) == 0; });
    ASSERT_NE(sent, engine.texts.end());
    EXPECT_EQ(*sent, "note 960 ka 60 tie0 slur0 syl3 lang0");  // no phonemes, no language

    score.ClearPastAnalyzedPhonemes(true);  // equal to the empty default phoneme, so dropped
    EXPECT_FALSE(score.noteTrack.GetEvent(0).hasProperty(ScoreIds::PastAnalyzedPhoneme));
    // A language that isn't a number counts as none, so the default fills it in just as it does
    // for 0.
    score.SetDefaultNoteLanguage(2);
    EXPECT_EQ(static_cast<int>(score.noteTrack.GetEvent(0)[ScoreIds::NoteLanguage]), 2);
}

}  // namespace cantelo
