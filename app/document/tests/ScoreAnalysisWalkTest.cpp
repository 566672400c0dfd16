// The analysis written in one walk leaves the notes as the separate writes of texts,
// languages and defaults leave them, property order included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/common/ScoreIds.h"

#include "app/document/KeptAnalysisWrite.h"
#include "app/document/PhonemeReadingChange.h"
#include "app/document/Score.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

// The first three stand for silences and breath, the others for sounds. The draws below use
// nextInt(8), which must be changed along with the length of this list.
const char* const kWalkPhonemes[] = {"sil", "pau", "br", "k", "a", "s", "o", "n"};

// Parallel lists: index i describes the same phoneme in each. phonemes and inNote keep equal
// lengths, while inSyllable and languages may be one entry shorter.
struct DrawnAnalysis {
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable, languages;
};

// Analyses of any shape: unequal lengths now and then, too few or too many groups for
// the notes, silences and breaths anywhere.
DrawnAnalysis DrawAnalysis(juce::Random& random) {
    DrawnAnalysis a;
    // Gives 0 to 39 phonemes, so an empty analysis is among the cases.
    const int count = random.nextInt(40);
    for (int i = 0; i < count; ++i) {
        a.phonemes.push_back(kWalkPhonemes[random.nextInt(8)]);
        a.inNote.push_back(static_cast<uint64_t>(random.nextInt(4)));
        a.inSyllable.push_back(static_cast<uint64_t>(random.nextInt(4)));
        a.languages.push_back(static_cast<uint64_t>(1 + random.nextInt(5)));
    }
    // About one draw in six loses its last syllable entry, and independently one in six its last
    // language, so the writes also meet a phoneme without these values.
    if (random.nextInt(6) == 0 && !a.inSyllable.empty()) a.inSyllable.pop_back();
    if (random.nextInt(6) == 0 && !a.languages.empty()) a.languages.pop_back();
    return a;
}

void AddNotes(Score& score, int count, bool analysedBefore) {
    for (int n = 0; n < count; ++n) {
        juce::ValueTree note = MakeNote(NoteSpan{480 * n, 480, "ka"});
        // Gives the note a default text before the first write. The property then already has its
        // place in the order, and the comparison covers overwriting it as well as adding it.
        if (analysedBefore) note.setProperty(ScoreIds::DefaultPhoneme, "x", nullptr);
        score.noteTrack.Add(note, nullptr);
    }
}

// The analysis after an edit: the one before with a phoneme changed, added or taken out
// somewhere, or now and then one of any shape. With span, tells where it changed (not
// known for one of any shape).
DrawnAnalysis EditAnalysis(const DrawnAnalysis& before, juce::Random& random, PhonemeReadingChange* span = nullptr) {
    // Reset first, because the return on the next line hands out a wholly new analysis and must
    // not leave an older span marked as known.
    if (span != nullptr) *span = PhonemeReadingChange{};
    // An empty analysis has to leave here: nextInt needs a limit above zero, and there would be no
    // position to edit.
    if (random.nextInt(8) == 0 || before.phonemes.empty()) return DrawAnalysis(random);
    DrawnAnalysis a = before;
    const auto at = static_cast<std::ptrdiff_t>(random.nextInt(static_cast<int>(a.phonemes.size())));
    // 0 replaces a phoneme, 1 inserts one and 2 takes one out.
    const int edit = random.nextInt(3);
    if (span != nullptr) {
        span->known = true;
        span->first = static_cast<size_t>(at);
        // before counts the phonemes replaced in the old reading, after those that stand there in
        // the new one: 1 and 1 for a replacement, 0 and 1 for an insertion, 1 and 0 for a removal.
        span->before = edit == 1 ? 0 : 1;
        span->after = edit == 2 ? 0 : 1;
    }
    switch (edit) {
        case 0:
            // The draw may hit the phoneme that was already there, so a span can be told although
            // nothing in it differs.
            a.phonemes[static_cast<size_t>(at)] = kWalkPhonemes[random.nextInt(8)];
            a.inNote[static_cast<size_t>(at)] = static_cast<uint64_t>(random.nextInt(4));
            break;
        case 1:
            a.phonemes.insert(a.phonemes.begin() + at, kWalkPhonemes[random.nextInt(8)]);
            a.inNote.insert(a.inNote.begin() + at, static_cast<uint64_t>(random.nextInt(4)));
            // Valid even when this list is one shorter: at is at most the phoneme count minus one,
            // which is then this list's end.
            a.inSyllable.insert(a.inSyllable.begin() + at, static_cast<uint64_t>(random.nextInt(4)));
            a.languages.insert(a.languages.begin() + at, static_cast<uint64_t>(1 + random.nextInt(5)));
            break;
        default:
            a.phonemes.erase(a.phonemes.begin() + at);
            a.inNote.erase(a.inNote.begin() + at);
            // A shorter list may have no entry at this position. With 5 phonemes and 4 syllable
            // entries, removing the phoneme at 4 erases nothing here, and the lengths are equal
            // again.
            if (static_cast<size_t>(at) < a.inSyllable.size()) a.inSyllable.erase(a.inSyllable.begin() + at);
            if (static_cast<size_t>(at) < a.languages.size()) a.languages.erase(a.languages.begin() + at);
            break;
    }
    return a;
}

// What may happen to the notes between two writes, the same on both scores.
void EditNotes(Score& score, int what, int pick) {
    NoteTrack& notes = score.noteTrack;
    const int count = notes.GetNumEvents();
    switch (what) {
        case 0:
            if (count > 0) notes.tree.getChild(pick % count).setProperty(ScoreIds::Phoneme, "q", nullptr);
            break;
        case 1:
            if (count > 0) notes.tree.getChild(pick % count).removeProperty(ScoreIds::AnalyzedNoteLanguage, nullptr);
            break;
        // Leaves a gap before the new note: with ten notes at 0 to 4320 it starts at 5280, not at
        // 4800.
        case 2: notes.Add(MakeNote(NoteSpan{480 * (count + 1), 480, "sa"}), nullptr); break;
        case 3:
            if (count > 0) notes.tree.removeChild(pick % count, nullptr);
            break;
        case 4:
            // Moves a later note to the front of the tree without changing its clock, so tree
            // order and time order come apart.
            if (count > 1) notes.tree.moveChild(pick % count, 0, nullptr);
            break;
        case 5:
            // Two notes apart, the later one changed first.
            if (count > 1) {
                notes.tree.getChild(pick % count).setProperty(ScoreIds::Phoneme, "k,a", nullptr);
                // Halving the index gives an earlier note: pick 7 of 10 changes notes 7 and 3.
                // Only index 0 gives the same note twice.
                notes.tree.getChild((pick % count) / 2).removeProperty(ScoreIds::AnalyzedNoteLanguage, nullptr);
            }
            break;
        default: break;
    }
}

}  // namespace

TEST(ScoreAnalysisWalk, AWriteThatKeepsTheLastWritesWhatAWholeWriteWrites) {
    // Fixed seeds make each run repeat the same rounds, so the seed and round in a failure message
    // are enough to reach it again.
    for (const int seed : {9831, 9832, 9833}) {
        juce::Random random(seed);
        Score whole(nullptr, nullptr, nullptr), keeping(nullptr, nullptr, nullptr);
        AddNotes(whole, 10, false);
        AddNotes(keeping, 10, false);
        // Lives through all rounds and is tied to this score's tree. What it keeps from one write
        // has to hold, or be noticed as outdated, after the note edits that come before the next.
        KeptAnalysisWrite kept(keeping.noteTrack.tree);
        DrawnAnalysis a = DrawAnalysis(random);
        for (int round = 0; round < 300; ++round) {
            a = EditAnalysis(a, random);
            // Drawn once and passed to both scores. Drawing separately for each would edit them
            // differently and make the comparison meaningless.
            const int what = random.nextInt(10);
            const int pick = random.nextInt(1000);
            EditNotes(whole, what, pick);
            EditNotes(keeping, what, pick);
            const bool asDefault = random.nextInt(10) != 0;
            // Now and then the default language changes between writes, as does asDefault above,
            // so a write must not reuse results that were made with other arguments.
            const int language = random.nextInt(10) == 0 ? 3 : 7;
            whole.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, language, asDefault);
            keeping.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, language, asDefault, &kept);
            // Stops at the first difference, since each round builds on the trees the last one
            // left.
            ASSERT_TRUE(IdenticalTrees(whole.noteTrack.tree, keeping.noteTrack.tree))
                << "seed " << seed << " round " << round << "\n"
                << whole.noteTrack.tree.toXmlString() << keeping.noteTrack.tree.toXmlString();
        }
    }
}

// Each round starts with fresh scores, so this compares single writes with no memory of earlier
// ones. There are 0 to 7 notes, often fewer than the analysis has groups for.
TEST(ScoreAnalysisWalk, OneWalkWritesWhatTheSeparateWritesWrite) {
    juce::Random random(9830);
    for (int round = 0; round < 400; ++round) {
        const DrawnAnalysis a = DrawAnalysis(random);
        const int notes = random.nextInt(8);
        const bool analysedBefore = random.nextBool();
        const bool alsoAsDefault = random.nextBool();
        Score separate(nullptr, nullptr, nullptr), walked(nullptr, nullptr, nullptr);
        AddNotes(separate, notes, analysedBefore);
        AddNotes(walked, notes, analysedBefore);

        const std::vector<juce::String> texts = separate.MakeAnalyzedPhonemeTexts(a.phonemes, a.inNote, a.inSyllable);
        // Texts, then languages, then defaults: the order of the writes decides the order in which
        // new properties appear, and the comparison includes that order.
        separate.ApplyAnalyzedPhonemeTexts(texts, false);
        separate.ApplyAnalyzedNoteLanguages(a.languages, a.inNote, a.phonemes, 7);
        if (alsoAsDefault) separate.ApplyAnalyzedPhonemeTexts(texts, true);
        walked.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, 7, alsoAsDefault);
        ASSERT_TRUE(IdenticalTrees(separate.noteTrack.tree, walked.noteTrack.tree))
            << "round " << round << "\n"
            << separate.noteTrack.tree.toXmlString() << walked.noteTrack.tree.toXmlString();
    }
}

// A caller that reads the analysis again only in the span an edit changed tells the write
// that span, as the engine tells it: around the change, often wider than it, and now and
// then of another reading than the last written (then it is of no use).
TEST(ScoreAnalysisWalk, AWriteToldTheChangedSpanWritesWhatAWholeWriteWrites) {
    for (const int seed : {9841, 9842, 9843}) {
        juce::Random random(seed);
        Score whole(nullptr, nullptr, nullptr), spanned(nullptr, nullptr, nullptr);
        AddNotes(whole, 10, false);
        AddNotes(spanned, 10, false);
        KeptAnalysisWrite kept(spanned.noteTrack.tree);
        DrawnAnalysis a = DrawAnalysis(random);
        uint64_t reading = 0;
        int told = 0;
        for (int round = 0; round < 300; ++round) {
            PhonemeReadingChange change;
            // Taken before the edit overwrites the analysis, because the widening below needs the
            // length of both readings.
            const size_t countBefore = a.phonemes.size();
            a = EditAnalysis(a, random, &change);
            const size_t count = a.phonemes.size();
            // since names the reading the span was measured from, normally the one last written.
            // About one time in twelve it is 7 too high, for instance 11 when the last was 4, and
            // the write must then not rely on the span.
            change.since = random.nextInt(12) == 0 ? reading + 7 : reading;
            change.state = ++reading;
            if (change.known) {
                const size_t wider = static_cast<size_t>(random.nextInt(4));
                // The span cannot be widened past the start of the reading.
                const size_t back = std::min(change.first, wider);
                change.first -= back;
                // Limited by what is left behind the span in the old and the new reading. With 10
                // phonemes in both, a replacement at 6 and back 2, first becomes 4 and 10 - 4 - 1
                // - 2 = 3 phonemes remain, so the widest span covers 4 to 9.
                const size_t further =
                    std::min({static_cast<size_t>(random.nextInt(4)), countBefore - change.first - change.before - back,
                              count - change.first - change.after - back});
                // Both sides grow by the same amount, so after minus before still tells how much
                // the length changed.
                change.before += back + further;
                change.after += back + further;
                ++told;
            }
            const int what = random.nextInt(10);
            const int pick = random.nextInt(1000);
            EditNotes(whole, what, pick);
            EditNotes(spanned, what, pick);
            const bool asDefault = random.nextInt(10) != 0;
            const int language = random.nextInt(10) == 0 ? 3 : 7;
            whole.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, language, asDefault);
            spanned.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, language, asDefault, &kept, &change);
            ASSERT_TRUE(IdenticalTrees(whole.noteTrack.tree, spanned.noteTrack.tree))
                << "seed " << seed << " round " << round << "\n"
                << whole.noteTrack.tree.toXmlString() << spanned.noteTrack.tree.toXmlString();
        }
        // Spans are known in roughly seven of eight rounds, about 260 of 300. The check keeps the
        // test from passing while hardly ever telling the write a span.
        EXPECT_GT(told, 200) << "seed " << seed;
    }
}

// An edit that leaves the analysis as it was (a note raised, its part changed) is told
// as an empty span: the changed notes are written again, wherever they are in the song.
TEST(ScoreAnalysisWalk, AWriteToldNothingChangedWritesWhatAWholeWriteWrites) {
    for (const int seed : {9851, 9852}) {
        juce::Random random(seed);
        Score whole(nullptr, nullptr, nullptr), spanned(nullptr, nullptr, nullptr);
        AddNotes(whole, 12, false);
        AddNotes(spanned, 12, false);
        KeptAnalysisWrite kept(spanned.noteTrack.tree);
        DrawnAnalysis a = DrawAnalysis(random);
        // Draws again until there are at least 20 phonemes and all lists have full length. The
        // analysis then stays the same through every round, as the empty span claims.
        while (a.phonemes.size() < 20 || a.inSyllable.size() != a.phonemes.size() ||
               a.languages.size() != a.phonemes.size())
            a = DrawAnalysis(random);
        uint64_t reading = 0;
        for (int round = 0; round < 200; ++round) {
            PhonemeReadingChange change;
            // Each round counts as a new reading that follows directly on the last written one, so
            // the span is usable every time.
            change.since = reading;
            change.state = ++reading;
            change.known = true;
            // Where the reader tells an empty span: at the start, or where a change would be.
            change.first = random.nextBool() ? 0 : static_cast<size_t>(random.nextInt(static_cast<int>(a.phonemes.size())));
            const int what = random.nextInt(6);
            const int pick = random.nextInt(1000);
            // Adding and removing notes are replaced by the text change of case 0, so the track
            // keeps its twelve notes. Changed properties and moved notes are what the write has to
            // find without any hint from the span.
            EditNotes(whole, what == 2 || what == 3 ? 0 : what, pick);
            EditNotes(spanned, what == 2 || what == 3 ? 0 : what, pick);
            const bool asDefault = random.nextInt(10) != 0;
            // The language stays at 7 here, so between rounds only the notes and asDefault can
            // differ.
            whole.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, 7, asDefault);
            spanned.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, 7, asDefault, &kept, &change);
            ASSERT_TRUE(IdenticalTrees(whole.noteTrack.tree, spanned.noteTrack.tree))
                << "seed " << seed << " round " << round << "\n"
                << whole.noteTrack.tree.toXmlString() << spanned.noteTrack.tree.toXmlString();
        }
    }
}

}  // namespace cantelo
