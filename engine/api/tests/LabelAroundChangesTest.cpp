#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/analysis/KeptLabelLines.h"
#include "engine/analysis/LabelInputChanges.h"
#include "engine/analysis/PhonemeLabel.h"
#include "engine/analysis/ScoreLabelMaker.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWScore.h"
#include "engine/api/tests/LyricsOfManyCounts.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/lyrics/tests/JapanesePackageFixture.h"

// A label made after an edit takes the kept entries of the notes between the
// changed ones as they lie, times and all: entry for entry, bit for bit, it is
// the label made from nothing, whatever the edits, wherever they fall, and
// whenever the kept entries cannot be taken so (another song, label kind,
// output options, times).

using namespace nwsinger2;

// Named, since the tests build as one unit with others.
namespace label_around_changes {

constexpr uint64_t kQuarter = kTicksPerQuarterNote;
using nwsinger2::testing::kLyricsOfManyCounts;
constexpr auto kKanaCount = static_cast<unsigned>(nwsinger2::testing::kLyricsOfManyCountsSize);

struct Note {
    uint64_t length;
    unsigned kana;
    uint64_t pitch;
    bool restAfter;
};

using Song = std::vector<Note>;

Song MakeSong(size_t notes, unsigned variant) {
    Song song;
    for (size_t n = 0; n < notes; ++n) {
        song.push_back({n % 3 == variant % 3 ? kQuarter : kQuarter / 2, static_cast<unsigned>((n + variant) % 12),
                        60 + (n * (5 + variant)) % 12, n % 7 == 6});
    }
    return song;
}

class Songs {
public:
    Songs() { EXPECT_EQ(analyzer_.Initialize("ja_JPr", package_.Blocks(), nullptr, 0), 0); }

    void Analyse(const Song& song, NWAnalyzedScore& analysed, NWKeptAnalysis* kept) {
        NWScore score;
        score.AddTempoMark(120.0);
        score.AddBeatMark(4, 4);
        for (size_t n = 0; n < song.size(); ++n) {
            if (n == song.size() / 2) score.AddTempoMark(90.0);
            score.AddNote(song[n].length, kLyricsOfManyCounts[song[n].kana], song[n].pitch, n % 5 == 1, n % 9 == 4, 0,
                          0, kNWSyllabicSingle, false, 1);
            if (song[n].restAfter) score.AddRest(kQuarter);
        }
        ASSERT_EQ(kept != nullptr ? analyzer_.Analyze(score, analysed, *kept) : analyzer_.Analyze(score, analysed), 0);
    }

private:
    nwsinger2::testing::JapanesePackage package_;
    NWAnalyzer analyzer_;
};

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The first entry that differs in contexts, flag or any time's bits, or the
// shorter label's size; the size of both when none does.
uint64_t FirstOtherEntry(const AnalyzedLabel& a, const AnalyzedLabel& b) {
    const uint64_t size = std::min(a.GetSize(), b.GetSize());
    for (uint64_t i = 0; i < size; ++i) {
        const FixedLengthStringList& contextsA = a.GetContexts(i);
        const FixedLengthStringList& contextsB = b.GetContexts(i);
        bool same = contextsA.GetCount() == contextsB.GetCount() && a.GetFlag(i) == b.GetFlag(i) &&
                    SameBits(a.GetBeginTime(i), b.GetBeginTime(i)) && SameBits(a.GetEndTime(i), b.GetEndTime(i)) &&
                    SameBits(a.GetDuration(i), b.GetDuration(i)) &&
                    SameBits(a.GetAuxiliaryTime(i), b.GetAuxiliaryTime(i));
        for (uint64_t c = 0; same && c < contextsA.GetCount(); ++c)
            same = std::strcmp(contextsA.Get(c), contextsB.Get(c)) == 0;
        if (!same) return i;
    }
    return a.GetSize() == b.GetSize() ? a.GetSize() : size;
}

using Options = ScoreLabelMaker::LabelOutputOptions;
const Options kTimings[] = {
    Options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds),
    Options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kEveryPhoneme),
    Options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kNoTimes),
    // Forms of another kind: the phonemes alone, flags kept.
    Options(true, ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds),
    Options(false, ScorePhonemeLabeler::kOverwriteKeep, Options::kNoteEnds),
};

enum class Edit { kLyric, kPitch, kLength, kShareLengths, kInsert, kDelete, kRest, kUndo, kOtherSong };

// Where an edit falls: the song's first or last notes, its middle, anywhere.
enum class Where { kStart, kMiddle, kEnd, kAnywhere };

size_t NoteAt(Where where, size_t size, std::mt19937& random) {
    switch (where) {
        case Where::kStart: return random() % 2;
        case Where::kMiddle: return size / 2 - 1 + random() % 3;
        case Where::kEnd: return size - 1 - random() % 2;
        case Where::kAnywhere: break;
    }
    return random() % size;
}

Song Edited(const Song& song, Edit edit, size_t at, std::mt19937& random) {
    Song edited = song;
    Note& note = edited[at];
    switch (edit) {
        case Edit::kLyric: note.kana = (note.kana + 1 + random() % (kKanaCount - 1)) % kKanaCount; break;
        case Edit::kPitch: note.pitch += 1 + random() % 5; break;
        case Edit::kLength: note.length = note.length == kQuarter ? kQuarter * 3 / 2 : kQuarter; break;
        // Two notes share their length anew; the notes after keep their places.
        case Edit::kShareLengths:
            if (at + 1 < edited.size()) {
                const uint64_t both = note.length + edited[at + 1].length;
                note.length = note.length * 3 > both ? both / 3 : both - both / 3;
                edited[at + 1].length = both - note.length;
            }
            break;
        case Edit::kInsert:
            edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at),
                          Note{kQuarter / 2, static_cast<unsigned>(random() % kKanaCount), 64, false});
            break;
        case Edit::kDelete:
            if (edited.size() > 12) edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        case Edit::kRest: note.restAfter = !note.restAfter; break;
        case Edit::kUndo:
        case Edit::kOtherSong: break;
    }
    return edited;
}

// Each case a run of random edits of the kinds it names, falling where it
// says, analysed in place where the analysis can (lyrics, pitches), with the
// label's options and kind switched now and then.
TEST(LabelAroundChanges, EditsAfterEditsGiveTheLabelMadeFromNothingEntryByEntry) {
    struct Case {
        const char* what;
        std::vector<Edit> edits;
        Where where;
        // Options switched every this many steps (0: never), and the label
        // kind likewise.
        unsigned optionsEvery;
        unsigned kindEvery;
    };
    const Case cases[] = {
        {"lyrics anywhere", {Edit::kLyric}, Where::kAnywhere, 0, 0},
        {"pitches anywhere", {Edit::kPitch}, Where::kAnywhere, 0, 0},
        {"lyrics and pitches at the start", {Edit::kLyric, Edit::kPitch}, Where::kStart, 0, 0},
        {"lyrics and pitches in the middle", {Edit::kLyric, Edit::kPitch}, Where::kMiddle, 0, 0},
        {"lyrics and pitches at the end", {Edit::kLyric, Edit::kPitch}, Where::kEnd, 0, 0},
        {"notes added and taken away at the start", {Edit::kInsert, Edit::kDelete, Edit::kLyric}, Where::kStart, 0, 0},
        {"notes added and taken away in the middle",
         {Edit::kInsert, Edit::kDelete, Edit::kPitch},
         Where::kMiddle,
         0,
         0},
        {"notes added and taken away at the end", {Edit::kInsert, Edit::kDelete, Edit::kLyric}, Where::kEnd, 0, 0},
        {"lengths and rests among lyrics",
         {Edit::kLength, Edit::kRest, Edit::kLyric, Edit::kPitch},
         Where::kAnywhere,
         0,
         0},
        {"undo among lyrics and pitches",
         {Edit::kUndo, Edit::kLyric, Edit::kPitch, Edit::kLyric},
         Where::kAnywhere,
         0,
         0},
        {"another song now and then",
         {Edit::kOtherSong, Edit::kLyric, Edit::kPitch, Edit::kLyric, Edit::kPitch},
         Where::kAnywhere,
         0,
         0},
        {"options switched", {Edit::kLyric, Edit::kPitch}, Where::kAnywhere, 3, 0},
        {"label kind switched", {Edit::kLyric, Edit::kPitch}, Where::kAnywhere, 0, 4},
        {"everything at once",
         {Edit::kLyric, Edit::kPitch, Edit::kLength, Edit::kInsert, Edit::kDelete, Edit::kUndo, Edit::kOtherSong},
         Where::kAnywhere,
         5,
         7},
    };
    constexpr unsigned kSteps = 30;
    Songs songs;
    size_t aroundSteps = 0;
    for (size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        std::mt19937 random(static_cast<unsigned>(c) + 1);
        KeptLabelLines kept;
        NWKeptAnalysis keptAnalysis;
        std::vector<Song> history{MakeSong(60, 0)};
        unsigned otherSongs = 0;
        auto analysed = std::make_unique<NWAnalyzedScore>();
        size_t lastOptions = 0;
        uint32_t lastKind = 1;
        for (unsigned step = 0; step < kSteps; ++step) {
            const Edit edit = test.edits[random() % test.edits.size()];
            if (step > 0) {
                if (edit == Edit::kUndo) {
                    if (history.size() > 1) history.pop_back();
                } else if (edit == Edit::kOtherSong) {
                    ++otherSongs;
                    history.push_back(MakeSong(40 + 10 * (otherSongs % 3), otherSongs));
                } else {
                    const Song& song = history.back();
                    history.push_back(Edited(song, edit, NoteAt(test.where, song.size(), random), random));
                }
            }
            analysed.reset();
            analysed = std::make_unique<NWAnalyzedScore>();
            songs.Analyse(history.back(), *analysed, &keptAnalysis);
            const SingerAnalyzedScore& score = std::as_const(*analysed).GetAnalyzedScore();
            const size_t options = test.optionsEvery != 0 ? (step / test.optionsEvery) % std::size(kTimings) : 0;
            const uint32_t kind = test.kindEvery != 0 && (step / test.kindEvery) % 2 == 1 ? 2 : 1;
            const SingerLabelMaker maker(kind);
            AnalyzedLabel made, plain;
            ASSERT_EQ(maker.MakeLabel(score, kTimings[options], made, kept), StatusCode::Success);
            ASSERT_EQ(maker.MakeLabel(score, kTimings[options], plain), StatusCode::Success);
            ASSERT_GT(plain.GetSize(), 40u);
            EXPECT_EQ(FirstOtherEntry(made, plain), plain.GetSize())
                << test.what << ", step " << step << " of " << plain.GetSize() << " entries";
            ASSERT_EQ(kept.GetEntryCount(), plain.GetSize()) << test.what << ", step " << step;
            // Made again from the kept entries as they lie.
            if (step > 0 && keptAnalysis.WasLastTakenInPlace() && options == lastOptions && kind == lastKind) {
                ++aroundSteps;
                EXPECT_LT(kept.GetReadNoteCount(), kept.GetNoteCount()) << test.what << ", step " << step;
                EXPECT_GT(kept.GetTakenNoteCount(), kept.GetNoteCount() / 2) << test.what << ", step " << step;
            }
            lastOptions = options;
            lastKind = kind;
        }
    }
    EXPECT_GE(aroundSteps, std::size(cases) * kSteps / 3);
}

// Notes the score says may have changed are read again and only those that
// did are written: lengths changed move the times of every note after them,
// whose entries are taken all the same. Said of every note, a song of one
// count of notes is taken around what differs, whatever it is.
TEST(LabelAroundChanges, NotesSaidToHaveChangedAreWrittenOnlyWhereTheyDifferAndTheTimesAfterThemMove) {
    struct Case {
        const char* what;
        Edit edit;
        Where where;
        size_t options;
    };
    const Case cases[] = {
        {"a length at the start", Edit::kLength, Where::kStart, 0},
        {"a length in the middle", Edit::kLength, Where::kMiddle, 0},
        {"a length at the end", Edit::kLength, Where::kEnd, 0},
        {"a length, every phoneme timed", Edit::kLength, Where::kAnywhere, 1},
        {"a length, no times", Edit::kLength, Where::kAnywhere, 2},
        {"two notes' lengths shared anew at the start", Edit::kShareLengths, Where::kStart, 0},
        {"two notes' lengths shared anew in the middle", Edit::kShareLengths, Where::kMiddle, 0},
        {"two notes' lengths shared anew, every phoneme timed", Edit::kShareLengths, Where::kAnywhere, 1},
        {"a rest after a note", Edit::kRest, Where::kAnywhere, 0},
        {"a lyric", Edit::kLyric, Where::kAnywhere, 1},
        {"a pitch", Edit::kPitch, Where::kAnywhere, 0},
        {"a note added", Edit::kInsert, Where::kAnywhere, 0},
        {"another song", Edit::kOtherSong, Where::kAnywhere, 0},
    };
    Songs songs;
    for (size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        std::mt19937 random(static_cast<unsigned>(c) + 100);
        KeptLabelLines kept;
        LabelInputChanges changes;
        Song song = MakeSong(50, 1);
        for (unsigned step = 0; step < 12; ++step) {
            if (step > 0) {
                song = test.edit == Edit::kOtherSong
                           ? MakeSong(50, step % 3 + 2)
                           : Edited(song, test.edit, NoteAt(test.where, song.size(), random), random);
            }
            NWAnalyzedScore analysed;
            songs.Analyse(song, analysed, nullptr);
            const StructuredScore& score = std::as_const(analysed).GetAnalyzedScore().GetStructuredScore();
            const size_t notes = score.GetNotes().size();
            changes.StartFromCurrent();
            changes.Add(0, notes);
            changes.Confirm();
            const ScoreLabelMaker maker(score);
            AnalyzedLabel made, plain;
            maker.MakeLabel(made, kTimings[test.options], PhonemeLabel::kFlagFormatHex, kept, changes);
            maker.MakeLabel(plain, kTimings[test.options], PhonemeLabel::kFlagFormatHex);
            ASSERT_GT(plain.GetSize(), 40u);
            EXPECT_EQ(FirstOtherEntry(made, plain), plain.GetSize())
                << test.what << ", step " << step << " of " << plain.GetSize() << " entries";
            ASSERT_EQ(kept.GetEntryCount(), plain.GetSize()) << test.what << ", step " << step;
            // Made once more from what it kept, nothing having changed since.
            AnalyzedLabel again;
            maker.MakeLabel(again, kTimings[test.options], PhonemeLabel::kFlagFormatHex, kept, changes);
            EXPECT_EQ(FirstOtherEntry(again, plain), plain.GetSize()) << test.what << ", step " << step << ", again";
            EXPECT_EQ(kept.GetTakenNoteCount(), notes) << test.what << ", step " << step;
        }
    }
}

// Edit after edit, each label takes nearly all its entries from the one
// before and writes a few: the stores the kept entries and the label hold
// stay few and their contexts within three times the label's, so that a long
// session does not grow.
TEST(LabelAroundChanges, AThousandEditsHoldAtMostThreeTimesTheLabelsContexts) {
    constexpr size_t kNotes = 50;
    constexpr unsigned kEdits = 1000;
    Songs songs;
    // The song, and the song with each note's lyric changed.
    const Song base = MakeSong(kNotes, 1);
    std::vector<std::unique_ptr<NWAnalyzedScore>> analysed;
    for (size_t n = 0; n <= kNotes; ++n) {
        Song song = base;
        if (n < kNotes) song[n].kana = (song[n].kana + 1) % kKanaCount;
        analysed.push_back(std::make_unique<NWAnalyzedScore>());
        songs.Analyse(song, *analysed.back(), nullptr);
    }
    const auto scoreOf = [&](size_t n) -> const StructuredScore& {
        return std::as_const(*analysed[n]).GetAnalyzedScore().GetStructuredScore();
    };
    std::mt19937 random(7);
    KeptLabelLines kept;
    LabelInputChanges changes;
    for (unsigned edit = 0; edit <= kEdits; ++edit) {
        // Every other edit goes back to the song as it was. Every note is
        // said to have changed: only the one that did is written.
        const size_t shown = edit % 2 == 1 ? random() % kNotes : kNotes;
        changes.StartFromCurrent();
        changes.Add(0, scoreOf(shown).GetNotes().size());
        changes.Confirm();
        const ScoreLabelMaker maker(scoreOf(shown));
        AnalyzedLabel made;
        maker.MakeLabel(made, kTimings[0], PhonemeLabel::kFlagFormatHex, kept, changes);
        ASSERT_LE(kept.GetEntries().GetStoredListCount(), 3 * kept.GetEntryCount()) << "edit " << edit;
        ASSERT_LE(made.GetStoredListCount(), 3 * made.GetSize()) << "edit " << edit;
        ASSERT_LE(kept.GetEntries().GetStoreCount(), AnalyzedLabel::kMostStores) << "edit " << edit;
        ASSERT_LE(made.GetStoreCount(), AnalyzedLabel::kMostStores) << "edit " << edit;
        if (edit % 100 == 0 || edit == kEdits) {
            AnalyzedLabel plain;
            maker.MakeLabel(plain, kTimings[0], PhonemeLabel::kFlagFormatHex);
            ASSERT_EQ(FirstOtherEntry(made, plain), plain.GetSize()) << "edit " << edit;
            if (edit > 0) {
                EXPECT_GT(kept.GetTakenNoteCount(), kNotes / 2) << "edit " << edit;
            }
        }
    }
}

// Songs of one, two and three notes, each note in turn changed: the first
// and last notes' entries read the song's ends, and every note is both.
TEST(LabelAroundChanges, ShortSongsEditedAtEveryNoteGiveTheLabelMadeFromNothing) {
    struct Case {
        const char* what;
        size_t notes;
        Edit edit;
        size_t options;
    };
    const Case cases[] = {
        {"one note, a lyric", 1, Edit::kLyric, 0},
        {"one note, a length", 1, Edit::kLength, 0},
        {"one note, a length, every phoneme timed", 1, Edit::kLength, 1},
        {"two notes, a lyric", 2, Edit::kLyric, 0},
        {"two notes, a length", 2, Edit::kLength, 0},
        {"two notes, a pitch", 2, Edit::kPitch, 1},
        {"three notes, a lyric", 3, Edit::kLyric, 0},
        {"three notes, a length", 3, Edit::kLength, 1},
        {"three notes, a pitch", 3, Edit::kPitch, 2},
    };
    Songs songs;
    for (size_t c = 0; c < std::size(cases); ++c) {
        const Case& test = cases[c];
        std::mt19937 random(static_cast<unsigned>(c) + 200);
        KeptLabelLines kept;
        LabelInputChanges changes;
        Song song = MakeSong(test.notes, 0);
        for (size_t step = 0; step <= 2 * test.notes; ++step) {
            if (step > 0) song = Edited(song, test.edit, step % test.notes, random);
            NWAnalyzedScore analysed;
            songs.Analyse(song, analysed, nullptr);
            const StructuredScore& score = std::as_const(analysed).GetAnalyzedScore().GetStructuredScore();
            changes.StartFromCurrent();
            changes.Add(0, score.GetNotes().size());
            changes.Confirm();
            const ScoreLabelMaker maker(score);
            AnalyzedLabel made, plain;
            maker.MakeLabel(made, kTimings[test.options], PhonemeLabel::kFlagFormatHex, kept, changes);
            maker.MakeLabel(plain, kTimings[test.options], PhonemeLabel::kFlagFormatHex);
            ASSERT_GT(plain.GetSize(), 0u);
            EXPECT_EQ(FirstOtherEntry(made, plain), plain.GetSize()) << test.what << ", step " << step;
            EXPECT_EQ(kept.GetEntryCount(), plain.GetSize()) << test.what << ", step " << step;
        }
    }
}

}  // namespace label_around_changes
