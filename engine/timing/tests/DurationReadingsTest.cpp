#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <random>
#include <vector>

#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingDecider.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/CountingDurations.h"
#include "engine/timing/tests/TimingTestLabel.h"
#include "engine/timing/tests/Undecided.h"
#include "engine/timing/tests/UserTimedDecidingChain.h"

// Each whole-song reading says, for every earlier reading it is compared
// with, how many phonemes at each end read what they read then: exactly the
// count a phoneme-by-phoneme comparison gives, however many readings, failed
// readings and song-wide changes lie between them.

using namespace nwsinger2;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::CountingDurations;
using nwsinger2::testing::kNone;
using nwsinger2::testing::TimingTestLabel;

namespace {

constexpr uint64_t kReadingStates = 3;

// What one reading read: the song's entries and rows, and its speed.
struct ReadingSong {
    std::vector<TimingTestLabel::Entry> entries;
    std::vector<std::vector<double>> stateRows;
    std::vector<std::vector<double>> phonemeRows;
    // The end frame a note pins on each phoneme's last state, or kNone.
    std::vector<uint64_t> pins;
    double speed = 1.0;
};

std::vector<double> ReadingStateRow(std::mt19937& random) {
    std::vector<double> row;
    for (uint64_t m = 0; m < 2 * kReadingStates; ++m) row.push_back(1.0 + static_cast<double>(random() % 6));
    return row;
}

void InsertReadingPhoneme(ReadingSong& song, uint64_t at, std::mt19937& random) {
    TimingTestLabel::Entry entry{random() % 6 == 0 ? "sil" : "a"};
    if (random() % 4 == 0) entry.length = 2.0 + static_cast<double>(random() % 5);
    const auto offset = static_cast<std::ptrdiff_t>(at);
    song.entries.insert(song.entries.begin() + offset, entry);
    song.stateRows.insert(song.stateRows.begin() + offset, ReadingStateRow(random));
    song.phonemeRows.insert(song.phonemeRows.begin() + offset,
                            {1.0 + static_cast<double>(random() % 9), 0.5 + static_cast<double>(random() % 3)});
    song.pins.insert(song.pins.begin() + offset, kNone);
}

// An edit of one phoneme or two far apart, now and then at either end of
// the song, an insert or a delete, or the speed changed.
void EditReadingSong(ReadingSong& song, std::mt19937& random) {
    const uint64_t places = 1 + random() % 2;
    for (uint64_t k = 0; k < places; ++k) {
        const uint64_t size = song.entries.size();
        const uint64_t at = random() % 5 == 0 ? (random() % 2 == 0 ? 0 : size - 1) : random() % size;
        switch (random() % 6) {
            case 0: song.stateRows[at] = ReadingStateRow(random); break;
            case 1: song.phonemeRows[at][1] += 1.0; break;
            case 2: song.entries[at].length = song.entries[at].length < 0 ? 3.0 : LabelTime::kNoDuration; break;
            case 3: InsertReadingPhoneme(song, at, random); break;
            case 4:
                if (song.entries.size() > 10) {
                    const auto offset = static_cast<std::ptrdiff_t>(at);
                    song.entries.erase(song.entries.begin() + offset);
                    song.stateRows.erase(song.stateRows.begin() + offset);
                    song.phonemeRows.erase(song.phonemeRows.begin() + offset);
                    song.pins.erase(song.pins.begin() + offset);
                }
                break;
            default:
                if (random() % 3 == 0) song.speed = song.speed == 1.0 ? 1.5 : 1.0;
                break;
        }
    }
}

bool SameReadPhoneme(const ReadingSong& a, uint64_t p, const ReadingSong& b, uint64_t q) {
    const auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
    };
    return same(a.stateRows[p], b.stateRows[q]) && same(a.phonemeRows[p], b.phonemeRows[q]) &&
           same({a.entries[p].length}, {b.entries[q].length});
}

void CountReadAlike(const ReadingSong& now, const ReadingSong& last, uint64_t& atStart, uint64_t& atEnd) {
    atStart = 0;
    atEnd = 0;
    if (now.speed != last.speed) return;
    const uint64_t n = now.entries.size();
    const uint64_t l = last.entries.size();
    const uint64_t both = std::min(n, l);
    while (atStart < both && SameReadPhoneme(now, atStart, last, atStart)) ++atStart;
    while (atEnd < both && SameReadPhoneme(now, n - 1 - atEnd, last, l - 1 - atEnd)) ++atEnd;
}

struct ReadingChain {
    ReadingChain()
        : label({}),
          states(MakeMatrix(std::vector<std::vector<double>>{}), &holder),
          phonemes(MakeMatrix(std::vector<std::vector<double>>{}), &holder),
          durations(&states, &ratio, kReadingStates, false, &phonemes) {
        holder.SetLabel(&label);
        ratio.SetRatios({1.0});
    }

    // A failing reading has a state row too few.
    bool Read(const ReadingSong& song, bool failing, IDurationDecider::SongReading& reading) {
        label = TimingTestLabel(song.entries);
        std::vector<std::vector<double>> rows = song.stateRows;
        if (failing) rows.pop_back();
        states.GetFrames() = MakeMatrix(rows);
        phonemes.GetFrames() = MakeMatrix(song.phonemeRows);
        durations.SetSpeedRatio(song.speed);
        EXPECT_TRUE(durations.Open());
        const bool read = durations.ReadWholeSong(reading);
        durations.EndWholeSong();
        durations.Close();
        return read;
    }

    TimingTestLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio ratio;
    MatrixParameterReader<double> states;
    MatrixParameterReader<double> phonemes;
    DurationDecider durations;
};

}  // namespace

TEST(DurationReadings, EveryReadingCountsTheSameEndsOfEachEarlierOneAsAPhonemeByPhonemeComparisonDoes) {
    int compared = 0;
    int withMuchAlike = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        ReadingSong song;
        for (uint64_t p = 0; p < 150; ++p) InsertReadingPhoneme(song, p, random);
        ReadingChain chain;
        std::map<uint64_t, ReadingSong> readSongs;
        for (int step = 0; step < 60; ++step) {
            EditReadingSong(song, random);
            const bool failing = random() % 9 == 0;
            IDurationDecider::SongReading reading;
            ASSERT_EQ(!failing, chain.Read(song, failing, reading)) << "seed " << seed << " step " << step;
            if (failing) continue;
            ASSERT_NE(0u, reading.id);
            for (const IDurationDecider::SameEnds& same : reading.same) {
                if (same.reading == 0) continue;
                ASSERT_EQ(1u, readSongs.count(same.reading)) << "seed " << seed << " step " << step;
                uint64_t atStart = 0;
                uint64_t atEnd = 0;
                CountReadAlike(song, readSongs[same.reading], atStart, atEnd);
                EXPECT_EQ(atStart, same.atStart) << "seed " << seed << " step " << step << " against " << same.reading;
                EXPECT_EQ(atEnd, same.atEnd) << "seed " << seed << " step " << step << " against " << same.reading;
                ++compared;
                if (atStart + atEnd > song.entries.size() / 2) ++withMuchAlike;
            }
            readSongs[reading.id] = song;
        }
    }
    // Most comparisons find long runs alike: a wrong count would show.
    EXPECT_GT(compared, 500);
    EXPECT_GT(withMuchAlike, compared / 2);
}

namespace {

// A song as the timing decider reads it: its rows, and the end frames the
// notes (and now and then the user) pin.
struct PinnedSong {
    ReadingSong song;
    std::vector<uint64_t> known;
};

// Every fourth phoneme of the song as first made ends a note, 12 frames on
// from the last; the notes' end frames stay where they are as the song is
// edited around them.
void PinEveryFourthPhoneme(ReadingSong& song) {
    for (uint64_t p = 3; p + 1 < song.pins.size(); p += 4) song.pins[p] = (p + 1) * 3;
}

void PinNotes(PinnedSong& pinned) {
    pinned.known.assign(pinned.song.entries.size() * kReadingStates, kNone);
    for (uint64_t p = 0; p < pinned.song.pins.size(); ++p)
        pinned.known[p * kReadingStates + kReadingStates - 1] = pinned.song.pins[p];
}

struct DecidingChain : nwsinger2::testing::UserTimedDecidingChain {
    DecidingChain() : UserTimedDecidingChain(kReadingStates) {}

    // The end frames a timing read of the whole song gives, as the facade
    // reads them; false when the song could not be decided (a failing
    // reading has a state row too few).
    bool Decide(const PinnedSong& pinned, bool failing, std::vector<uint64_t>& endFrames) {
        label = TimingTestLabel(pinned.song.entries);
        std::vector<std::vector<double>> rows = pinned.song.stateRows;
        if (failing) rows.pop_back();
        states.GetFrames() = MakeMatrix(rows);
        phonemes.GetFrames() = MakeMatrix(pinned.song.phonemeRows);
        durations.SetSpeedRatio(pinned.song.speed);
        EXPECT_TRUE(decider.Open());
        overwriter.SetOverwriteList(pinned.known);
        bool decided = false;
        try {
            decided = decider.ReadEndFrames(endFrames);
        } catch (const std::exception&) {
            decided = false;
        }
        decider.Close();
        return decided;
    }
};

}  // namespace

// Read after read of a song edited in place (edits at its ends too), with
// the user's end frames given and let go, the speed changed and failed reads
// between, the decider that keeps what it decided gives every read what a
// fresh decider gives, and fits again only a small part of the song.
TEST(DurationReadings, SuccessiveTimingReadsOfAnEditedSongAreAFreshDecidersReads) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed + 100);
        PinnedSong pinned;
        for (uint64_t p = 0; p < 120; ++p) InsertReadingPhoneme(pinned.song, p, random);
        pinned.song.entries.front().name = "sil";
        pinned.song.entries.back().name = "sil";
        PinEveryFourthPhoneme(pinned.song);
        PinNotes(pinned);
        DecidingChain kept;
        int fits = 0;
        int freshFits = 0;
        std::vector<uint64_t> userFrames;
        for (int step = 0; step < 50; ++step) {
            EditReadingSong(pinned.song, random);
            PinNotes(pinned);
            // The user's end frames, once given, stay until let go.
            if (random() % 5 == 0) userFrames.clear();
            if (random() % 4 == 0) {
                const uint64_t state = random() % pinned.known.size();
                userFrames.assign(pinned.known.size(), kNone);
                userFrames[state] = 5 + random() % 300;
            }
            if (userFrames.size() == pinned.known.size()) {
                for (uint64_t s = 0; s < userFrames.size(); ++s)
                    if (userFrames[s] != kNone) pinned.known[s] = userFrames[s];
            } else {
                userFrames.clear();
            }
            const bool failing = random() % 10 == 0;
            std::vector<uint64_t> frames;
            const int before = kept.counting.decisions;
            const bool decided = kept.Decide(pinned, failing, frames);
            fits += kept.counting.decisions - before;
            DecidingChain fresh;
            std::vector<uint64_t> freshFrames;
            ASSERT_EQ(fresh.Decide(pinned, failing, freshFrames), decided) << "seed " << seed << " step " << step;
            freshFits += fresh.counting.decisions;
            if (!decided) continue;
            ASSERT_EQ(freshFrames, frames) << "seed " << seed << " step " << step;
        }
        // Failed reads and speed changes refit the whole song.
        EXPECT_LT(fits, freshFits * 2 / 3) << "seed " << seed << ": most gaps are kept";
    }
}
