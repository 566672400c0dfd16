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
constexpr int kSpanLyricCount = 7;

std::vector<std::string> SpanTexts(const nwsinger2::NWScore& engine) {
    RecordingEngineScore calls;
    EXPECT_EQ(engine.CopyTo(calls), 0);
    return calls.texts;
}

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
    kEditKinds
};

// Which kind the write of the changed notes must leave to a whole write.
bool ChangesMarks(int kind) {
    return kind == kTempo || kind == kTimeSignature;
}

void MakeSpanEdit(Score& score, juce::UndoManager& undo, int kind, juce::Random& random) {
    NoteTrack& notes = score.noteTrack;
    const int count = notes.GetNumEvents();
    const int pick = count > 0 ? random.nextInt(count) : 0;
    auto replaced = [&](int index, const juce::Identifier& property, const juce::var& value) {
        juce::ValueTree copy = notes.GetEvent(index);
        copy.setProperty(property, value, nullptr);
        notes.ReplaceMany({index}, {copy}, &undo);
    };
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
        default: break;
    }
}

struct SpanRun {
    int spans = 0;
    int wholes = 0;
    int wholeAfterMarks = 0;
    int markEdits = 0;
    bool same = true;
};

SpanRun RunSpanEdits(int seed, int steps) {
    juce::Random random(seed);
    Score score(nullptr, nullptr, nullptr);
    juce::UndoManager undo;
    // Tempo changes inside notes split them into tied pieces.
    score.tempoTrack->Add(TempoTrack::MakeEvent(480 * 7 + 240, 90.0), nullptr);
    for (int n = 0; n < 40; ++n) score.noteTrack.Add(SpanNote(480 * n + 120 * (n % 3), 480, n), nullptr);
    const juce::ValueTree symbols("SpecialSymbol");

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
        if (spanWritten && engine->ReplaceEvents(replaced.first, replaced.count, span) == 0) {
            ++run.spans;
        } else {
            ++run.wholes;
            if (spanWritten) kept.Forget();
            engine = std::make_unique<nwsinger2::NWScore>();
            EXPECT_TRUE(score.WriteToEngineScore(*engine, symbols, true, false, &kept));
        }
        if (ChangesMarks(kind)) ++run.markEdits;
        nwsinger2::NWScore whole;
        EXPECT_TRUE(score.WriteToEngineScore(whole, symbols, true, false));
        if (SpanTexts(*engine) != SpanTexts(whole) || engine->GetEventCount() != whole.GetEventCount() ||
            kept.HadNotePhonemes() != score.HasNotePhonemes()) {
            ADD_FAILURE() << "seed " << seed << " step " << step << " edit " << kind;
            run.same = false;
            break;
        }
    }
    return run;
}

}  // namespace

TEST(ChangedNotesWrite, EditAfterEditTheKeptEngineScoreHoldsWhatAWholeWriteGives) {
    for (int seed = 1; seed <= 8; ++seed) {
        const SpanRun run = RunSpanEdits(seed, 150);
        EXPECT_TRUE(run.same) << "seed " << seed;
        // Most edits change notes alone and go as spans.
        EXPECT_GT(run.spans, 3 * (run.wholes - run.markEdits)) << "seed " << seed;
        EXPECT_GT(run.markEdits, 0) << "seed " << seed;
    }
}

TEST(ChangedNotesWrite, MarkEditsLoadsAndOtherOptionsTakeTheWholeWrite) {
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
    const struct {
        const char* what;
        std::function<void()> change;
        bool halfWidth;
        bool span;
    } cases[] = {
        {"a lyric", [&] { score.noteTrack.tree.getChild(2).setProperty(ScoreIds::Lyric, "ta", nullptr); }, true, true},
        {"a tempo", [&] { score.tempoTrack->Add(TempoTrack::MakeEvent(960, 100.0), nullptr); }, true, false},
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
        engine.Clear();
    }
}

}  // namespace cantelo

namespace cantelo {

// A mark edit makes the write whole, but the notes convert as they did: the whole write
// converts again only the notes changed since the last write (none with marks alone) and
// writes what a whole write without anything kept writes. Other write options keep
// nothing.
TEST(ChangedNotesWrite, AWholeWriteAfterAMarkEditConvertsAgainOnlyTheNotesThatChanged) {
    const struct {
        const char* what;
        std::function<void(Score&)> change;
        bool halfWidth;
        size_t conversions;
    } cases[] = {
        {"a tempo", [](Score& s) { s.tempoTrack->Add(TempoTrack::MakeEvent(960, 100.0), nullptr); }, true, 0},
        {"a tempo and two lyrics",
         [](Score& s) {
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
        {"a tempo and a note taken out",
         [](Score& s) {
             s.tempoTrack->Add(TempoTrack::MakeEvent(1920, 150.0), nullptr);
             s.noteTrack.Remove(10, nullptr);
         },
         true, 0},
        {"a tempo and other options", [](Score& s) { s.tempoTrack->Add(TempoTrack::MakeEvent(960, 100.0), nullptr); },
         false, 40},
    };
    const juce::ValueTree symbols("SpecialSymbol");
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        for (int n = 0; n < 40; ++n) score.noteTrack.Add(SpanNote(480 * n, 480, n), nullptr);
        KeptEngineNotes kept(score.noteTrack.tree);
        nwsinger2::NWScore first;
        ASSERT_TRUE(score.WriteToEngineScore(first, symbols, true, false, &kept)) << c.what;
        ASSERT_EQ(kept.LastConversions(), 40u) << c.what;
        c.change(score);
        nwsinger2::NWScore span;
        EngineSpan replaced;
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
