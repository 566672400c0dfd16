// A write to the engine that takes the unchanged notes' conversions from the last write
// sends what a whole write sends, whatever changed between the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/KeptEngineNotes.h"
#include "app/document/Score.h"
#include "app/document/tests/RecordingEngineScore.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

// The lyrics differ in form, one with a leading dash and one with a bracketed part, so that
// conversions vary from note to note.
const char* const kKeptLyrics[] = {"ka", "-a", "sa[s,a]", "ta", "na"};
const juce::Identifier kKeptSymbol("Whisper");

// A voice's special symbols: none, or the one the notes may hold with one of two texts.
juce::ValueTree KeptSymbols(int which) {
    // 0 gives an empty tree, 1 and 2 the same symbol with different texts. Going from 1 to 2
    // changes what a note's symbol stands for while the note itself stays untouched.
    juce::ValueTree symbols("SpecialSymbol");
    if (which > 0) {
        juce::Array<juce::var> texts;
        texts.add(which == 1 ? "_w" : "_h");
        symbols.setProperty(kKeptSymbol, texts, nullptr);
    }
    return symbols;
}

// What may happen to the notes between two writes, the same on both scores.
void ChangeNotes(Score& score, int what, int pick, int value) {
    NoteTrack& notes = score.noteTrack;
    const int count = notes.GetNumEvents();
    // The remainder needs a count above zero. An empty track yields an invalid note, which the
    // cases below skip.
    juce::ValueTree note = count > 0 ? notes.tree.getChild(pick % count) : juce::ValueTree();
    switch (what) {
        case 0:
            if (note.isValid()) note.setProperty(ScoreIds::Lyric, kKeptLyrics[value % 5], nullptr);
            break;
        case 1:
            if (note.isValid()) note.setProperty(ScoreIds::PitchOctave, 2 + value % 3, nullptr);
            break;
        case 2:
            if (note.isValid()) note.setProperty(ScoreIds::Accent, value % 2 == 0, nullptr);
            break;
        case 3:
            if (note.isValid()) note.setProperty(ScoreIds::PastAnalyzedPhoneme, value % 2 == 0 ? "k,a" : "", nullptr);
            break;
        case 4:
            // Appends at the end of the list with a clock worked out from the count: 20 notes give
            // 10560. After removals the clock can fall before that of a note already there, and
            // nothing sorts the list.
            notes.tree.addChild(MakeNote(NoteSpan{480 * (count + 2), 480, kKeptLyrics[value % 5]}), count, nullptr);
            break;
        case 5:
            // Keeps at least one note, so the later rounds still have something to change.
            if (count > 1) notes.tree.removeChild(pick % count, nullptr);
            break;
        case 6:
            // Gives 240, 480 or 720, so a note may leave a gap before the next one, just meet it
            // or overlap it.
            if (note.isValid()) note.setProperty(ScoreIds::Duration, 240 + 240 * (value % 3), nullptr);
            break;
        case 7:
            if (note.isValid()) note.setProperty(kKeptSymbol, value % 2 == 0, nullptr);
            break;
        // The caller draws 0 to 8, so 8 lands here and makes a round in which no note changes.
        default: break;
    }
}

}  // namespace

// Two scores go through the same random changes. One is written whole each round, the other with
// the kept conversions, and the recorded engine calls must match. The kept notes live through all
// 300 rounds, so a stale conversion left by one round can show up in a later one.
TEST(KeptEngineNotes, AWriteFromTheLastWriteSendsWhatAWholeWriteSends) {
    // Fixed seeds make a failure repeatable, and the messages below name the seed and the round to
    // go to.
    for (const int seed : {9851, 9852}) {
        juce::Random random(seed);
        Score whole(nullptr, nullptr, nullptr), keeping(nullptr, nullptr, nullptr);
        for (Score* score : {&whole, &keeping})
            for (int n = 0; n < 20; ++n)
                score->noteTrack.Add(MakeNote(NoteSpan{480 * n, 480, kKeptLyrics[n % 5]}), nullptr);
        // Tied to the tree of the keeping score alone, and made anew for each seed along with the
        // scores.
        KeptEngineNotes kept(keeping.noteTrack.tree);
        juce::ValueTree symbols = KeptSymbols(0);
        for (int round = 0; round < 300; ++round) {
            // Drawn once and passed to both scores; drawing separately for each would make them
            // drift apart.
            const int what = random.nextInt(9), pick = random.nextInt(1000), value = random.nextInt(1000);
            // Now and then another voice, whose symbols follow other lyrics.
            if (random.nextInt(10) == 0) symbols = KeptSymbols(random.nextInt(3));
            ChangeNotes(whole, what, pick, value);
            ChangeNotes(keeping, what, pick, value);
            // Both flags switch between rounds, half width on in about seven of eight and lyric
            // only in about one of eight, so kept conversions also meet a write with other
            // settings than the last.
            const bool halfWidth = random.nextInt(8) != 0;
            const bool lyricOnly = random.nextInt(8) == 0;
            // New recorders each round, so the comparison covers this write alone and not the
            // calls of earlier rounds.
            RecordingEngineScore wholeCalls, keptCalls;
            ASSERT_EQ(whole.WriteToEngineScore(wholeCalls, symbols, halfWidth, lyricOnly),
                      keeping.WriteToEngineScore(keptCalls, symbols, halfWidth, lyricOnly, &kept));
            ASSERT_EQ(wholeCalls.texts, keptCalls.texts) << "seed " << seed << " round " << round;
            // After any write, a lyric-only one included, the kept notes must be ready for the
            // next; otherwise later rounds might compare two whole writes and prove nothing.
            ASSERT_TRUE(kept.Holds());
            // The phoneme answer remembered from the write must agree with the one worked out from
            // the notes of the other score.
            ASSERT_EQ(kept.HadNotePhonemes(), whole.HasNotePhonemes()) << "seed " << seed << " round " << round;
        }
    }
}

}  // namespace cantelo
