// An engine score kept from edit to edit, given only the calls of the notes each edit
// changed, holds call for call what the edited song written whole gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/EngineWritePoint.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/Score.h"
#include "app/document/tests/RecordingEngineScore.h"
#include "app/document/tests/TrackTestSupport.h"
#include "engine/api/NWScore.h"

namespace cantelo {

namespace {

const char* const kSpanLyrics[] = {"ka", "-a", "sa[s,a]", "ta", "-i", "na", "ra"};
// Has to match the length of kSpanLyrics: lyrics are picked by % or nextInt below it, so a larger
// count would read past the list.
constexpr int kSpanLyricCount = 7;

// Has the engine score give its content as calls to a recorder, so two scores can be compared as
// lists of texts. A failed CopyTo is reported, but the texts gathered so far still come back.
std::vector<std::string> SpanTexts(const nwsinger2::NWScore& engine) {
    RecordingEngineScore calls;
    EXPECT_EQ(engine.CopyTo(calls), 0);
    return calls.texts;
}

// The lyric number wraps round the list, so a running count can be passed: 8 takes entry 1, "-a".
juce::ValueTree SpanNote(int clock, int duration, int lyric) {
    return MakeNote(NoteSpan{clock, duration, kSpanLyrics[lyric % kSpanLyricCount]});
}

// The kinds of edit, each made through the undo manager as one transaction.
enum SpanEdit {
    kLyric,
    kPitch,
    kLength,
    kMove,
    kInsert,
    kDelete,
    kTempo,
    kTimeSignature,
    kUndo,
    kRedo,
    kFirstNote,
    kLastNote,
    kAccent,
    kEmptySong,
    kKey,
    kDynamics,
    kMarkGone,
    kMarkChanged,
    kTransposedRange,
    kEditKinds
};

// Which kind the write of the changed notes must leave to a whole write.
bool ChangesMeasures(int kind) {
    return kind == kTimeSignature;
}

bool ChangesMarks(int kind) {
    return kind == kTempo || kind == kKey || kind == kDynamics || kind == kMarkGone || kind == kMarkChanged ||
           kind == kTransposedRange;
}

// The key and tempo tracks are held through pointers and the dynamics track by value, hence the
// two dereferences. The reference leads into the score and must not outlive it.
EventTrack& MarkTrackOf(Score& score, int which) {
    switch (which % 3) {
        case 0: return *score.keyTrack;
        case 1: return *score.tempoTrack;
        default: return score.dynamicsTrack;
    }
}

// Makes one edit of the given kind at random places; the same seed gives the same edits, so a
// failing run can be repeated. A kind that finds no note, no mark or nothing to undo leaves the
// song as it was.
void MakeSpanEdit(Score& score, juce::UndoManager& undo, int kind, juce::Random& random) {
    NoteTrack& notes = score.noteTrack;
    const int count = notes.GetNumEvents();
    // nextInt needs a range above 0, so an empty song picks 0, and the cases below test count
    // before they use it.
    const int pick = count > 0 ? random.nextInt(count) : 0;
    auto replaced = [&](int index, const juce::Identifier& property, const juce::var& value) {
        juce::ValueTree copy = notes.GetEvent(index);
        copy.setProperty(property, value, nullptr);
        notes.ReplaceMany({index}, {copy}, &undo);
    };
    // One transaction for each edit, so kUndo and kRedo step over a whole edit. Opening one
    // performs nothing by itself and so leaves the redo steps in place.
    undo.beginNewTransaction();
    switch (kind) {
        case kLyric:
            if (count > 0) replaced(pick, ScoreIds::Lyric, kSpanLyrics[random.nextInt(kSpanLyricCount)]);
            break;
        case kPitch:
            if (count > 0) replaced(pick, ScoreIds::PitchOctave, 3 + random.nextInt(3));
            break;
        case kLength:
            // Longer ones reach over the next note.
            if (count > 0) replaced(pick, ScoreIds::Duration, 120 * (1 + random.nextInt(16)));
            break;
        case kMove:
            // nextInt(9) - 4 gives -4 to 4 steps of 240, at most 960 either way and far enough to
            // pass a neighbour. A note at 480 moved by -960 stops at 0.
            if (count > 0)
                replaced(pick, ScoreIds::Clock,
                         juce::jmax(0, static_cast<int>(notes.GetEvent(pick)[ScoreIds::Clock]) +
                                           240 * (random.nextInt(9) - 4)));
            break;
        case kInsert:
            notes.Add(SpanNote(120 * random.nextInt(400), 240 + 240 * random.nextInt(3), random.nextInt(100)), &undo);
            break;
        case kDelete:
            if (count > 0) notes.Remove(pick, &undo);
            break;
        case kTempo:
            score.tempoTrack->Add(TempoTrack::MakeEvent(480 * random.nextInt(100), 60.0 + random.nextInt(120)), &undo);
            break;
        case kTimeSignature:
            score.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 2 + random.nextInt(3), 4), &undo);
            break;
        case kUndo: undo.undo(); break;
        case kRedo: undo.redo(); break;
        case kFirstNote:
            if (count > 0) replaced(0, ScoreIds::Lyric, kSpanLyrics[random.nextInt(kSpanLyricCount)]);
            break;
        case kLastNote:
            if (count > 0) replaced(count - 1, ScoreIds::Duration, 240 * (1 + random.nextInt(6)));
            break;
        case kAccent:
            if (count > 0) replaced(pick, ScoreIds::Accent, random.nextBool());
            break;
        case kEmptySong:
            // Now and then: the song emptied note by note, as the user deletes them.
            if (random.nextInt(8) == 0)
                while (notes.GetNumEvents() > 0) notes.Remove(notes.GetNumEvents() - 1, &undo);
            break;
        case kKey:
            // At a note's start, inside a note or past the last one.
            score.keyTrack->Add(KeyTrack::MakeEvent(120 * random.nextInt(420), random.nextInt(2), random.nextInt(7) - 3),
                                &undo);
            break;
        case kDynamics:
            score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(240 * random.nextInt(200), random.nextInt(8)), &undo);
            break;
        case kMarkGone: {
            EventTrack& track = MarkTrackOf(score, random.nextInt(3));
            if (track.GetNumEvents() > 0) track.Remove(random.nextInt(track.GetNumEvents()), &undo);
            break;
        }
        case kMarkChanged: {
            EventTrack& track = MarkTrackOf(score, random.nextInt(3));
            if (track.GetNumEvents() == 0) break;
            const int index = random.nextInt(track.GetNumEvents());
            // A plain ValueTree copy shares its data, so the mark is cloned before its properties
            // are set; the track then changes through Replace, which undo can take back.
            juce::ValueTree mark = track.GetEvent(index).createCopy();
            // The property a mark holds tells which track was drawn: fifths become -3 to 3, tempos
            // 60 to 179 and values 0 to 7.
            if (mark.hasProperty(ScoreIds::Fifths)) mark.setProperty(ScoreIds::Fifths, random.nextInt(7) - 3, nullptr);
            if (mark.hasProperty(ScoreIds::Tempo)) mark.setProperty(ScoreIds::Tempo, 60.0 + random.nextInt(120), nullptr);
            if (mark.hasProperty(ScoreIds::Value)) mark.setProperty(ScoreIds::Value, random.nextInt(8), nullptr);
            track.Replace(index, mark, &undo);
            break;
        }
        case kTransposedRange: {
            // A few notes raised, with a key at their first and the old key again after the
            // last, as a moved selection leaves them.
            if (count == 0) break;
            // Up to six notes, stopped at the song's end: with 40 notes, a pick of 38 and a draw
            // of 5 give notes 38 and 39.
            const int last = juce::jmin(count - 1, pick + random.nextInt(6));
            const int from = notes.GetEvent(pick)[ScoreIds::Clock];
            const int to = notes.GetEvent(last)[ScoreIds::Clock];
            std::vector<int> indices;
            std::vector<juce::ValueTree> raised;
            for (int i = pick; i <= last; ++i) {
                juce::ValueTree copy = notes.GetEvent(i);
                copy.setProperty(ScoreIds::PitchOctave, 3 + random.nextInt(3), nullptr);
                indices.push_back(i);
                raised.push_back(copy);
            }
            // indices and raised run side by side, entry for entry. The notes and both keys share
            // one transaction, so one undo takes all of it back.
            notes.ReplaceMany(indices, raised, &undo);
            score.keyTrack->Add(KeyTrack::MakeEvent(from, 0, random.nextInt(7) - 3), &undo);
            score.keyTrack->Add(KeyTrack::MakeEvent(to + 240, 0, random.nextInt(7) - 3), &undo);
            break;
        }
        default: break;
    }
}

// Points match when each pair stands at the same event count and goes on alike. A wrong point need
// not show in the texts of the write that kept it, but can spoil a later span that relies on it.
bool SamePoints(const std::vector<EngineWritePoint>& kept, const std::vector<EngineWritePoint>& whole) {
    if (kept.size() != whole.size()) return false;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].events != whole[i].events || !kept[i].GoesOnAs(whole[i])) return false;
    return true;
}

// Tallies of one run. spans and wholes add up to the steps done; measureEdits and markSpans let
// the test see that such edits came up at all; same turns false at the first mismatch.
struct SpanRun {
    int spans = 0;
    int wholes = 0;
    int measureEdits = 0;
    int markSpans = 0;
    bool same = true;
};

// Plays random edits on one song and keeps one engine score up with them. After each edit it puts
// a span of the changed notes into that score, or, when either step is refused, writes the song
// whole into a new one. Comparing after each step catches a difference at the edit that caused it.
SpanRun RunSpanEdits(int seed, int steps) {
    juce::Random random(seed);
    Score score(nullptr, nullptr, nullptr);
    juce::UndoManager undo;
    // Tempo changes inside notes split them into tied pieces.
    score.tempoTrack->Add(TempoTrack::MakeEvent(480 * 7 + 240, 90.0), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(480 * 12, 0, 2), nullptr);
    score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(480 * 20 + 120, 3), nullptr);
    // The offset n % 3 brings both rests and overlaps: note 0 ends at 480 and note 1 starts at
    // 600, but note 2 lasts from 1200 to 1680 while note 3 starts at 1440.
    for (int n = 0; n < 40; ++n) score.noteTrack.Add(SpanNote(480 * n + 120 * (n % 3), 480, n), nullptr);
    const juce::ValueTree symbols("SpecialSymbol");

    // Made on the note tree before the edits and kept for the whole run, as it has to learn of
    // each change to the notes. The whole write below gives it its first content.
    KeptEngineNotes kept(score.noteTrack.tree);
    auto engine = std::make_unique<nwsinger2::NWScore>();
    EXPECT_TRUE(score.WriteToEngineScore(*engine, symbols, true, false, &kept));
    SpanRun run;
    for (int step = 0; step < steps; ++step) {
        const int kind = random.nextInt(kEditKinds);
        MakeSpanEdit(score, undo, kind, random);
        nwsinger2::NWScore span;
        EngineSpan replaced;
        // As the song track does: a refused span leaves the kept conversions the whole
        // write may take; one the engine refuses leaves nothing kept.
        const bool spanWritten = score.WriteChangedNotesToEngineScore(span, symbols, true, false, kept, replaced);
        // The order matters: replaced says which events of the engine score to exchange, and it
        // can be relied on only once the span was written. ReplaceEvents returns 0 when it took
        // the span.
        if (spanWritten && engine->ReplaceEvents(replaced.first, replaced.count, span) == 0) {
            ++run.spans;
            if (ChangesMarks(kind)) ++run.markSpans;
        } else {
            ++run.wholes;
            if (spanWritten) kept.Forget();
            engine = std::make_unique<nwsinger2::NWScore>();
            EXPECT_TRUE(score.WriteToEngineScore(*engine, symbols, true, false, &kept));
        }
        if (ChangesMeasures(kind)) ++run.measureEdits;
        nwsinger2::NWScore whole;
        EXPECT_TRUE(score.WriteToEngineScore(whole, symbols, true, false));
        // The points kept for the next write are those a whole write passes.
        KeptEngineNotes fresh(score.noteTrack.tree);
        nwsinger2::NWScore again;
        EXPECT_TRUE(score.WriteToEngineScore(again, symbols, true, false, &fresh));
        // Equal texts show that this edit went right; the phoneme flag and the points show that
        // kept is ready for the next one.
        if (SpanTexts(*engine) != SpanTexts(whole) || engine->GetEventCount() != whole.GetEventCount() ||
            kept.HadNotePhonemes() != score.HasNotePhonemes() || !SamePoints(kept.WalkPoints(), fresh.WalkPoints())) {
            ADD_FAILURE() << "seed " << seed << " step " << step << " edit " << kind;
            run.same = false;
            break;
        }
    }
    return run;
}

}  // namespace

TEST(ChangedNotesWrite, EditAfterEditTheKeptEngineScoreHoldsWhatAWholeWriteGives) {
    for (int seed = 1; seed <= 12; ++seed) {
        // Each of the twelve seeds plays 250 edits. With 40 whole writes, 13 of them for time
        // signatures, the 210 spans would have to exceed 3 * (40 - 13) = 81.
        const SpanRun run = RunSpanEdits(seed, 250);
        EXPECT_TRUE(run.same) << "seed " << seed;
        // Most edits, marks' among them, go as spans; time signatures write whole.
        EXPECT_GT(run.spans, 3 * (run.wholes - run.measureEdits)) << "seed " << seed;
        EXPECT_GT(run.measureEdits, 0) << "seed " << seed;
        EXPECT_GT(run.markSpans, 20) << "seed " << seed;
    }
}

// The cases build on one another: score and kept go through all of them, and "that key gone" takes
// out the key of the case before, so their order counts. Each begins with a whole write, which
// sets what the change is measured against.
TEST(ChangedNotesWrite, MeasureEditsLoadsAndOtherOptionsTakeTheWholeWrite) {
    Score score(nullptr, nullptr, nullptr);
    for (int n = 0; n < 6; ++n) score.noteTrack.Add(SpanNote(480 * n, 480, n), nullptr);
    const juce::ValueTree symbols("SpecialSymbol");
    KeptEngineNotes kept(score.noteTrack.tree);
    nwsinger2::NWScore engine;
    EngineSpan replaced;
    {
        nwsinger2::NWScore span;
        EXPECT_FALSE(score.WriteChangedNotesToEngineScore(span, symbols, true, false, kept, replaced))
            << "nothing written yet";
    }
    // halfWidth goes to the write after the change, while the whole write before it passes true;
    // false thus makes the options differ. span tells whether the changed notes alone may be
    // written.
    const struct {
        const char* what;
        std::function<void()> change;
        bool halfWidth;
        bool span;
    } cases[] = {
        {"a lyric", [&] { score.noteTrack.tree.getChild(2).setProperty(ScoreIds::Lyric, "ta", nullptr); }, true, true},
        {"a tempo", [&] { score.tempoTrack->Add(TempoTrack::MakeEvent(960, 100.0), nullptr); }, true, true},
        {"a key", [&] { score.keyTrack->Add(KeyTrack::MakeEvent(1440, 0, 3), nullptr); }, true, true},
        {"that key gone", [&] { score.keyTrack->Remove(score.keyTrack->GetNumEvents() - 1, nullptr); }, true, true},
        {"a time signature",
         [&] { score.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr); }, true, false},
        {"other options", [] {}, false, false},
        {"more notes than are counted one by one",
         [&] {
             for (int n = 0; n < 70; ++n) score.noteTrack.Add(SpanNote(480 * (n + 10), 480, n), nullptr);
         },
         true, false},
        {"notes taken out", [&] { score.noteTrack.Remove(3, nullptr); }, true, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(score.WriteToEngineScore(engine, symbols, true, false, &kept)) << c.what;
        c.change();
        nwsinger2::NWScore span;
        EXPECT_EQ(score.WriteChangedNotesToEngineScore(span, symbols, c.halfWidth, false, kept, replaced), c.span)
            << c.what;
        // One note changed: its calls, the note's before it and a rest or two.
        if (c.span) EXPECT_LE(replaced.count, 4u) << c.what;
        if (c.span) EXPECT_LE(span.GetEventCount(), 4u) << c.what;
        // Empties the one engine score the cases share before the next whole write. The span is
        // not put into it here; its size and place are what this test looks at.
        engine.Clear();
    }
}

}  // namespace cantelo

namespace cantelo {

// A time signature edit makes the write whole, but the notes convert as they did: the
// whole write converts again only the notes changed since the last write (none with
// marks alone) and writes what a whole write without anything kept writes. Other write
// options keep nothing.
TEST(ChangedNotesWrite, AWholeWriteAfterAMeasureEditConvertsAgainOnlyTheNotesThatChanged) {
    // conversions is the number of notes the second whole write has to convert: changed and added
    // notes count, removed ones do not, and options other than the first write's bring back all
    // 40.
    const struct {
        const char* what;
        std::function<void(Score&)> change;
        bool halfWidth;
        size_t conversions;
    } cases[] = {
        {"a time signature",
         [](Score& s) { s.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 2, 4), nullptr); }, true, 0},
        {"a time signature, a tempo and two lyrics",
         [](Score& s) {
             s.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 6, 8), nullptr);
             s.tempoTrack->Add(TempoTrack::MakeEvent(4800, 70.0), nullptr);
             for (int n : {3, 30}) s.noteTrack.tree.getChild(n).setProperty(ScoreIds::Lyric, "ra", nullptr);
         },
         true, 2},
        {"a time signature and a note added",
         [](Score& s) {
             s.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 3, 4), nullptr);
             s.noteTrack.Add(SpanNote(480 * 45, 480, 2), nullptr);
         },
         true, 1},
        {"a time signature and a note taken out",
         [](Score& s) {
             s.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 5, 4), nullptr);
             s.noteTrack.Remove(10, nullptr);
         },
         true, 0},
        {"a tempo and other options", [](Score& s) { s.tempoTrack->Add(TempoTrack::MakeEvent(960, 100.0), nullptr); },
         false, 40},
        {"a time signature and other options",
         [](Score& s) { s.timeSignatureTrack->Replace(0, TimeSignatureTrack::MakeEvent(0, 2, 4), nullptr); }, false,
         40},
    };
    const juce::ValueTree symbols("SpecialSymbol");
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        for (int n = 0; n < 40; ++n) score.noteTrack.Add(SpanNote(480 * n, 480, n), nullptr);
        KeptEngineNotes kept(score.noteTrack.tree);
        nwsinger2::NWScore first;
        ASSERT_TRUE(score.WriteToEngineScore(first, symbols, true, false, &kept)) << c.what;
        // The first write converts all 40 notes, which shows that the counter works and that a
        // later 0 means kept conversions were taken.
        ASSERT_EQ(kept.LastConversions(), 40u) << c.what;
        c.change(score);
        nwsinger2::NWScore span;
        EngineSpan replaced;
        // Every case is refused as a span, and the refusal must leave the kept conversions in
        // place; if it dropped them, the count below would be 40 in the first cases too.
        EXPECT_FALSE(score.WriteChangedNotesToEngineScore(span, symbols, c.halfWidth, false, kept, replaced)) << c.what;
        nwsinger2::NWScore keptWhole;
        ASSERT_TRUE(score.WriteToEngineScore(keptWhole, symbols, c.halfWidth, false, &kept)) << c.what;
        EXPECT_EQ(kept.LastConversions(), c.conversions) << c.what;
        nwsinger2::NWScore whole;
        ASSERT_TRUE(score.WriteToEngineScore(whole, symbols, c.halfWidth, false)) << c.what;
        EXPECT_EQ(SpanTexts(keptWhole), SpanTexts(whole)) << c.what;
    }
}

}  // namespace cantelo

namespace cantelo {

// Mark edits go as spans that end where the whole write goes on as the last one did:
// the end rests follow the score's end, which a mark past the last note sets even under
// a longer note.
TEST(ChangedNotesWrite, MarkEditsWriteSpansThatEndWhereTheWholeWriteGoesOnAlike) {
    const struct {
        const char* what;
        std::function<void(Score&)> change;
        // At most this many calls replaced; 0 for no bound.
        size_t most;
    } cases[] = {
        {"the key at the start", [](Score& s) { s.keyTrack->Replace(0, KeyTrack::MakeEvent(0, 0, 2), nullptr); }, 5},
        {"a key inside a note", [](Score& s) { s.keyTrack->Add(KeyTrack::MakeEvent(480 * 5 + 240, 0, 1), nullptr); },
         4},
        {"a dynamics mark gone and a lyric",
         [](Score& s) {
             // The mark stood at 4800, where note 10 starts, and the lyric is note 12's, so one
             // span has to cover both changes and what lies between.
             s.dynamicsTrack.Remove(s.dynamicsTrack.GetNumEvents() - 1, nullptr);
             s.noteTrack.tree.getChild(12).setProperty(ScoreIds::Lyric, "ra", nullptr);
         },
         6},
        {"two keys around raised notes",
         [](Score& s) {
             for (int n = 20; n < 24; ++n) s.noteTrack.tree.getChild(n).setProperty(ScoreIds::PitchOctave, 5, nullptr);
             s.keyTrack->Add(KeyTrack::MakeEvent(480 * 20, 0, 1), nullptr);
             s.keyTrack->Add(KeyTrack::MakeEvent(480 * 24, 0, 0), nullptr);
         },
         9},
        {"the last key, past the last note, under a longer one, gone",
         [](Score& s) { s.keyTrack->Remove(s.keyTrack->GetNumEvents() - 1, nullptr); }, 0},
        {"a key past the last note, under a longer one, with a lyric before it",
         [](Score& s) {
             // At 21200, after the key at 20700 and still under note 38. The lyric in note 2 pulls
             // the start of the span far forward, so its size has no bound.
             s.keyTrack->Add(KeyTrack::MakeEvent(480 * 40 + 2000, 0, 4), nullptr);
             s.noteTrack.tree.getChild(2).setProperty(ScoreIds::Lyric, "na", nullptr);
         },
         0},
    };
    const juce::ValueTree symbols("SpecialSymbol");
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        for (int n = 0; n < 40; ++n) score.noteTrack.Add(SpanNote(480 * n, 480, n), nullptr);
        // A long note over the last one, which ends first, and a key inside the long one
        // past the last note's end, in another measure.
        score.noteTrack.tree.getChild(38).setProperty(ScoreIds::Duration, 4000, nullptr);
        // Note 38 lasts from 18240 to 22240 and note 39 from 18720 to 19200, so this key at 20700
        // is past the last note's end and still inside the longer one.
        score.keyTrack->Add(KeyTrack::MakeEvent(480 * 40 + 1500, 0, 3), nullptr);
        score.dynamicsTrack.Add(DynamicsTrack::MakeEvent(480 * 10, 5), nullptr);
        KeptEngineNotes kept(score.noteTrack.tree);
        nwsinger2::NWScore engine;
        ASSERT_TRUE(score.WriteToEngineScore(engine, symbols, true, false, &kept)) << c.what;
        c.change(score);
        nwsinger2::NWScore span;
        EngineSpan replaced;
        // Has to come after the change and before another write with kept, which would take the
        // change in and leave nothing to send.
        ASSERT_TRUE(score.WriteChangedNotesToEngineScore(span, symbols, true, false, kept, replaced)) << c.what;
        ASSERT_EQ(engine.ReplaceEvents(replaced.first, replaced.count, span), 0) << c.what;
        if (c.most > 0) EXPECT_LE(replaced.count, c.most) << c.what;
        nwsinger2::NWScore whole;
        ASSERT_TRUE(score.WriteToEngineScore(whole, symbols, true, false)) << c.what;
        EXPECT_EQ(SpanTexts(engine), SpanTexts(whole)) << c.what;
        KeptEngineNotes fresh(score.noteTrack.tree);
        nwsinger2::NWScore again;
        ASSERT_TRUE(score.WriteToEngineScore(again, symbols, true, false, &fresh)) << c.what;
        EXPECT_TRUE(SamePoints(kept.WalkPoints(), fresh.WalkPoints())) << c.what;
    }
}

}  // namespace cantelo

namespace cantelo {

// What an analysis writes into every note (as the first one after a load does) leaves
// the kept conversions standing: the next write converts and sends only the notes
// edited, and sends what a whole write sends. A voice symbol named as one of those
// properties is read by the conversion, and then nothing kept is taken.
TEST(ChangedNotesWrite, AnAnalysisWrittenIntoEveryNoteLeavesTheNextWriteToTheEditedNotes) {
    // Writes three properties into each note, with phonemes and languages that vary from note to
    // note. None of them counts as an edit unless the symbols make the conversion read one.
    const auto writeAnalysis = [](Score& s) {
        for (int n = 0; n < s.noteTrack.GetNumEvents(); ++n) {
            s.noteTrack.SetPhoneme(n, n % 2 == 0 ? "k,a" : "s|a");
            s.noteTrack.SetDefaultPhoneme(n, "a");
            s.noteTrack.SetAnalyzedNoteLanguage(n, 1 + n % 3);
        }
    };
    juce::ValueTree symbolNamedPhoneme("SpecialSymbol");
    // Under these symbols the analysis's phoneme property is also a voice symbol's name, so the
    // conversion reads it and a change to it matters.
    symbolNamedPhoneme.setProperty(ScoreIds::Phoneme, juce::Array<juce::var>{juce::var("~")}, nullptr);
    const struct {
        const char* what;
        std::function<void(Score&)> change;
        juce::ValueTree symbols;
        size_t conversions;
        bool span;
    } cases[] = {
        {"the analysis alone", writeAnalysis, juce::ValueTree("SpecialSymbol"), 0, true},
        {"the analysis and a lyric",
         [&](Score& s) {
             writeAnalysis(s);
             s.noteTrack.tree.getChild(17).setProperty(ScoreIds::Lyric, "ra", nullptr);
         },
         juce::ValueTree("SpecialSymbol"), 1, true},
        {"the analysis and two pitches",
         [&](Score& s) {
             writeAnalysis(s);
             s.noteTrack.tree.getChild(3).setProperty(ScoreIds::PitchOctave, 7, nullptr);
             s.noteTrack.tree.getChild(30).setProperty(ScoreIds::PitchOctave, 1, nullptr);
         },
         juce::ValueTree("SpecialSymbol"), 2, true},
        {"the analysis and an earlier analysis kept by a note",
         [&](Score& s) {
             writeAnalysis(s);
             // Not one of the three properties writeAnalysis sets, so note 8 has to convert again.
             s.noteTrack.tree.getChild(8).setProperty(ScoreIds::PastAnalyzedPhoneme, "t,a", nullptr);
         },
         juce::ValueTree("SpecialSymbol"), 1, true},
        {"the analysis and the note language",
         [&](Score& s) {
             writeAnalysis(s);
             // Unlike the analyzed language, NoteLanguage counts for the conversion, so this is an
             // edit of one note.
             s.noteTrack.tree.getChild(25).setProperty(ScoreIds::NoteLanguage, 2, nullptr);
         },
         juce::ValueTree("SpecialSymbol"), 1, true},
        {"the analysis under a symbol named as its phonemes",
         [&](Score& s) {
             writeAnalysis(s);
             // Puts true in place of the phonemes just written into note 11. All 40 notes convert
             // again, not just this one, as the analysis changed the same property in each.
             s.noteTrack.tree.getChild(11).setProperty(ScoreIds::Phoneme, true, nullptr);
         },
         symbolNamedPhoneme, 40, false},
    };
    for (const auto& c : cases) {
        // Once through the write of the changed notes, once through a whole write that
        // takes what is kept.
        for (const bool spanFirst : {true, false}) {
            Score score(nullptr, nullptr, nullptr);
            for (int n = 0; n < 40; ++n) score.noteTrack.Add(SpanNote(480 * n, 480, n), nullptr);
            KeptEngineNotes kept(score.noteTrack.tree);
            nwsinger2::NWScore engine;
            ASSERT_TRUE(score.WriteToEngineScore(engine, c.symbols, true, false, &kept)) << c.what;
            c.change(score);
            // Written without kept, so it leaves the kept conversions and the noted changes
            // untouched for the write under test.
            nwsinger2::NWScore whole;
            ASSERT_TRUE(score.WriteToEngineScore(whole, c.symbols, true, false)) << c.what;
            if (spanFirst) {
                nwsinger2::NWScore span;
                EngineSpan replaced;
                const bool written = score.WriteChangedNotesToEngineScore(span, c.symbols, true, false, kept, replaced);
                EXPECT_EQ(written, c.span) << c.what;
                // After a refused span the engine score still holds the song from before the
                // change, so there is nothing to compare; the second pass checks the same case by
                // a whole write.
                if (!written) continue;
                ASSERT_EQ(engine.ReplaceEvents(replaced.first, replaced.count, span), 0) << c.what;
                EXPECT_EQ(SpanTexts(engine), SpanTexts(whole)) << c.what;
                continue;
            }
            nwsinger2::NWScore keptWhole;
            ASSERT_TRUE(score.WriteToEngineScore(keptWhole, c.symbols, true, false, &kept)) << c.what;
            EXPECT_EQ(kept.LastConversions(), c.conversions) << c.what;
            EXPECT_EQ(SpanTexts(keptWhole), SpanTexts(whole)) << c.what;
        }
    }
}

}  // namespace cantelo
