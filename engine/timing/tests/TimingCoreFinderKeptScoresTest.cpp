/*
 * Checks that a timing core finder which keeps scores between edits publishes the same end times
 * as one that starts with nothing kept. A seeded maker invents a song; each round changes its
 * entries, builds a new label, compares it with the old one and passes the result to the kept
 * finder before opening it again. A second finder, with its own holder and scores, is then opened
 * on the same label. Scores come from names alone, so both readers hold equal rows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/labels/SameLabel.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/LabelWithModifiedTime.h"
#include "engine/timing/TimingCoreFinder.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::TimingTestLabel;

namespace {

// A core finder told of each edit keeps the scores of the entries the edit
// leaves alone; edit after edit, what it publishes must be what a core finder
// opened afresh on the same label publishes.

using Entries = std::vector<TimingTestLabel::Entry>;

// A score that reads nothing but the entry's name, as the finder's contract
// asks of its source.
double ScoreOfName(const std::string& name) {
    double score = 0.0;
    // Each step scales what came before by 0.37 and adds the character's code modulo 7, in
    // eighths. In ASCII "a" is 97, so 97 % 7 = 6 gives 0.75 and a result of -0.25; "o" gives the
    // same, so ties between names occur.
    for (char c : name) score = score * 0.37 + static_cast<double>(c % 7) * 0.125;
    return score - 1.0;
}

Matrix<double> ScoresOf(const Entries& entries) {
    std::vector<std::vector<double>> rows;
    for (const TimingTestLabel::Entry& entry : entries) rows.push_back({ScoreOfName(entry.name), 0.0});
    return MakeMatrix(rows);
}

class EntryMaker {
public:
    explicit EntryMaker(uint32_t seed) : random_(seed) {}
    // Draws from 0 to n - 1; the test for 0 keeps n - 1 from wrapping to the largest uint64_t.
    uint64_t Below(uint64_t n) { return n == 0 ? 0 : std::uniform_int_distribution<uint64_t>(0, n - 1)(random_); }

    TimingTestLabel::Entry Entry() {
        static const char* const kNames[] = {"a", "k", "s", "o", "n", "sil", "i", "t"};
        const uint64_t kind = Below(10);
        double begin = -1.0;
        double end = -1.0;
        // The clock moves forward by 1 to 20 a call and is not reset between songs, so a replaced
        // entry can carry a later time than the entries after it.
        clock_ += 1.0 + static_cast<double>(Below(20));
        // Of ten kinds, three set a begin time from the clock, one a begin of 0, three an end time
        // and three neither, so one call never sets both.
        if (kind < 3) begin = clock_;
        if (kind == 3) begin = 0.0;
        if (kind >= 4 && kind < 7) end = clock_;
        return {kNames[Below(8)], -1e10, begin, end};
    }
    Entries Song(uint64_t size) {
        Entries entries;
        for (uint64_t i = 0; i < size; ++i) entries.push_back(Entry());
        return entries;
    }

private:
    std::mt19937 random_;
    double clock_ = 0.0;
};

enum class EntryChange { kRename, kRetime, kAdd, kRemove, kUndo, kOtherSong };

bool SameEndTimes(const ILabel* a, const ILabel* b) {
    const auto& x = dynamic_cast<const LabelWithModifiedTime&>(*a).GetEndTimes();
    const auto& y = dynamic_cast<const LabelWithModifiedTime&>(*b).GetEndTimes();
    // Comparing bytes tells 0.0 from -0.0 and lets equal NaN patterns match, which == would not.
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0);
}

}  // namespace

TEST(TimingCoreFinderKeptScores, EveryEditPublishesWhatAFreshFinderDoes) {
    struct Case {
        const char* what;
        uint64_t entries;
        std::vector<EntryChange> changes;
    };
    const std::vector<EntryChange> all = {EntryChange::kRename, EntryChange::kRetime, EntryChange::kAdd,
                                          EntryChange::kRemove, EntryChange::kUndo,   EntryChange::kOtherSong};
    const Case cases[] = {
        {"every kind of edit", 50, all},
        {"names changed in place", 50, {EntryChange::kRename}},
        {"entries added and removed", 50, {EntryChange::kAdd, EntryChange::kRemove}},
        {"undo and other songs", 20, {EntryChange::kUndo, EntryChange::kOtherSong, EntryChange::kRename}},
        {"a song of one entry", 1, {EntryChange::kRename, EntryChange::kAdd, EntryChange::kRemove}},
        {"a long song", 400, all},
    };
    constexpr int kEditsInARow = 40;
    uint32_t seed = 31;
    for (const Case& c : cases) {
        EntryMaker maker(++seed);
        Entries entries = maker.Song(c.entries);
        std::vector<Entries> history;
        auto label = std::make_unique<TimingTestLabel>(entries);
        LabelHolder holder;
        holder.SetLabel(label.get());
        MatrixParameterReader<double> scores(ScoresOf(entries), &holder);
        TimingCoreFinder kept(&scores);
        ASSERT_TRUE(kept.Open()) << c.what;
        for (int edit = 0; edit < kEditsInARow; ++edit) {
            // Stored before the change, so an undo can also pick the current entries and leave the
            // song as it is.
            history.push_back(entries);
            const EntryChange change = c.changes[maker.Below(c.changes.size())];
            const uint64_t size = entries.size();
            // One third each for the start, the end and anywhere from 0 to size. At size, renaming
            // and retiming touch nothing, adding appends and removing is skipped.
            const uint64_t at = maker.Below(3) == 0 ? 0 : (maker.Below(2) == 0 ? size : maker.Below(size + 1));
            const uint64_t count = 1 + maker.Below(3);
            switch (change) {
                case EntryChange::kRename:
                    for (uint64_t i = at; i < at + count && i < size; ++i)
                        entries[i] = {maker.Entry().name, -1e10, entries[i].begin, entries[i].end};
                    break;
                case EntryChange::kRetime:
                    // Two entries are drawn, the begin first because a braced list is evaluated in
                    // order, so an end time that is set lies after a begin time set with it.
                    for (uint64_t i = at; i < at + count && i < size; ++i)
                        entries[i] = {entries[i].name, -1e10, maker.Entry().begin, maker.Entry().end};
                    break;
                case EntryChange::kAdd: {
                    const Entries added = maker.Song(count);
                    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
                    break;
                }
                case EntryChange::kRemove:
                    // Keeps at least one entry in the song and the erased range inside it.
                    if (size > count && at + count <= size)
                        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at),
                                      entries.begin() + static_cast<std::ptrdiff_t>(at + count));
                    break;
                case EntryChange::kUndo: entries = history[maker.Below(history.size())]; break;
                case EntryChange::kOtherSong: entries = maker.Song(1 + maker.Below(2 * size + 1)); break;
            }
            auto next = std::make_unique<TimingTestLabel>(entries);
            // As the synthesizer does: told of the comparison, closed (or
            // not), then opened on the new label.
            const LabelComparison comparison = CompareLabels(*next, *label);
            // Needs the size of the old label, so it must run before label takes over the new one.
            kept.KeepScoresOutside(comparison.firstOtherContexts, comparison.sameContextsAtEnd, label->GetSize());
            if (maker.Below(3) != 0) kept.Close();
            // The holder is switched first, because the assignment below destroys the old label;
            // moving the pointer leaves the new label at the same address.
            holder.SetLabel(next.get());
            label = std::move(next);
            scores.GetFrames() = ScoresOf(entries);
            ASSERT_TRUE(kept.Open()) << c.what;

            LabelHolder freshHolder;
            freshHolder.SetLabel(label.get());
            MatrixParameterReader<double> freshScores(ScoresOf(entries), &freshHolder);
            TimingCoreFinder fresh(&freshScores);
            ASSERT_TRUE(fresh.Open()) << c.what;
            EXPECT_TRUE(SameEndTimes(fresh.GetLabel(), kept.GetLabel()))
                << c.what << ", edit " << edit << " of kind " << static_cast<int>(change) << " at " << at;
        }
    }
}
