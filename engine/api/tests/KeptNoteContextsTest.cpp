/*
 * Runs a chain of edits on one song and, after every step, makes the song's label twice from the
 * same analysed score: once with a KeptNoteContexts carried over from the steps before, once
 * without. KeptFirstSong gives the starting notes, KeptEdited returns a changed copy, and
 * KeptSongs turns a note list into a score and analyses it. The test holds the songs in a history,
 * so that an undo can return to an earlier one. The two labels must compare equal at each step,
 * which shows that nothing stale is taken from the kept contexts.
 */
#include "engine/analysis/KeptNoteContexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWScore.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/SameLabel.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// Labels made one edit after another with the note contexts kept from the
// labels before are the labels made from nothing: random edits of every kind
// on a song with accents, staccatos, slurs, wedges, rests, tempo and beat
// changes.

using namespace nwsinger2;

namespace {

constexpr uint64_t kKeptQuarter = kTicksPerQuarterNote;
// Indexed by KeptNote::kana; the 12 written out in KeptFirstSong and KeptEdited has to match the
// count of entries here.
const char* const kKeptKana[] = {"か", "さ", "た", "な", "は", "ま", "や", "ら", "あ", "い", "う", "ん"};

// Filled by position in KeptFirstSong and KeptEdited, so the order of the fields matters.
struct KeptNote {
    uint64_t length;
    int kana;
    uint64_t pitch;
    bool accent;
    bool staccato;
    uint64_t slur;
    bool restAfter;
};

using KeptSong = std::vector<KeptNote>;

KeptSong KeptFirstSong() {
    KeptSong song;
    for (int n = 0; n < 48; ++n) {
        // The differing periods let the marks meet in many combinations. Note 3, for example, is a
        // quarter with kana 3, pitch 60 + 15 % 12 = 63 and slur 1, and note 4 follows with slur 2.
        song.push_back({n % 3 == 0 ? kKeptQuarter : kKeptQuarter / 2, n % 12, 60 + static_cast<uint64_t>((n * 5) % 12),
                        n % 7 == 2, n % 11 == 5,
                        static_cast<uint64_t>(n % 9 == 3   ? 1
                                              : n % 9 == 4 ? 2
                                                           : 0),
                        n % 8 == 7});
    }
    return song;
}

// The test casts step % 7 to this type, so the count and order of the values decide which edit
// each step makes.
enum class KeptEdit { kLyric, kPitch, kLength, kAccent, kInsert, kDelete, kUndo };

KeptSong KeptEdited(const KeptSong& song, KeptEdit kind, std::mt19937& random) {
    KeptSong edited = song;
    // The song must not be empty, or the range would end at -1.
    const auto at =
        static_cast<size_t>(std::uniform_int_distribution<int>(0, static_cast<int>(song.size()) - 1)(random));
    // Inserting or erasing invalidates this reference, so those cases work through the index
    // alone.
    KeptNote& note = edited[at];
    switch (kind) {
        // Adds 1 to 11 modulo 12, so the lyric is sure to change: kana 10 with a draw of 5 becomes
        // 16 % 12 = 4.
        case KeptEdit::kLyric: note.kana = (note.kana + 1 + static_cast<int>(random() % 11)) % 12; break;
        case KeptEdit::kPitch: note.pitch += 1 + random() % 5; break;
        // A quarter grows by half and any other length becomes a quarter, so the length changes
        // every time.
        case KeptEdit::kLength: note.length = note.length == kKeptQuarter ? kKeptQuarter * 3 / 2 : kKeptQuarter; break;
        case KeptEdit::kAccent: note.accent = !note.accent; break;
        case KeptEdit::kInsert:
            edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at),
                          KeptNote{kKeptQuarter / 2, static_cast<int>(random() % 12), 64, false, false, 0, false});
            break;
        case KeptEdit::kDelete:
            if (edited.size() > 8) edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case KeptEdit::kUndo: break;
    }
    return edited;
}

class KeptSongs {
public:
    KeptSongs() { EXPECT_EQ(analyzer_.Initialize("ja_JPr", package_.Blocks(), nullptr, 0), 0); }

    void Analyse(const KeptSong& song, NWAnalyzedScore& analysed) {
        NWScore score;
        score.AddTempoMark(132.0);
        score.AddBeatMark(3, 4);
        for (size_t n = 0; n < song.size(); ++n) {
            const KeptNote& note = song[n];
            // Placed by note index, like the wedges below, so an added or deleted note can also
            // shift these marks onto other notes.
            if (n == song.size() / 2) score.AddTempoMark(96.0);
            // A crescendo and a diminuendo by turns, each over five notes.
            const bool crescendo = n % 32 < 16;
            if (n % 16 == 4) score.AddWedgeMark(crescendo ? 0 : 2);
            if (n % 16 == 9) score.AddWedgeMark(crescendo ? 1 : 3);
            score.AddNote(note.length, kKeptKana[note.kana], note.pitch, note.accent, note.staccato, 0, note.slur,
                          kNWSyllabicSingle, false, 1);
            if (note.restAfter) score.AddRest(kKeptQuarter);
        }
        ASSERT_EQ(analyzer_.Analyze(score, analysed), 0);
    }

private:
    // Declared before the analyzer, so it is built first and destroyed last.
    nwsinger2::testing::JapanesePackage package_;
    NWAnalyzer analyzer_;
};

const ScoreLabelMaker::LabelOutputOptions kKeptOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                                       ScoreLabelMaker::LabelOutputOptions::kNoteEnds);

}  // namespace

TEST(KeptNoteContexts, LabelsMadeEditAfterEditAreTheLabelsMadeFromNothing) {
    KeptSongs songs;
    const SingerLabelMaker maker(1);
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 random(seed);
        KeptNoteContexts kept;
        std::vector<KeptSong> history{KeptFirstSong()};
        for (int step = 0; step < 35; ++step) {
            // Step 0 labels the unedited song and fills the kept contexts; steps 1 to 5 then
            // change a pitch, a length and an accent, insert a note and delete one.
            const auto kind = static_cast<KeptEdit>(step % 7);
            if (step > 0 && kind == KeptEdit::kUndo && history.size() > 1) {
                // Step 6 takes back the deletion of step 5, so the contexts kept from the shorter
                // song meet the longer one again.
                history.pop_back();
            } else if (step > 0) {
                history.push_back(KeptEdited(history.back(), kind, random));
            }
            NWAnalyzedScore analysed;
            songs.Analyse(history.back(), analysed);
            const SingerAnalyzedScore& score = std::as_const(analysed).GetAnalyzedScore();
            AnalyzedLabel keptLabel, plainLabel;
            ASSERT_EQ(maker.MakeLabel(score, kKeptOptions, keptLabel, kept), StatusCode::Success);
            ASSERT_EQ(maker.MakeLabel(score, kKeptOptions, plainLabel), StatusCode::Success);
            // Keeps the comparison from passing on two empty or tiny labels.
            ASSERT_GT(plainLabel.GetSize(), 50u);
            const LabelComparison comparison = CompareLabels(keptLabel, plainLabel);
            EXPECT_TRUE(comparison.same) << "seed " << seed << ", step " << step << ": entry "
                                         << comparison.firstOtherContexts << " differs";
        }
    }
}
