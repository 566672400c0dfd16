#include "engine/analysis/KeptLabelLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWScore.h"
#include "engine/api/tests/LyricsOfManyCounts.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/SameLabel.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// Labels made one edit after another, each taking what it can of the label
// made before, are the labels made from nothing: random edits of every kind
// on a song with accents, staccatos, slurs, wedges, rests, dynamics, tempo,
// key and beat changes, with the voice's label kind changing now and then.

using namespace nwsinger2;

namespace {

constexpr uint64_t kKeptQuarter = kTicksPerQuarterNote;
using nwsinger2::testing::kLyricsOfManyCounts;
constexpr auto kKeptKanaCount = static_cast<int>(nwsinger2::testing::kLyricsOfManyCountsSize);

struct KeptNote {
    uint64_t length;
    int kana;
    uint64_t pitch;
    bool accent;
    bool staccato;
    uint64_t slur;
    bool restAfter;
    bool breath = false;
};

using KeptSong = std::vector<KeptNote>;

KeptSong KeptFirstSong() {
    KeptSong song;
    for (int n = 0; n < 48; ++n) {
        const uint64_t slur = n % 9 == 3 ? 1 : n % 9 == 4 ? 2 : 0;
        song.push_back({n % 3 == 0 ? kKeptQuarter : kKeptQuarter / 2, n % 12, 60 + static_cast<uint64_t>((n * 5) % 12),
                        n % 7 == 2, n % 11 == 5, slur, n % 8 == 7});
    }
    return song;
}

enum class KeptEdit { kLyric, kPitch, kLength, kAccent, kStaccato, kRest, kInsert, kDelete, kUndo, kCount };

// One random edit; a third of them at the song's first or last notes, where
// the lining up of kept notes meets the song's ends.
KeptSong KeptEdited(const KeptSong& song, KeptEdit kind, std::mt19937& random) {
    KeptSong edited = song;
    const int size = static_cast<int>(song.size());
    int at = std::uniform_int_distribution<int>(0, size - 1)(random);
    if (random() % 3 == 0)
        at = random() % 2 == 0 ? static_cast<int>(random() % 2) : size - 1 - static_cast<int>(random() % 2);
    KeptNote& note = edited[static_cast<size_t>(at)];
    switch (kind) {
        case KeptEdit::kLyric: note.kana = (note.kana + 1 + static_cast<int>(random() % 11)) % 12; break;
        case KeptEdit::kPitch: note.pitch += 1 + random() % 5; break;
        case KeptEdit::kLength: note.length = note.length == kKeptQuarter ? kKeptQuarter * 3 / 2 : kKeptQuarter; break;
        case KeptEdit::kAccent: note.accent = !note.accent; break;
        case KeptEdit::kStaccato: note.staccato = !note.staccato; break;
        case KeptEdit::kRest: note.restAfter = !note.restAfter; break;
        case KeptEdit::kInsert:
            edited.insert(edited.begin() + at,
                          KeptNote{kKeptQuarter / 2, static_cast<int>(random() % 12), 64, false, false, 0, false});
            break;
        case KeptEdit::kDelete:
            if (edited.size() > 8) edited.erase(edited.begin() + at);
            break;
        case KeptEdit::kUndo:
        case KeptEdit::kCount: break;
    }
    return edited;
}

class KeptSongs {
public:
    KeptSongs() { EXPECT_EQ(analyzer_.Initialize("ja_JPr", package_.Blocks(), nullptr, 0), 0); }

    void Analyse(const KeptSong& song, NWAnalyzedScore& analysed) { Analyse(song, analysed, nullptr); }
    // With what the song's last analysis kept, as a song track analyses it.
    void Analyse(const KeptSong& song, NWAnalyzedScore& analysed, NWKeptAnalysis* kept) {
        NWScore score;
        score.AddTempoMark(132.0);
        score.AddBeatMark(3, 4);
        score.AddKeyMark(0, 2);
        for (size_t n = 0; n < song.size(); ++n) {
            const KeptNote& note = song[n];
            if (n == song.size() / 2) {
                score.AddTempoMark(96.0);
                score.AddBeatMark(4, 4);
                score.AddKeyMark(1, -3);
            }
            if (n % 12 == 6) score.AddDynamicsMark(n % 24 == 6 ? 3 : 7);
            // A crescendo and a diminuendo by turns, each over five notes.
            const bool crescendo = n % 32 < 16;
            if (n % 16 == 4) score.AddWedgeMark(crescendo ? 0 : 2);
            if (n % 16 == 9) score.AddWedgeMark(crescendo ? 1 : 3);
            score.AddNote(note.length, kLyricsOfManyCounts[note.kana], note.pitch, note.accent, note.staccato, 0,
                          note.slur, kNWSyllabicSingle, note.breath, 1);
            if (note.restAfter) score.AddRest(kKeptQuarter);
        }
        ASSERT_EQ(kept != nullptr ? analyzer_.Analyze(score, analysed, *kept) : analyzer_.Analyze(score, analysed), 0);
    }

private:
    nwsinger2::testing::JapanesePackage package_;
    NWAnalyzer analyzer_;
};

const ScoreLabelMaker::LabelOutputOptions kKeptOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                                       ScoreLabelMaker::LabelOutputOptions::kNoteEnds);
// Each of the times a label can give: those of the notes' ends, of every
// phoneme, none.
const ScoreLabelMaker::LabelOutputOptions kKeptTimings[] = {
    kKeptOptions,
    ScoreLabelMaker::LabelOutputOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                        ScoreLabelMaker::LabelOutputOptions::kEveryPhoneme),
    ScoreLabelMaker::LabelOutputOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                        ScoreLabelMaker::LabelOutputOptions::kNoTimes)};

}  // namespace

// With each of the times a label can give; the last seeds switch them at
// every edit, so that the entries taken carry the times of a label made with
// others.
TEST(KeptLabelLines, LabelsMadeEditAfterEditAreTheLabelsMadeFromNothing) {
    constexpr unsigned kSeedsOfOneTiming = 9;
    constexpr unsigned kSeedsSwitchingTimings = 3;
    KeptSongs songs;
    for (unsigned seed = 1; seed <= kSeedsOfOneTiming + kSeedsSwitchingTimings; ++seed) {
        std::mt19937 random(seed);
        KeptLabelLines kept;
        std::vector<KeptSong> history{KeptFirstSong()};
        for (unsigned step = 0; step < 45; ++step) {
            const ScoreLabelMaker::LabelOutputOptions& options =
                kKeptTimings[(seed > kSeedsOfOneTiming ? step : seed) % std::size(kKeptTimings)];
            const auto kind = static_cast<KeptEdit>(random() % static_cast<unsigned>(KeptEdit::kCount));
            if (step > 0 && kind == KeptEdit::kUndo && history.size() > 1) {
                history.pop_back();
            } else if (step > 0) {
                history.push_back(KeptEdited(history.back(), kind, random));
            }
            NWAnalyzedScore analysed;
            songs.Analyse(history.back(), analysed);
            const SingerAnalyzedScore& score = std::as_const(analysed).GetAnalyzedScore();
            // Now and then a voice of the other label kind.
            const SingerLabelMaker maker(step % 9 == 8 ? 2 : 1);
            AnalyzedLabel keptLabel, plainLabel;
            ASSERT_EQ(maker.MakeLabel(score, options, keptLabel, kept), StatusCode::Success);
            ASSERT_EQ(maker.MakeLabel(score, options, plainLabel), StatusCode::Success);
            ASSERT_GT(plainLabel.GetSize(), 50u);
            ASSERT_EQ(kept.GetEntryCount(), plainLabel.GetSize());
            const LabelComparison comparison = CompareLabels(keptLabel, plainLabel);
            EXPECT_TRUE(comparison.same) << "seed " << seed << ", step " << step << ": entry "
                                         << comparison.firstOtherContexts << " differs";
        }
    }
}

// What an edit leaves to write again: a note's pitch or lyric, the notes
// whose contexts read it (the sung notes either side, whose intervals
// change, the notes that read those, the notes of the two phonemes either
// side); a note added or taken away, also the notes of its phrase and of the
// phrases either side (they read its size) and those whose distance to an
// accent or staccato counts notes across it, but not the song's first phrase
// (short of its last note, whose next sung note reads that size, and the rest
// after it).
TEST(KeptLabelLines, AnEditLeavesOnlyTheNotesThatReadTheEditedOneToWrite) {
    KeptSongs songs;
    struct Case {
        const char* what;
        KeptEdit edit;
        // Label notes written again at most, and taken at least.
        size_t mostWritten;
        size_t leastTaken;
    };
    const Case cases[] = {
        {"a pitch", KeptEdit::kPitch, 7, 47},
        {"a lyric", KeptEdit::kLyric, 7, 47},
        {"an added note", KeptEdit::kInsert, 48, 7},
        {"a note taken away", KeptEdit::kDelete, 48, 7},
    };
    const SingerLabelMaker maker(1);
    for (const Case& c : cases) {
        KeptSong song = KeptFirstSong();
        // A note well inside the song's first half, with sung notes either
        // side; no edit moves a later note within its bar.
        const size_t at = 16;
        KeptLabelLines kept;
        {
            NWAnalyzedScore before;
            songs.Analyse(song, before);
            AnalyzedLabel label;
            ASSERT_EQ(maker.MakeLabel(std::as_const(before).GetAnalyzedScore(), kKeptOptions, label, kept),
                      StatusCode::Success);
            EXPECT_EQ(kept.GetTakenNoteCount(), 0u);
        }
        KeptNote& note = song[at];
        switch (c.edit) {
            case KeptEdit::kPitch: note.pitch += 2; break;
            case KeptEdit::kLyric: note.kana = (note.kana + 5) % 12; break;
            // A bar of 3/4.
            case KeptEdit::kInsert:
                song.insert(song.begin() + static_cast<std::ptrdiff_t>(at),
                            KeptNote{kKeptQuarter * 3, 3, 64, false, false, 0, false});
                break;
            default: break;
        }
        if (c.edit == KeptEdit::kDelete) {
            // The note after joined to it: the phrase keeps its length.
            song[at].length += song[at + 1].length;
            song[at].restAfter = song[at + 1].restAfter;
            song.erase(song.begin() + static_cast<std::ptrdiff_t>(at + 1));
        }
        NWAnalyzedScore after;
        songs.Analyse(song, after);
        const SingerAnalyzedScore& score = std::as_const(after).GetAnalyzedScore();
        AnalyzedLabel made, plain;
        ASSERT_EQ(maker.MakeLabel(score, kKeptOptions, made, kept), StatusCode::Success);
        ASSERT_EQ(maker.MakeLabel(score, kKeptOptions, plain), StatusCode::Success);
        EXPECT_TRUE(IsSameLabel(made, plain)) << c.what;
        const size_t written = kept.GetNoteCount() - kept.GetTakenNoteCount();
        EXPECT_GE(written, 1u) << c.what;
        EXPECT_LE(written, c.mostWritten) << c.what << ": " << written << " of " << kept.GetNoteCount() << " written";
        EXPECT_GE(kept.GetTakenNoteCount(), c.leastTaken) << c.what;
    }
}

// A song analysed edit after edit with what its last analysis kept, as a song
// track analyses it: an edit of lyrics or pitches is taken into the last
// analysed score in place, which tells the label which notes' inputs may
// differ, and the label reads only those. The labels are the labels made from
// nothing all the same: lyrics of other syllable and phoneme counts (the
// phrase's size changes, and the reach of the phonemes either side), pitches
// beside rests and breaths (the step to the sung note across them), edits at
// the song's ends, and now and then an edit that lays the song out afresh or
// a voice of the other label kind.
TEST(KeptLabelLines, AnEditTakenInPlaceReadsOnlyTheNotesItChangedAndGivesTheLabelMadeFromNothing) {
    KeptSongs songs;
    KeptSong first = KeptFirstSong();
    for (size_t n = 0; n < first.size(); ++n) first[n].breath = n % 10 == 4;
    const KeptEdit layouts[] = {KeptEdit::kLength, KeptEdit::kAccent, KeptEdit::kRest, KeptEdit::kInsert,
                                KeptEdit::kDelete};
    size_t inPlace = 0;
    size_t steps = 0;
    size_t readInPlace = 0;
    size_t notesInPlace = 0;
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 random(seed);
        KeptLabelLines kept;
        NWKeptAnalysis keptAnalysis;
        KeptSong song = first;
        auto analysed = std::make_unique<NWAnalyzedScore>();
        songs.Analyse(song, *analysed, &keptAnalysis);
        for (int step = 0; step < 40; ++step) {
            const unsigned roll = random() % 10;
            if (roll < 5) {
                KeptNote& note =
                    song[random() % 4 == 0 ? (random() % 2 == 0 ? 0 : song.size() - 1) : random() % song.size()];
                note.kana = (note.kana + 1 + static_cast<int>(random() % (kKeptKanaCount - 1))) % kKeptKanaCount;
            } else if (roll < 8) {
                song[random() % song.size()].pitch += 1 + random() % 5;
            } else if (roll < 9) {
                song = KeptEdited(song, layouts[random() % std::size(layouts)], random);
            }
            // The last analysed score is let go of first, for the next to be taken into.
            analysed.reset();
            analysed = std::make_unique<NWAnalyzedScore>();
            songs.Analyse(song, *analysed, &keptAnalysis);
            const SingerAnalyzedScore& score = std::as_const(*analysed).GetAnalyzedScore();
            const uint32_t kind = step % 13 == 12 ? 2 : 1;
            const SingerLabelMaker maker(kind);
            AnalyzedLabel keptLabel, plainLabel;
            // The times switched at every edit, with notes of more than two phonemes.
            const ScoreLabelMaker::LabelOutputOptions& options = kKeptTimings[step % std::size(kKeptTimings)];
            ASSERT_EQ(maker.MakeLabel(score, options, keptLabel, kept), StatusCode::Success);
            ASSERT_EQ(maker.MakeLabel(score, options, plainLabel), StatusCode::Success);
            const LabelComparison comparison = CompareLabels(keptLabel, plainLabel);
            EXPECT_TRUE(comparison.same) << "seed " << seed << ", step " << step << ": entry "
                                         << comparison.firstOtherContexts << " differs";
            ASSERT_EQ(kept.GetEntryCount(), plainLabel.GetSize());
            ++steps;
            if (step > 0 && keptAnalysis.WasLastTakenInPlace()) {
                ++inPlace;
                readInPlace += kept.GetReadNoteCount();
                notesInPlace += kept.GetNoteCount();
                EXPECT_LT(kept.GetReadNoteCount(), kept.GetNoteCount()) << "seed " << seed << ", step " << step;
            } else {
                EXPECT_EQ(kept.GetReadNoteCount(), kept.GetNoteCount()) << "seed " << seed << ", step " << step;
            }
        }
    }
    EXPECT_GE(inPlace, steps / 2);
    // Three phrases of eight notes or so around each edit, of a song of about 55.
    EXPECT_LT(readInPlace, notesInPlace / 3) << readInPlace << " of " << notesInPlace << " notes read";
}
