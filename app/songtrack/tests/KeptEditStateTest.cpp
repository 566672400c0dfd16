// What a track keeps from one edit for the next (phoneme segments, timing ticks) saves
// work only: after any run of edits the engine holds what it holds when every edit
// works its changes out from the whole song.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/common/TickTime.h"
#include "app/document/KeyTrack.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/document/tests/RecordingEngineScore.h"
#include "app/songedits/NotePhonemeRanges.h"
#include "app/songedits/RangeEvents.h"
#include "app/songtrack/SongTrackTreeIds.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "engine/api/NWScore.h"

namespace cantelo {

using namespace SongTrackTesting;

namespace {

constexpr int kKeptStateNotes = 40;
constexpr int kKeptStatePhrase = 8;
constexpr int kKeptStateQuarter = TickTime::kTicksPerQuarterNote;
const char* const kKeptStateKana[] = {kSa, kKu, kRa};

enum class EditKind {
    kLyric,
    kPitch,
    kPitchWithOldPhonemes,
    kLength,
    kTwoNotes,
    kInsert,
    kDelete,
    kMove,
    kTiming,
    kTimingCrowded,
    kCurve,
    kUndo,
    kRedo
};

// Each kind with how often it comes: the note edits most, undo and redo often enough to
// step back over timing and curve edits too.
struct KindWeight {
    EditKind kind;
    int weight;
};
constexpr KindWeight kEditKinds[] = {
    {EditKind::kLyric, 4},   {EditKind::kPitch, 3},  {EditKind::kPitchWithOldPhonemes, 1},
    {EditKind::kLength, 3},  {EditKind::kInsert, 2}, {EditKind::kDelete, 2},
    {EditKind::kMove, 2},    {EditKind::kTiming, 3}, {EditKind::kTimingCrowded, 2},
    {EditKind::kCurve, 1},   {EditKind::kUndo, 2},   {EditKind::kRedo, 1},
    {EditKind::kTwoNotes, 2}};

// One edit drawn once and made on both tracks.
struct DrawnEdit {
    EditKind kind = EditKind::kLyric;
    int pick = 0;
    int value = 0;
};

DrawnEdit DrawEdit(juce::Random& random) {
    int total = 0;
    for (const auto& k : kEditKinds) total += k.weight;
    int roll = random.nextInt(total);
    DrawnEdit edit;
    for (const auto& k : kEditKinds) {
        if (roll < k.weight) {
            edit.kind = k.kind;
            break;
        }
        roll -= k.weight;
    }
    edit.pick = random.nextInt(1 << 20);
    edit.value = random.nextInt(1 << 20);
    return edit;
}

struct EditedSong {
    // With drawsCurve, a volume curve drawn over the song once it is analysed.
    explicit EditedSong(bool keeps, bool drawsCurve = true, int noteCount = kKeptStateNotes) {
        track.wrapper.KeepEditState(keeps);
        track.engine->KeepTimingOfSpans(keeps);
        NoteTrack& notes = track.wrapper.GetScore().noteTrack;
        for (int n = 0; n < noteCount; ++n) {
            const int clock = (n + n / kKeptStatePhrase) * kKeptStateQuarter;
            EXPECT_TRUE(notes.Add(JapaneseNote(clock, kKeptStateQuarter, kKeptStateKana[n % 3]), nullptr));
        }
        EXPECT_TRUE(track.wrapper.SetVoice(MakeVoice("KeptEditState")));
        EXPECT_TRUE(track.wrapper.SyncScoreToEngine());
        if (!drawsCurve) return;
        std::vector<double> drawn(static_cast<size_t>(track.wrapper.GetFrameCount()));
        for (size_t f = 0; f < drawn.size(); ++f) drawn[f] = 0.5 + 0.001 * static_cast<double>(f % 300);
        EXPECT_TRUE(track.wrapper.ChangeFrameParameters(kVolume, drawn, 0));
    }

    bool Make(const DrawnEdit& edit) {
        NWSingerWrapper& wrapper = track.wrapper;
        NoteTrack& notes = wrapper.GetScore().noteTrack;
        const int count = notes.GetNumEvents();
        const int index = edit.pick % std::max(count, 1);
        juce::ValueTree note = notes.GetEvent(index).createCopy();
        switch (edit.kind) {
            case EditKind::kLyric:
                note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(kKeptStateKana[edit.value % 3]), nullptr);
                return wrapper.ChangeNotes({index}, {note});
            case EditKind::kPitch:
                note.setProperty(ScoreIds::PitchOctave, 2 + edit.value % 3, nullptr);
                return wrapper.ChangeNotes({index}, {note});
            case EditKind::kPitchWithOldPhonemes:
                // A note carrying the phonemes of another analysis, whose own analysis is as before.
                note.setProperty(ScoreIds::PitchOctave, 2 + edit.value % 3, nullptr);
                note.setProperty(ScoreIds::Phoneme, "o", nullptr);
                return wrapper.ChangeNotes({index}, {note});
            case EditKind::kLength: {
                const int clock = note[ScoreIds::Clock];
                const int room = index + 1 < count
                                     ? static_cast<int>(notes.GetEvent(index + 1)[ScoreIds::Clock]) - clock
                                     : 2 * kKeptStateQuarter;
                const int steps = std::max(room / (kKeptStateQuarter / 4), 1);
                note.setProperty(ScoreIds::Duration, (1 + edit.value % steps) * (kKeptStateQuarter / 4), nullptr);
                return wrapper.ChangeNotes({index}, {note});
            }
            case EditKind::kTwoNotes: {
                // A lyric and, further on, a length changed in one edit.
                if (index + 1 >= count) return true;
                const int later = index + 1 + edit.value % (count - index - 1);
                juce::ValueTree shorter = notes.GetEvent(later).createCopy();
                shorter.setProperty(ScoreIds::Duration, kKeptStateQuarter / 2, nullptr);
                note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(kKeptStateKana[(edit.value / 7) % 3]),
                                 nullptr);
                return wrapper.ChangeNotes({index, later}, {note, shorter});
            }
            case EditKind::kInsert:
                return wrapper.AddNotes({JapaneseNote(wrapper.GetScore().GetEndClock() + kKeptStateQuarter,
                                                      kKeptStateQuarter, kKeptStateKana[edit.value % 3])});
            case EditKind::kDelete: return count <= kKeptStatePhrase || wrapper.DeleteNotes({index});
            case EditKind::kMove: {
                const int start = note[ScoreIds::Clock];
                const std::pair<int, int> range{start, start + 3 * kKeptStateQuarter};
                juce::ValueTree moved("Copied");
                return wrapper.CopyNotesAndParameters(range, moved) &&
                       wrapper.ApplyNoteChanges(moved, 0, edit.value % 2 == 0 ? 1 : -1, {0, 128}, {-100.0, 100.0},
                                                true) &&
                       wrapper.ChangeNotesAndParameters({range}, moved, false);
            }
            case EditKind::kTiming: {
                // A few phonemes' states moved later, as a drag in the timing panel moves them.
                std::vector<double> timing;
                wrapper.GetDurationParameters(timing, false);
                if (timing.size() < 12) return true;
                const size_t first = static_cast<size_t>(edit.value) % (timing.size() - 10);
                std::vector<double> moved(timing.begin() + static_cast<std::ptrdiff_t>(first),
                                          timing.begin() + static_cast<std::ptrdiff_t>(first + 4));
                for (double& value : moved) value += 0.01 + 0.002 * (edit.pick % 5);
                return wrapper.ChangeDurationParameters(moved, static_cast<int>(first));
            }
            case EditKind::kTimingCrowded: {
                // States dragged later into their neighbours in two steps, the first of them
                // furthest: the spacing pushes a state back where the one after it, itself
                // later than its default, comes too close, and the second step starts where
                // the first pushed.
                for (int dragStep = 0; dragStep < 2; ++dragStep) {
                    std::vector<double> timing;
                    wrapper.GetDurationParameters(timing, false);
                    if (timing.size() < 24) return true;
                    const size_t first = static_cast<size_t>(edit.value) % (timing.size() - 20) + dragStep;
                    const double by = 0.03 + 0.01 * (edit.pick % 7);
                    std::vector<double> moved(timing.begin() + static_cast<std::ptrdiff_t>(first),
                                              timing.begin() + static_cast<std::ptrdiff_t>(first + 3));
                    for (size_t k = 0; k < moved.size(); ++k) moved[k] += by / static_cast<double>(1 << (2 * k));
                    if (!wrapper.ChangeDurationParameters(moved, static_cast<int>(first))) return false;
                }
                return true;
            }
            case EditKind::kCurve: {
                std::vector<double> stroke(static_cast<size_t>(20 + edit.value % 100), 0.1 * (edit.pick % 40));
                const int frames = wrapper.GetFrameCount();
                return wrapper.ChangeFrameParameters(kPitch, stroke, edit.value % std::max(frames - 10, 1));
            }
            case EditKind::kUndo: wrapper.GetUndoManager().undo(); return true;
            case EditKind::kRedo: wrapper.GetUndoManager().redo(); return true;
        }
        return false;
    }

    // A change to the whole song rather than to its notes, drawn as one in four steps.
    bool MakeSongWide(int kind, int value) {
        NWSingerWrapper& wrapper = track.wrapper;
        const int clock = (value % kKeptStateNotes) * kKeptStateQuarter;
        switch (kind) {
            case 0: return wrapper.ReplaceTempoMarks({TempoTrack::MakeEvent(0, 90.0 + 10.0 * (value % 8))});
            case 1: return wrapper.AddMarks({TempoTrack::MakeEvent(clock, 70.0 + 5.0 * (value % 9))}, true);
            case 2: return wrapper.AddMarks({TimeSignatureTrack::MakeEvent(clock, 3 + value % 3, 4)}, true);
            case 3: {
                // A key added, taken away, or moved and changed (the first, at the song's
                // start, stays): what a range moved up or down and back leaves behind.
                const int keys = wrapper.GetScore().keyTrack->GetNumEvents();
                const int index = keys > 1 ? 1 + value % (keys - 1) : 0;
                if (index > 0 && value % 3 == 1) return wrapper.DeleteMarks({index}, ScoreIds::Key, true);
                if (index > 0 && value % 3 == 2)
                    return wrapper.ChangeMarks({index}, {KeyTrack::MakeEvent(clock, value % 2, value % 5 - 2)}, true);
                return wrapper.AddMarks({KeyTrack::MakeEvent(clock, 0, value % 5)}, true);
            }
            case 4:
                // Another voice of the same language, then back.
                return wrapper.SetVoice(MakeVoice(value % 2 == 0 ? "KeptEditStateOther" : "KeptEditState"));
            default: wrapper.ChangeAlphabetAnalysisSettings(value % 2 == 0); return true;
        }
    }

    TestTrack track;
};

void ExpectSameEngineState(EditedSong& kept, EditedSong& whole, int step) {
    NWSingerWrapper& a = kept.track.wrapper;
    NWSingerWrapper& b = whole.track.wrapper;
    ASSERT_TRUE(IdenticalTrees(a.GetScore().noteTrack.tree, b.GetScore().noteTrack.tree)) << "step " << step;
    std::vector<std::string> labelsA, labelsB;
    a.GetDurationLabels(labelsA);
    b.GetDurationLabels(labelsB);
    ASSERT_EQ(labelsA, labelsB) << "step " << step;
    for (bool defaults : {true, false}) {
        std::vector<double> timingA, timingB;
        a.GetDurationParameters(timingA, defaults);
        b.GetDurationParameters(timingB, defaults);
        ASSERT_EQ(timingA, timingB) << "step " << step << (defaults ? " defaults" : " user timing");
    }
    const FakeSingerEngine& engineA = *kept.track.engine;
    const FakeSingerEngine& engineB = *whole.track.engine;
    ASSERT_EQ(engineA.state.phonemes, engineB.state.phonemes) << "step " << step;
    ASSERT_EQ(engineA.state.userTiming, engineB.state.userTiming) << "step " << step;
    ASSERT_EQ(engineA.state.curves, engineB.state.curves) << "step " << step;
    ASSERT_TRUE(engineA.state == engineB.state) << "step " << step;
    ASSERT_EQ(engineA.parameterSets, engineB.parameterSets) << "step " << step;
    // The engine score kept for the next edit holds, call for call, the song written whole.
    if (const nwsinger2::NWScore* held = a.GetKeptEngineScore()) {
        nwsinger2::NWScore written;
        ASSERT_TRUE(a.GetScore().WriteToEngineScore(written, a.GetVoiceInformation().getChildWithName(SongTrackTreeIds::kSpecialSymbol),
                                                    true, false))
            << "step " << step;
        RecordingEngineScore keptCalls, wholeCalls;
        ASSERT_EQ(held->CopyTo(keptCalls), 0) << "step " << step;
        ASSERT_EQ(written.CopyTo(wholeCalls), 0) << "step " << step;
        ASSERT_EQ(keptCalls.texts, wholeCalls.texts) << "step " << step;
    }
}

// Copies of the same ranges from both songs are the same trees. The ranges end where a
// note's phonemes start, a tick either side of it, at the first curve step after it, and
// at the note's end: there a note past the range only just narrows the copy's window, or
// only just does not, or only just lies inside.
void ExpectSameCopies(EditedSong& kept, EditedSong& whole, juce::Random& random, int step) {
    NWSingerWrapper& wrapper = kept.track.wrapper;
    const NoteTrack& notes = wrapper.GetScore().noteTrack;
    const TempoTrack& tempo = *wrapper.GetScore().tempoTrack;
    std::vector<std::string> labels;
    wrapper.GetDurationLabels(labels);
    std::vector<double> timing;
    wrapper.GetDurationParameters(timing, false);
    constexpr int kCurveStep = 10;
    NotePhonemeWalk walk(notes, labels);
    for (int j = 1; j < notes.GetNumEvents(); ++j) {
        const juce::ValueTree later = notes.GetEvent(j);
        std::vector<int> ends{static_cast<int>(later[ScoreIds::Clock]) + static_cast<int>(later[ScoreIds::Duration])};
        int first = 0;
        int labelCount = 0;
        if (walk.Find(j, first, labelCount) && first > 0) {
            const size_t at = static_cast<size_t>(RangeEvents::kTimingValuesPerPhoneme * first - 1);
            if (at < timing.size()) {
                const int u = tempo.SecondsToClock(timing[at]);
                ends.insert(ends.end(), {u - 1, u, u + 1, (u / kCurveStep + 1) * kCurveStep});
            }
        }
        const juce::ValueTree from = notes.GetEvent(std::max(0, j - 1 - random.nextInt(4)));
        for (const int end : ends) {
            const int start = std::min(static_cast<int>(from[ScoreIds::Clock]), end - 1) - random.nextInt(2);
            if (start < 0) continue;
            juce::ValueTree fromKept("Copied"), fromWhole("Copied");
            ASSERT_TRUE(wrapper.CopyNotesAndParameters({start, end}, fromKept)) << "step " << step;
            ASSERT_TRUE(whole.track.wrapper.CopyNotesAndParameters({start, end}, fromWhole)) << "step " << step;
            ASSERT_TRUE(IdenticalTrees(fromKept, fromWhole))
                << "step " << step << " copy of " << start << "-" << end << " by note " << j;
        }
    }
}

}  // namespace

TEST(KeptEditState, RandomEditsLeaveTheEngineAsEditsWorkedOutFromTheWholeSongLeaveIt) {
    for (const int seed : {9811, 9812}) {
        EditedSong kept(true);
        EditedSong whole(false);
        ExpectSameEngineState(kept, whole, -1);
        juce::Random random(seed);
        juce::Random copies(seed + 1);
        int timed = 0;
        for (int step = 0; step < 160; ++step) {
            const DrawnEdit edit = DrawEdit(random);
            for (EditedSong* song : {&kept, &whole}) {
                song->track.wrapper.GetUndoManager().beginNewTransaction();
                ASSERT_TRUE(song->Make(edit)) << "seed " << seed << " step " << step;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSameEngineState(kept, whole, step)) << "seed " << seed;
            if (step % 4 == 0) ASSERT_NO_FATAL_FAILURE(ExpectSameCopies(kept, whole, copies, step)) << "seed " << seed;
            if (!kept.track.engine->state.userTiming.empty()) ++timed;
        }
        // The carried timing was the user's, not the defaults, for most of the run.
        EXPECT_GT(timed, 80) << "seed " << seed;
        // Most score writes gave the kept engine score the calls of the changed notes alone.
        const auto counts = kept.track.wrapper.GetEngineSyncCounts();
        EXPECT_GT(counts.changedSpans * 3, counts.conversions * 2) << "seed " << seed;
        EXPECT_EQ(whole.track.wrapper.GetEngineSyncCounts().changedSpans, 0) << "seed " << seed;
    }
}

// The same after changes to the tempo, the marks, the voice and the analysis mode between
// the note edits: nothing kept outlives what it was worked out from.
TEST(KeptEditState, SongWideChangesBetweenEditsLeaveTheEngineAsEditsWorkedOutFromTheWholeSongLeaveIt) {
    EditedSong kept(true);
    EditedSong whole(false);
    juce::Random random(9813);
    juce::Random copies(9814);
    int refused = 0;
    for (int step = 0; step < 160; ++step) {
        const bool songWide = random.nextInt(4) == 0;
        const int kind = random.nextInt(6);
        const DrawnEdit edit = DrawEdit(random);
        bool made[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            EditedSong& song = k == 0 ? kept : whole;
            song.track.wrapper.GetUndoManager().beginNewTransaction();
            made[k] = songWide ? song.MakeSongWide(kind, edit.value) : song.Make(edit);
        }
        // An edit the song refuses (timing while it has none) is refused by both.
        ASSERT_EQ(made[0], made[1]) << "step " << step << (songWide ? " song-wide kind " : " kind ")
                                    << (songWide ? kind : static_cast<int>(edit.kind)) << " kept " << made[0]
                                    << " whole " << made[1];
        ASSERT_NO_FATAL_FAILURE(ExpectSameEngineState(kept, whole, step));
        // Copies after tempo, mark and voice changes as well.
        if (step % 4 == 0) ASSERT_NO_FATAL_FAILURE(ExpectSameCopies(kept, whole, copies, step));
        refused += made[0] ? 0 : 1;
    }
    EXPECT_LT(refused, 40);
}

// Copies of a song whose analysed timing ends some labels past the ends of those after them
// (now and then one label, now and then a run of them): a window searched on the ticks the
// track kept is the one a walk of every note finds.
TEST(KeptEditState, CopiesWhereLabelEndsFallAreThoseOfTheWholeSong) {
    struct Case {
        const char* what;
        int everyLabels;  // a label end pushed on every this many labels
        double by;        // seconds
    } cases[] = {{"one label end in seven, past the next few notes", 7, 2.5},
                 {"one in three, past the next label", 3, 0.3},
                 {"one in five, past the next two notes", 5, 1.6}};
    // Every case is looked at, whichever fails.
    const auto expectSameCopies = [](const Case& c) {
        EditedSong kept(true);
        EditedSong whole(false);
        std::vector<double> timing;
        kept.track.wrapper.GetDurationParameters(timing, true);
        ASSERT_GT(timing.size(), 100u);
        const size_t step = RangeEvents::kTimingValuesPerPhoneme;
        int falls = 0;
        for (size_t k = step - 1; k < timing.size(); k += step)
            if ((k / step) % static_cast<size_t>(c.everyLabels) == 1) timing[k] += c.by;
        for (size_t k = 2 * step - 1; k < timing.size(); k += step) falls += timing[k] < timing[k - step] ? 1 : 0;
        ASSERT_GT(falls, 3);
        DrawnEdit reanalyse;
        reanalyse.kind = EditKind::kPitch;
        reanalyse.value = 1;
        for (EditedSong* song : {&kept, &whole}) {
            song->track.engine->reportedTiming = timing;
            ASSERT_TRUE(song->Make(reanalyse));
        }
        std::vector<double> analysed;
        kept.track.wrapper.GetDurationParameters(analysed, true);
        ASSERT_EQ(analysed, timing);
        ASSERT_NO_FATAL_FAILURE(ExpectSameEngineState(kept, whole, 0));
        juce::Random copies(9891);
        for (int round = 0; round < 4; ++round) ASSERT_NO_FATAL_FAILURE(ExpectSameCopies(kept, whole, copies, round));
    };
    for (const Case& c : cases) EXPECT_NO_FATAL_FAILURE(expectSameCopies(c)) << c.what;
}

// The song's first analysis writes its phonemes into every note: the edits after it,
// the first of them too, write the engine only the notes they change, and leave the
// engine as edits worked out from the whole song leave it.
TEST(KeptEditState, TheEditsAfterTheFirstAnalysisWriteOnlyTheNotesTheyChange) {
    const EditKind kinds[] = {EditKind::kLyric,    EditKind::kPitch,  EditKind::kLength, EditKind::kTwoNotes,
                              EditKind::kMove,     EditKind::kInsert, EditKind::kDelete};
    for (const EditKind kind : kinds) {
        // More notes than a change record follows one by one.
        EditedSong kept(true, false, 3 * kKeptStateNotes);
        EditedSong whole(false, false, 3 * kKeptStateNotes);
        juce::Random random(9815 + static_cast<int>(kind));
        // Edits that leave the notes as they were (a lyric set to the one it has, two notes
        // from the last) write nothing and are drawn again.
        int writes = 0;
        for (int draw = 0; draw < 20 && writes < 3; ++draw) {
            DrawnEdit edit = DrawEdit(random);
            edit.kind = kind;
            if (kind == EditKind::kLyric) edit.value = edit.pick % (3 * kKeptStateNotes) + 1 + draw;
            const auto before = kept.track.wrapper.GetEngineSyncCounts();
            for (EditedSong* song : {&kept, &whole}) {
                song->track.wrapper.GetUndoManager().beginNewTransaction();
                ASSERT_TRUE(song->Make(edit)) << "kind " << static_cast<int>(kind) << " draw " << draw;
            }
            const auto after = kept.track.wrapper.GetEngineSyncCounts();
            writes += after.conversions - before.conversions;
            EXPECT_EQ(after.changedSpans - before.changedSpans, after.conversions - before.conversions)
                << "kind " << static_cast<int>(kind) << " draw " << draw;
            ASSERT_NO_FATAL_FAILURE(ExpectSameEngineState(kept, whole, draw)) << "kind " << static_cast<int>(kind);
        }
        EXPECT_GE(writes, 3) << "kind " << static_cast<int>(kind);
    }
}

// Undo back over a run of edits and redo them again: each step puts back the engine's
// state and the user's timing as they stood after that edit, bit for bit, on the kept
// path and on the whole-song path alike.
TEST(KeptEditState, UndoAndRedoOverARunOfEditsPutBackEachStepsStateExactly) {
    for (const bool keeps : {true, false}) {
        EditedSong song(keeps);
        NWSingerWrapper& wrapper = song.track.wrapper;
        const auto timingNow = [&wrapper] {
            std::vector<double> timing;
            wrapper.GetDurationParameters(timing, false);
            return timing;
        };
        std::vector<FakeSingerEngine::State> states{song.track.engine->state};
        std::vector<std::vector<double>> timings{timingNow()};
        juce::Random random(9814);
        int steps = 0;
        while (steps < 40) {
            DrawnEdit edit = DrawEdit(random);
            // One undo step each: a drag in two steps leaves two.
            if (edit.kind == EditKind::kUndo || edit.kind == EditKind::kRedo || edit.kind == EditKind::kTimingCrowded)
                continue;
            wrapper.GetUndoManager().beginNewTransaction();
            const int unitsBefore = wrapper.GetUndoManager().getNumberOfUnitsTakenUpByStoredCommands();
            ASSERT_TRUE(song.Make(edit)) << "step " << steps;
            // An edit refused as needless (a delete in a short song) leaves no undo step.
            if (wrapper.GetUndoManager().getNumberOfUnitsTakenUpByStoredCommands() == unitsBefore) continue;
            states.push_back(song.track.engine->state);
            timings.push_back(timingNow());
            ++steps;
        }
        const std::vector<double> carried = timings.back();
        int undone = 0;
        while (undone < steps && wrapper.GetUndoManager().undo()) {
            ++undone;
            const size_t at = states.size() - 1 - static_cast<size_t>(undone);
            ASSERT_EQ(timingNow(), timings[at]) << "undo " << undone << " keeps " << keeps;
            ASSERT_TRUE(song.track.engine->state == states[at]) << "undo " << undone << " keeps " << keeps;
        }
        ASSERT_GT(undone, steps / 2) << "keeps " << keeps;
        for (int redone = 1; redone <= undone; ++redone) {
            ASSERT_TRUE(wrapper.GetUndoManager().redo()) << "redo " << redone;
            const size_t at = states.size() - 1 - static_cast<size_t>(undone - redone);
            ASSERT_EQ(timingNow(), timings[at]) << "redo " << redone << " keeps " << keeps;
            ASSERT_TRUE(song.track.engine->state == states[at]) << "redo " << redone << " keeps " << keeps;
        }
        EXPECT_EQ(timingNow(), carried);
    }
}

// The kept phoneme cut takes labels of the revision it cut as the labels it cut: every
// analysis writes them again, and gives them a new revision.
TEST(KeptEditState, EveryAnalysisGivesTheLabelsANewRevision) {
    EditedSong song(true);
    NWSingerWrapper& wrapper = song.track.wrapper;
    std::vector<std::string> labels;
    wrapper.GetDurationLabels(labels);
    std::vector<uint64_t> revisions{wrapper.DurationLabelsRevision()};
    juce::ValueTree note = wrapper.GetScore().noteTrack.GetEvent(3).createCopy();
    note.setProperty(ScoreIds::Lyric, juce::String::fromUTF8(kKeptStateKana[1]), nullptr);
    ASSERT_TRUE(wrapper.ChangeNotes({3}, {note}));
    std::vector<std::string> edited;
    wrapper.GetDurationLabels(edited);
    ASSERT_NE(edited, labels);
    revisions.push_back(wrapper.DurationLabelsRevision());
    ASSERT_TRUE(wrapper.SyncScoreToEngine());
    revisions.push_back(wrapper.DurationLabelsRevision());
    wrapper.GetUndoManager().undo();
    revisions.push_back(wrapper.DurationLabelsRevision());
    for (size_t k = 1; k < revisions.size(); ++k) EXPECT_NE(revisions[k], revisions[k - 1]) << "step " << k;
    EXPECT_NE(revisions.front(), 0u);
}

// What the track knows of what the engine holds (that it sings its own timing as read,
// and so the song's length; the curve frames it took earlier in the edit) saves engine
// calls only: after any run of edits, song-wide changes, undos and redos the engine holds
// what it holds when every timing and curve goes to it and the length is read from it,
// the length the track keeps is the end of the engine's timing, and no kind is sent more
// often.
TEST(KeptEditState, TheKnownEngineTimingLeavesTheEngineAsSendingAndReadingItAlways) {
    EditedSong kept(true);
    EditedSong sent(true);
    sent.track.wrapper.KeepEngineTimingKnown(false);
    juce::Random random(9815);
    int lengthsKnown = 0;
    for (int step = 0; step < 200; ++step) {
        const int roll = random.nextInt(10);
        const bool songWide = roll < 2;
        // The song's last states dragged earlier: the user's timing then ends before the
        // defaults do, and the song's length with it.
        const bool endMoved = roll == 2;
        // Two edits in one bracket, as an owner's gesture makes them: the curves and the
        // timing sent by the first are what the engine holds when the second sends them.
        const bool twoInOne = roll == 3;
        const int kind = random.nextInt(6);
        const DrawnEdit edit = DrawEdit(random);
        const DrawnEdit second = DrawEdit(random);
        bool made[2] = {false, false};
        for (int k = 0; k < 2; ++k) {
            EditedSong& song = k == 0 ? kept : sent;
            song.track.wrapper.GetUndoManager().beginNewTransaction();
            if (twoInOne) {
                const ITrackAdjustments::EditBracket bracket(song.track.wrapper);
                made[k] = song.Make(edit) && song.Make(second);
            } else if (endMoved) {
                std::vector<double> timing;
                song.track.wrapper.GetDurationParameters(timing, false);
                if (timing.size() < 3) {
                    made[k] = true;
                    continue;
                }
                std::vector<double> last(timing.end() - 2, timing.end());
                for (double& value : last) value -= 0.01 * (1 + edit.value % 3);
                made[k] = song.track.wrapper.ChangeDurationParameters(last, static_cast<int>(timing.size() - 2));
            } else {
                made[k] = songWide ? song.MakeSongWide(kind, edit.value) : song.Make(edit);
            }
        }
        ASSERT_EQ(made[0], made[1]) << "step " << step;
        NWSingerWrapper& a = kept.track.wrapper;
        NWSingerWrapper& b = sent.track.wrapper;
        FakeSingerEngine& engineA = *kept.track.engine;
        FakeSingerEngine& engineB = *sent.track.engine;
        if (a.IsAnalysedLengthKnown()) {
            ++lengthsKnown;
            std::vector<double> timing;
            ASSERT_EQ(engineA.GetParameter(1, timing, -1e10, -1e10, true), 0) << "step " << step;
            ASSERT_FALSE(timing.empty()) << "step " << step;
            ASSERT_EQ(a.GetLengthInSeconds(), timing.back()) << "step " << step;
        }
        ASSERT_EQ(a.GetLengthInSeconds(), b.GetLengthInSeconds()) << "step " << step;
        ASSERT_EQ(a.GetFrameCount(), b.GetFrameCount()) << "step " << step;
        for (bool defaults : {true, false}) {
            std::vector<double> timingA, timingB;
            a.GetDurationParameters(timingA, defaults);
            b.GetDurationParameters(timingB, defaults);
            ASSERT_EQ(timingA, timingB) << "step " << step << (defaults ? " defaults" : " user timing");
        }
        ASSERT_EQ(engineA.state.userTiming, engineB.state.userTiming) << "step " << step;
        ASSERT_EQ(engineA.state.curves, engineB.state.curves) << "step " << step;
        ASSERT_TRUE(engineA.state == engineB.state) << "step " << step;
        ASSERT_EQ(engineA.DefaultTiming(), engineB.DefaultTiming()) << "step " << step;
        for (const auto& [parameterKind, count] : engineB.parameterSets)
            ASSERT_LE(engineA.parameterSets[parameterKind], count) << "step " << step << " kind " << parameterKind;
    }
    // Some timing sends were saved (the run mostly carries a user timing, which is sent),
    // the drawn volume curve went once per edit rather than twice, and the length was
    // known without a read after most steps.
    EXPECT_LT(kept.track.engine->parameterSets[1], sent.track.engine->parameterSets[1]);
    EXPECT_LT(kept.track.engine->parameterSets[kVolume] * 3, sent.track.engine->parameterSets[kVolume] * 2);
    EXPECT_GT(lengthsKnown, 100) << lengthsKnown;
}

}  // namespace cantelo
