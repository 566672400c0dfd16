/*
 * Exercises a TimingAligner that keeps the differences it read from a source while labels change
 * under it. A change runs in one order: tell the aligner which rows stay with SourceRowsChanged,
 * close it, set the next label and the source's new rows, and open it again; rows are read when a
 * decision or ApplyDifference needs them. One test drives long random runs of song edits and
 * compares each decision with that of an aligner made anew. The other counts the rows read after
 * one change and checks that a throwing read empties what was kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/TestErrors.h"
#include "engine/timing/TimingAligner.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::ErrorOf;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::TimingTestLabel;

// Named: the tests of this folder build as one unit.
namespace kept_differences {

using Frames = std::vector<uint64_t>;
constexpr double kNoTime = -1.0;
constexpr uint64_t kKeptNoneAtTheEnd = TimingAligner::kNoneAtTheEnd;

struct Note {
    std::vector<std::string> phonemes;
    double length = 0;
};

// A song: an optional rest before the first note (none puts it at time 0),
// the notes one after another, and the realignment source's difference for
// every phoneme.
struct Song {
    // 0 leaves the rest out of the label, which also moves the first note's phonemes from index 1
    // to index 0.
    double rest = 0;
    std::vector<Note> notes;
    // One for each entry, the rest included, so an edit that adds or drops phonemes must insert or
    // erase here at the same index.
    std::vector<double> differences;

    // Only the first phoneme of a note carries its start and only the last its end. With a rest of
    // 5 and a note "k", "a" of length 10, "sil" ends at 5, "k" starts at 5 with no end, and "a"
    // ends at 15 with no start.
    std::vector<TimingTestLabel::Entry> Entries() const {
        std::vector<TimingTestLabel::Entry> entries;
        double time = rest;
        if (rest > 0) entries.push_back({"sil", -1e10, kNoTime, rest});
        for (const Note& note : notes) {
            for (uint64_t p = 0; p < note.phonemes.size(); ++p) {
                const bool first = p == 0;
                const bool last = p + 1 == note.phonemes.size();
                entries.push_back(
                    {note.phonemes[p], -1e10, first ? time : kNoTime, last ? time + note.length : kNoTime});
            }
            time += note.length;
        }
        return entries;
    }
};

// Differences read again on every read: what any row was fails or throws
// when told to, so that a read that fails is seen.
class FaultyRows : public MatrixParameterReader<double> {
public:
    using MatrixParameterReader<double>::MatrixParameterReader;
    // Both faults return before the base reader is reached; a read of 0 rows is the failing one.
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        if (throwFromReads) throw std::runtime_error("FaultyRows::Read() Told to throw.");
        if (failReads) return 0;
        return MatrixParameterReader<double>::Read(count, out);
    }
    bool throwFromReads = false;
    bool failReads = false;
};

Matrix<double> DifferenceRows(const std::vector<double>& differences) {
    std::vector<std::vector<double>> rows;
    for (double difference : differences) rows.push_back({difference, 0.5});
    return MakeMatrix(rows);
}

// One generator feeds every choice of a run, so a draw added or moved changes the songs after it.
// The distribution's algorithm is left to the standard library, so a seed is sure to repeat a run
// only with the same library.
class SongMaker {
public:
    explicit SongMaker(uint32_t seed) : random_(seed) {}

    // Gives 0 to n - 1. Zero is caught first because n - 1 would wrap to the largest uint64_t.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint64_t>(0, n - 1)(random_); }
    bool OneIn(uint64_t n) { return Below(n) == 0; }
    double Difference() {
        // Whole frames often, so that rounding halves and equal boundaries occur.
        const double whole = static_cast<double>(Below(17)) - 8.0;
        // Gives -8 to 8.99. The fraction is added upwards to negative wholes too: -8 with 25
        // hundredths is -7.75.
        return OneIn(2) ? whole : whole + static_cast<double>(Below(100)) / 100.0;
    }

    Note MakeNote() {
        static const char* const kNames[] = {"k", "a", "s", "o", "n", "i"};
        Note note;
        const uint64_t phonemes = 1 + Below(3);
        for (uint64_t p = 0; p < phonemes; ++p) note.phonemes.push_back(kNames[Below(6)]);
        note.length = static_cast<double>(2 + Below(30));
        return note;
    }

    Song MakeSong() {
        Song song;
        song.rest = OneIn(3) ? 0.0 : static_cast<double>(1 + Below(20));
        const uint64_t notes = 1 + Below(12);
        for (uint64_t i = 0; i < notes; ++i) song.notes.push_back(MakeNote());
        song.differences.resize(song.Entries().size());
        for (double& difference : song.differences) difference = Difference();
        return song;
    }

    // New differences for the rows [from, to), as a network whose window
    // reaches past an edit gives them.
    void ChangeRows(Song& song, uint64_t from, uint64_t to) {
        // Callers pass ends that reach past the last row. About one row in four keeps its value,
        // so unchanged rows also lie among the changed ones.
        to = std::min<uint64_t>(to, song.differences.size());
        for (uint64_t i = from; i < to; ++i)
            if (!OneIn(4)) song.differences[i] = Difference();
    }

private:
    std::mt19937 random_;
};

// Index of the note's first phoneme in the label, which is also its row in the differences. With a
// rest, then notes of 2 and 3 phonemes, note 1 starts at 3.
uint64_t FirstPhonemeOf(const Song& song, uint64_t note) {
    uint64_t phoneme = song.rest > 0 ? 1 : 0;
    for (uint64_t i = 0; i < note; ++i) phoneme += song.notes[i].phonemes.size();
    return phoneme;
}

// Count must stay last: kinds are drawn below it, so it is never drawn itself.
enum class Edit { Length, Phonemes, Insert, Remove, Undo, OtherSong, Nothing, Count };

// The next song: one edit of the last, an earlier one again or another
// song. The rows about the edit change as far as the network reaches.
Song Edited(SongMaker& maker, const std::vector<Song>& history, Edit edit) {
    Song song = history.back();
    const uint64_t notes = song.notes.size();
    const uint64_t note = maker.Below(notes);
    const uint64_t reach = maker.Below(4);
    const uint64_t first = FirstPhonemeOf(song, note);
    switch (edit) {
        case Edit::Length: song.notes[note].length = static_cast<double>(2 + maker.Below(30)); break;
        case Edit::Phonemes: {
            const uint64_t oldPhonemes = song.notes[note].phonemes.size();
            song.notes[note].phonemes = maker.MakeNote().phonemes;
            const uint64_t newPhonemes = song.notes[note].phonemes.size();
            // The old rows go out and one row for each new phoneme comes in at the same place, so
            // every later row stays with its phoneme.
            song.differences.erase(song.differences.begin() + first, song.differences.begin() + first + oldPhonemes);
            song.differences.insert(song.differences.begin() + first, newPhonemes, 0.0);
            maker.ChangeRows(song, first, first + newPhonemes);
            break;
        }
        case Edit::Insert: {
            // At the start, in the middle or after the last note.
            const uint64_t at = maker.OneIn(3) ? 0 : maker.OneIn(2) ? notes : note;
            const uint64_t phoneme = at == notes ? song.differences.size() : FirstPhonemeOf(song, at);
            song.notes.insert(song.notes.begin() + at, maker.MakeNote());
            const uint64_t added = song.notes[at].phonemes.size();
            song.differences.insert(song.differences.begin() + phoneme, added, 0.0);
            for (uint64_t i = phoneme; i < phoneme + added; ++i) song.differences[i] = maker.Difference();
            maker.ChangeRows(song, phoneme >= reach ? phoneme - reach : 0, phoneme + added + reach);
            return song;
        }
        case Edit::Remove: {
            // A song keeps at least one note, because the next edit may index a note without
            // asking whether there is one.
            if (notes == 1) return song;
            const uint64_t removed = song.notes[note].phonemes.size();
            song.notes.erase(song.notes.begin() + note);
            song.differences.erase(song.differences.begin() + first, song.differences.begin() + first + removed);
            maker.ChangeRows(song, first >= reach ? first - reach : 0, first + reach);
            return song;
        }
        // The history holds the current song as well, so an undo may change nothing.
        case Edit::Undo: return history[maker.Below(history.size())];
        case Edit::OtherSong: return maker.MakeSong();
        case Edit::Nothing:
        case Edit::Count: return song;
    }
    // Counted after the edit, so that a note with more or fewer phonemes than before is covered
    // whole. With first at 3, two phonemes now and a reach of 2, rows 1 to 6 may be drawn again.
    const uint64_t end = FirstPhonemeOf(song, note) + song.notes[note].phonemes.size();
    maker.ChangeRows(song, first >= reach ? first - reach : 0, end + reach);
    return song;
}

// What the label change tells: rows kept before `before` and from `from` on,
// any range that holds every row whose difference changed; nothing at the
// end when the size changed.
struct Kept {
    uint64_t before = 0;
    uint64_t from = kKeptNoneAtTheEnd;
};

// Finds the changed span, then picks a random range around it, since the aligner may be told of
// more than really changed. With rows 3 to 5 of 10 changed, before lies in 0 to 3 and from in 6 to
// 10.
Kept KeptRows(SongMaker& maker, const std::vector<double>& was, const std::vector<double>& is) {
    const uint64_t common = std::min(was.size(), is.size());
    uint64_t firstChanged = 0;
    while (firstChanged < common && was[firstChanged] == is[firstChanged]) ++firstChanged;
    Kept kept;
    kept.before = maker.Below(firstChanged + 1);
    // Rows line up from the end only between equal sizes; now and then the end is left untold
    // although it could be told.
    if (was.size() != is.size() || maker.OneIn(4)) return kept;
    uint64_t endChanged = is.size();
    while (endChanged > firstChanged && was[endChanged - 1] == is[endChanged - 1]) --endChanged;
    kept.from = std::max(kept.before, endChanged + maker.Below(is.size() - endChanged + 1));
    return kept;
}

struct Decision {
    Frames whole;
    Frames window;
    std::string error;
};

// The window is asked after the whole, of an aligner that has decided once already. A read fault
// has to arrive as an exception, because a false return fails the expectation; if the first call
// throws, the window stays empty.
Decision Decide(TimingAligner& aligner, uint64_t states, uint64_t windowFirst, uint64_t windowCount) {
    Decision decision;
    decision.error = ErrorOf([&] {
        EXPECT_TRUE(aligner.DecideTiming(0, states, decision.whole));
        EXPECT_TRUE(aligner.DecideTiming(windowFirst, windowCount, decision.window));
    });
    return decision;
}

struct EditRun {
    const char* what;
    bool keptUntilTold;
    uint32_t seed;
    uint64_t statesPerPhoneme;
    uint64_t minimumFrames;
    int edits;
};

// How one step of a run differs from a plain edit, drawn at random.
struct Step {
    Edit edit = Edit::Length;
    bool told = true;        // the label change was told
    bool toldTwice = false;  // told again with the next edit's range before the open
    bool releasedBetween = false;
    bool tuneBetween = false;  // every row changes between the change and the open
    // false skips the decision, so the next change is told before this one's rows were asked for.
    bool decided = true;
    bool readFails = false;
    bool readThrows = false;
};

}  // namespace kept_differences

// After each label change the aligner, told which rows the change left
// alone, decides exactly what a fresh aligner decides for the new song.
TEST(TimingAligner, KeptDifferencesDecideAsAFreshAlignerAfterEveryEdit) {
    using namespace kept_differences;
    const EditRun runs[] = {
        {"two states, two frames each", true, 1, 2, 2, 160},
        {"three states, skipped states allowed", true, 2, 3, 1, 160},
        {"one state, three frames", true, 3, 1, 3, 160},
        {"five states, long run", true, 4, 5, 5, 300},
        {"every release reads again", false, 5, 2, 2, 100},
    };
    const double rates[] = {0.0, 1.5, 3.0};
    for (const EditRun& run : runs) {
        SongMaker maker(run.seed);
        std::vector<Song> history{maker.MakeSong()};
        auto label = std::make_unique<TimingTestLabel>(history.back().Entries());
        LabelHolder holder;
        holder.SetLabel(label.get());
        FaultyRows rows(DifferenceRows(history.back().differences), &holder);
        TimingAligner aligner(&holder, run.statesPerPhoneme, run.minimumFrames, &rows);
        if (run.keptUntilTold) aligner.KeepDifferencesUntilTold();
        ASSERT_TRUE(aligner.Open()) << run.what;
        std::vector<uint64_t> ignored;
        ASSERT_TRUE(aligner.DecideTiming(0, label->GetSize() * run.statesPerPhoneme, ignored)) << run.what;
        double rate = 0.0;
        int compared = 0;
        for (int e = 0; e < run.edits; ++e) {
            Step step;
            step.edit = static_cast<Edit>(maker.Below(static_cast<uint64_t>(Edit::Count)));
            step.told = !maker.OneIn(8);
            step.toldTwice = maker.OneIn(10);
            step.releasedBetween = maker.OneIn(6);
            step.tuneBetween = maker.OneIn(12);
            step.decided = !maker.OneIn(6);
            step.readFails = maker.OneIn(20);
            // Never both at once: FaultyRows throws before it looks at failReads, so the failing
            // read would go untested.
            step.readThrows = !step.readFails && maker.OneIn(20);
            if (maker.OneIn(5)) rate = rates[maker.Below(3)];

            Song song = Edited(maker, history, step.edit);
            Kept kept = KeptRows(maker, history.back().differences, song.differences);
            if (step.readFails || step.readThrows) {
                // Every row is then read, so that the source is asked.
                kept.before = 0;
                kept.from = kKeptNoneAtTheEnd;
            }
            // The source's owner tells each release of its rows, a change
            // of the label or not: a close and an open release them both.
            const int tells = 1 + static_cast<int>(maker.Below(2));
            if (step.toldTwice) {
                // Told of one change, then of the next before a read: what
                // either changed is read again.
                const Song between = Edited(maker, history, Edit::Length);
                // The song between never becomes a label. The second range is measured from it to
                // the final song, so a row that either step changed lies outside what at least one
                // of the two ranges keeps.
                const Kept first = KeptRows(maker, history.back().differences, between.differences);
                aligner.SourceRowsChanged(first.before, first.from);
                if (step.releasedBetween) aligner.ReleaseCache();
                const Kept second = KeptRows(maker, between.differences, song.differences);
                aligner.SourceRowsChanged(second.before, second.from);
            } else if (step.told) {
                // A repeat of the same range speaks of the same change and must not alter the
                // outcome.
                for (int t = 0; t < tells; ++t) aligner.SourceRowsChanged(kept.before, kept.from);
            } else {
                // A step drawn as not told still reports a change, with the widest range, which
                // keeps no row.
                aligner.SourceRowsChanged(0, kKeptNoneAtTheEnd);
            }
            aligner.Close();
            if (step.releasedBetween) aligner.ReleaseCache();
            if (step.tuneBetween) {
                // Every row is drawn anew after the ranges were told, so those ranges no longer
                // hold. ForgetDifferences has to drop the kept rows, or old values would be used.
                for (double& difference : song.differences) difference = maker.Difference();
                aligner.ForgetDifferences();
            }
            auto next = std::make_unique<TimingTestLabel>(song.Entries());
            // The holder gets the new label before the move below destroys the old one, so it is
            // never left pointing at a destroyed label.
            holder.SetLabel(next.get());
            label = std::move(next);
            rows.GetFrames() = DifferenceRows(song.differences);
            history.push_back(song);
            ASSERT_TRUE(aligner.SetMaxDurationRate(rate));
            ASSERT_TRUE(aligner.Open()) << run.what << " edit " << e;
            if (maker.OneIn(4)) aligner.ReleaseCache();
            if (!step.decided) continue;

            const uint64_t states = label->GetSize() * run.statesPerPhoneme;
            const uint64_t windowFirst = maker.Below(states);
            // At least one state and at most as many as are left, so the window never passes the
            // label's end.
            const uint64_t windowCount = 1 + maker.Below(states - windowFirst);
            rows.failReads = step.readFails;
            rows.throwFromReads = step.readThrows;
            const Decision got = Decide(aligner, states, windowFirst, windowCount);

            LabelHolder freshHolder;
            freshHolder.SetLabel(label.get());
            FaultyRows freshRows(DifferenceRows(song.differences), &freshHolder);
            // Both sources get the same fault, so both aligners must end in the same error or the
            // same frames.
            freshRows.failReads = step.readFails;
            freshRows.throwFromReads = step.readThrows;
            TimingAligner fresh(&freshHolder, run.statesPerPhoneme, run.minimumFrames, &freshRows);
            ASSERT_TRUE(fresh.SetMaxDurationRate(rate));
            ASSERT_TRUE(fresh.Open());
            const Decision expected = Decide(fresh, states, windowFirst, windowCount);
            rows.failReads = false;
            rows.throwFromReads = false;

            const std::string where = std::string(run.what) + " edit " + std::to_string(e) + " kind " +
                                      std::to_string(static_cast<int>(step.edit));
            EXPECT_EQ(expected.error, got.error) << where;
            EXPECT_EQ(expected.whole, got.whole) << where;
            EXPECT_EQ(expected.window, got.window) << where;
            ++compared;
        }
        // Five steps in six decide on average, about 133 of 160. Without this check a run that
        // skipped nearly all comparisons would still pass.
        EXPECT_GT(compared, run.edits / 2) << run.what;
    }
}

// Only the rows between what a change kept are read again, and a read that
// fails or throws leaves nothing kept for the next.
TEST(TimingAligner, ReadsOnlyTheRowsAChangeDidNotKeep) {
    using namespace kept_differences;
    struct Case {
        const char* what;
        bool keptUntilTold;
        bool told;
        uint64_t before;
        uint64_t from;
        uint64_t newSize;
        uint64_t rowsRead;
        // Every row from `before` on new, as when rows were added there but
        // told as a change that kept the label's size.
        bool shiftedAfterBefore = false;
    };
    // A grown or cut label can keep only its start: 12 rows with 5 kept read 7. A range that also
    // claims an end contradicts a change of size, so the last two cases expect every row to be
    // read, 12 and 9.
    const Case cases[] = {
        {"rows 3 to 6 changed", true, true, 3, 6, 10, 3},
        {"nothing changed", true, true, 4, 4, 10, 0},
        {"changed from row 7 to the end", true, true, 7, kKeptNoneAtTheEnd, 10, 3},
        {"changed before row 2", true, true, 0, 2, 10, 2},
        {"two rows added after row 5", true, true, 5, kKeptNoneAtTheEnd, 12, 7},
        {"two rows removed after row 5", true, true, 5, kKeptNoneAtTheEnd, 8, 3},
        {"kept past the end of a shorter label", true, true, 9, kKeptNoneAtTheEnd, 8, 0},
        {"nothing kept", true, true, 0, kKeptNoneAtTheEnd, 10, 10},
        {"released alone: every row kept", true, false, 0, kKeptNoneAtTheEnd, 10, 0},
        {"a label of another size untold", true, false, 0, kKeptNoneAtTheEnd, 11, 11},
        {"not kept until told: every release reads all", false, true, 3, 6, 10, 10},
        {"told rows 3 to 6 but two rows came at row 3", true, true, 3, 6, 12, 12, true},
        {"told rows 3 to 6 but row 3 went", true, true, 3, 6, 9, 9, true},
    };
    SongMaker maker(7);
    for (const Case& c : cases) {
        std::vector<double> differences(10);
        for (double& difference : differences) difference = maker.Difference();
        auto label = std::make_unique<TimingTestLabel>(std::vector<TimingTestLabel::Entry>(10, {"a", -1e10, 1, 2}));
        LabelHolder holder;
        holder.SetLabel(label.get());
        FaultyRows rows(DifferenceRows(differences), &holder);
        TimingAligner aligner(&holder, 2, 1, &rows);
        if (c.keptUntilTold) aligner.KeepDifferencesUntilTold();
        ASSERT_TRUE(aligner.Open()) << c.what;
        // This first use makes the aligner read, so that there are rows to keep. The result stops
        // at 0: 5 with a difference of -6.5 gives 0, not -1.5.
        EXPECT_DOUBLE_EQ(std::max(0.0, 5 + differences[3]), aligner.ApplyDifference(3, 5)) << c.what;
        if (c.told) aligner.SourceRowsChanged(c.before, c.from);
        aligner.Close();
        label = std::make_unique<TimingTestLabel>(std::vector<TimingTestLabel::Entry>(c.newSize, {"a", -1e10, 1, 2}));
        holder.SetLabel(label.get());
        differences.resize(c.newSize);
        // In the shifted cases the source changes from row 3 to its end although only rows 3 to 5
        // are told of, so an aligner that went by the range alone would give old values.
        const uint64_t changedTo = c.shiftedAfterBefore ? c.newSize : std::min(c.from, c.newSize);
        if (c.told)
            for (uint64_t i = std::min(c.before, c.newSize); i < changedTo; ++i) differences[i] = maker.Difference();
        rows.GetFrames() = DifferenceRows(differences);
        ASSERT_TRUE(aligner.Open()) << c.what;
        // Taken after the open, so the count covers the decision and the checks of every row
        // below; a row read twice would show as well.
        const uint64_t readBefore = rows.framesRead;
        std::vector<uint64_t> endFrames;
        ASSERT_TRUE(aligner.DecideTiming(0, 2, endFrames)) << c.what;
        for (uint64_t i = 0; i < c.newSize; ++i)
            EXPECT_DOUBLE_EQ(std::max(0.0, 5 + differences[i]), aligner.ApplyDifference(i, 5)) << c.what << " " << i;
        EXPECT_EQ(c.rowsRead, rows.framesRead - readBefore) << c.what;

        // A throwing read keeps nothing: every row is read the next time.
        aligner.SourceRowsChanged(0, 1);
        aligner.Close();
        ASSERT_TRUE(aligner.Open()) << c.what;
        rows.throwFromReads = true;
        EXPECT_EQ("FaultyRows::Read() Told to throw.", ErrorOf([&] { aligner.ApplyDifference(0, 5); })) << c.what;
        rows.throwFromReads = false;
        aligner.Close();
        ASSERT_TRUE(aligner.Open()) << c.what;
        const uint64_t readAfterThrow = rows.framesRead;
        EXPECT_DOUBLE_EQ(std::max(0.0, 5 + differences[0]), aligner.ApplyDifference(0, 5)) << c.what;
        // More than the one row told of: the throw must also have dropped rows 1 onwards, even
        // where the aligner keeps rows until told.
        EXPECT_EQ(c.newSize, rows.framesRead - readAfterThrow) << c.what;
    }
}
