/*
 * Runs the whole timing chain over random songs and checks properties that must hold for any of
 * them, instead of fixed results. RandomSong draws the statistics and pins, Decide builds a fresh
 * chain and reads all end frames through it in chunks, and ReachablePins works out independently
 * where each pin must land. Each song is decided twice, once in shuffled chunks and once in a
 * single read, and the two must agree. The generators have fixed seeds, so a failing trial can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/DurationDecider.h"
#include "engine/timing/NotSpecifiedTimingDecider.h"
#include "engine/timing/TimingDecider.h"
#include "engine/timing/TimingOverwriter.h"
#include "engine/timing/tests/TimingTestLabel.h"
#include "engine/timing/tests/Undecided.h"

using namespace nwsinger2;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PhonemeNameOfTestLabel;
using nwsinger2::testing::TimingTestLabel;
using nwsinger2::testing::kNone;

namespace {

// One random case, passed to Decide as it is. The pins lie flat, phoneme after phoneme: state s of
// phoneme p is at p * states + s, the same layout as the end frames Decide returns.
struct PropertySong {
    uint64_t states;
    uint64_t phonemes;
    // One row per phoneme and 2 * states columns: the first value of each state, then the second
    // value of each state.
    Matrix<double> stateStatistics;
    Matrix<double> phonemeStatistics;  // no rows: no phoneme source
    int32_t extensionType;
    std::vector<uint64_t> pins;  // one per state, kNone where the user set none
    bool allowSkipping = false;
    bool shortenedSilence = false;
    bool silenceAtEnds = false;
};

// A song of random statistics with pins that are either a timing the user
// could have made (increasing, room for every state) or anything at all.
PropertySong RandomSong(std::mt19937& random, bool arbitraryPins) {
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    auto integer = [&](uint64_t low, uint64_t high) {
        return std::uniform_int_distribution<uint64_t>(low, high)(random);
    };
    // Every draw comes from the one generator passed in, so adding, removing or reordering a draw
    // changes all later songs of that seed.
    PropertySong song;
    song.states = integer(1, 5);
    song.phonemes = integer(1, 25);
    song.stateStatistics.Resize(song.phonemes, 2 * song.states);
    for (uint64_t p = 0; p < song.phonemes; ++p) {
        for (uint64_t s = 0; s < song.states; ++s) {
            song.stateStatistics(p, s) = uniform(0.2, 15);
            song.stateStatistics(p, song.states + s) = uniform(0.01, 8);
        }
    }
    const bool phonemeSource = integer(0, 1) == 1;
    // Type 2 is drawn only when there is a phoneme source. Decide expects SetExtensionType to
    // accept whatever is drawn here.
    song.extensionType = phonemeSource ? static_cast<int32_t>(integer(0, 2)) : static_cast<int32_t>(integer(0, 1));
    if (phonemeSource) {
        song.phonemeStatistics.Resize(song.phonemes, 2);
        for (uint64_t p = 0; p < song.phonemes; ++p) {
            song.phonemeStatistics(p, 0) = uniform(1, 40);
            song.phonemeStatistics(p, 1) = uniform(0.1, 20);
        }
    }
    const double pinChance = uniform(0, 0.5);
    uint64_t frame = 0;
    song.pins.assign(song.phonemes * song.states, kNone);
    for (uint64_t& pin : song.pins) {
        // The frame moves on for every state, pinned or not, which leaves each state at least one
        // frame. Steps of 4, 1 and 7 give 4, 5 and 12; if only the first and last are pinned, 8
        // frames remain for the two states after the first pin.
        frame += integer(1, 12);
        if (uniform(0, 1) < pinChance) pin = arbitraryPins ? integer(0, 200) : frame;
    }
    return song;
}

// The end frames a pin must end up at: never earlier than one frame per
// state after the pin before it.
std::vector<uint64_t> ReachablePins(const std::vector<uint64_t>& pins) {
    std::vector<uint64_t> reachable(pins.size(), kNone);
    // The earliest frame the current state can end at. For pins {kNone, 5, 3, kNone, 6} it runs 1,
    // 5, 6, 7, 8, so the result is {kNone, 5, 6, kNone, 8}: the 3 and the 6 come too early and are
    // pushed back. A pin of 0 on the first state becomes 1 in the same way.
    uint64_t lowest = 0;
    for (size_t i = 0; i < pins.size(); ++i) {
        ++lowest;
        if (pins[i] == kNone) continue;
        lowest = std::max(lowest, pins[i]);
        reachable[i] = lowest;
    }
    return reachable;
}

// The decided end frame of every state, read in chunks of random size and order.
std::vector<uint64_t> Decide(const PropertySong& song, std::mt19937* shuffle) {
    // The objects below point to one another, so each is declared after those it uses and all of
    // them live until the reads are done.
    std::vector<TimingTestLabel::Entry> entries(song.phonemes, TimingTestLabel::Entry{"a"});
    if (song.silenceAtEnds) entries.front().name = entries.back().name = "sil";
    TimingTestLabel label(entries);
    LabelHolder holder;
    holder.SetLabel(&label);
    GlobalInterpolationRatio ratio;
    ratio.SetRatios({1.0});
    MatrixParameterReader<double> states(song.stateStatistics, &holder);
    MatrixParameterReader<double> phonemes(song.phonemeStatistics, &holder);
    const bool phonemeSource = song.phonemeStatistics.GetRows() != 0;
    DurationDecider durations(&states, &ratio, song.states, song.allowSkipping, phonemeSource ? &phonemes : nullptr);
    EXPECT_TRUE(durations.SetExtensionType(song.extensionType));
    NotSpecifiedTimingDecider inner(&holder);
    TimingOverwriter overwriter(&holder, &inner);
    TimingDecider decider(&durations, song.states, song.allowSkipping, &overwriter);
    if (song.shortenedSilence) {
        durations.EnableShortenedSilence(PhonemeNameOfTestLabel());
        decider.EnableShortenedSilence(PhonemeNameOfTestLabel());
    }
    EXPECT_TRUE(decider.Open());
    overwriter.SetOverwriteList(song.pins);

    // The last chunk is not cut to the song's length, so a read may ask for rows past the end.
    // With 5 phonemes, a chunk of 3 starting at phoneme 4 must return 1 row.
    std::vector<std::pair<uint64_t, uint64_t>> chunks;
    for (uint64_t first = 0; first < song.phonemes;) {
        const uint64_t count =
            shuffle != nullptr ? std::uniform_int_distribution<uint64_t>(1, 4)(*shuffle) : song.phonemes;
        chunks.emplace_back(first, count);
        first += count;
    }
    if (shuffle != nullptr) std::shuffle(chunks.begin(), chunks.end(), *shuffle);

    // A row is the phoneme's begin frame followed by the end frame of each state.
    const uint64_t width = song.states + 1;
    // Filled with kNone so that a phoneme no read delivered stands out in the checks.
    std::vector<uint64_t> begins(song.phonemes, kNone);
    std::vector<uint64_t> ends(song.phonemes * song.states, kNone);
    for (const auto& [first, count] : chunks) {
        // The chunks may come in any order, so each one seeks to its own start instead of relying
        // on where the last read stopped.
        decider.Seek(static_cast<int32_t>(first), FROM_BEGIN);
        GeneratedParameters<uint64_t> rows(count, width);
        const uint64_t read = decider.Read(count, rows);
        EXPECT_EQ(std::min(count, song.phonemes - first), read);
        for (uint64_t r = 0; r < read; ++r) {
            const uint64_t* row = rows.GetVector(r);
            begins[first + r] = row[0];
            std::copy(row + 1, row + width, ends.begin() + (first + r) * song.states);
        }
    }
    // Checked once all chunks are in, because a phoneme and the one before it may come from
    // different reads. The first phoneme must begin at frame 0.
    for (uint64_t p = 0; p < song.phonemes; ++p) {
        EXPECT_EQ(p == 0 ? 0 : ends[p * song.states - 1], begins[p])
            << "phoneme " << p << " begins where the last ended";
    }
    return ends;
}

}  // namespace

// Neither state skipping nor shortened silence is on here, so every state must last at least one
// frame and every pin must land exactly where ReachablePins puts it. Odd trials use arbitrary
// pins, even ones pins that are already in order.
TEST(TimingDecider, EveryStateLastsAFrameAndEveryEditHolds) {
    std::mt19937 random(20261217);
    for (int trial = 0; trial < 300; ++trial) {
        const bool arbitraryPins = trial % 2 == 1;
        const PropertySong song = RandomSong(random, arbitraryPins);
        SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << song.phonemes << " phonemes of "
                                          << song.states << " states, type " << song.extensionType);
        const std::vector<uint64_t> ends = Decide(song, &random);
        const std::vector<uint64_t> reachable = ReachablePins(song.pins);

        uint64_t previous = 0;
        uint64_t lastPin = 0;
        uint64_t framesSincePin = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            ASSERT_NE(kNone, ends[i]) << "state " << i;
            ASSERT_GT(ends[i], previous) << "state " << i << " has a frame";
            // States without a pin add their length too, so with pins landing at 12 and 20 the
            // states after the first, up to and including the second, must share exactly 8 frames.
            framesSincePin += ends[i] - previous;
            previous = ends[i];
            if (reachable[i] == kNone) continue;
            ASSERT_EQ(reachable[i], ends[i]) << "the edit of state " << i;
            EXPECT_EQ(reachable[i] - lastPin, framesSincePin) << "the frames up to state " << i << " fill the span";
            lastPin = reachable[i];
            framesSincePin = 0;
        }
        // The second run builds a new chain and reads the song at once, so nothing kept from the
        // shuffled reads can help it to agree.
        EXPECT_EQ(ends, Decide(song, nullptr)) << "the order of reading changes nothing";
    }
}

// With skipping or shortened silences a state may last no frame, so end frames only have to keep
// from falling, and where the pins land is not checked.
TEST(TimingDecider, SkippedStatesAndShortSilencesNeverRunTimeBackwards) {
    std::mt19937 random(1217);
    for (int trial = 0; trial < 300; ++trial) {
        PropertySong song = RandomSong(random, trial % 2 == 1);
        // The different divisors mix the options in a pattern that repeats every 60 trials.
        // Silences are left unshortened when trial % 4 is 3, which is always an odd trial, so
        // those songs have arbitrary pins.
        song.allowSkipping = trial % 3 == 0;
        song.shortenedSilence = trial % 4 != 3;
        song.silenceAtEnds = trial % 5 != 4;
        SCOPED_TRACE(::testing::Message()
                     << "trial " << trial << ", " << song.phonemes << " phonemes of " << song.states
                     << " states, skipping " << song.allowSkipping << ", short silences " << song.shortenedSilence);
        const std::vector<uint64_t> ends = Decide(song, &random);
        const uint64_t latest = 10000;  // far beyond any pin or model length here
        uint64_t previous = 0;
        for (size_t i = 0; i < ends.size(); ++i) {
            ASSERT_NE(kNone, ends[i]) << "state " << i;
            ASSERT_GE(ends[i], previous) << "state " << i;
            // A length that went below zero would wrap to a huge unsigned number and still pass
            // the check for rising frames; this bound catches it.
            ASSERT_LT(ends[i], latest) << "state " << i;
            previous = ends[i];
        }
        // Equal end frames are allowed, so a song in which every state ended at 0 would pass the
        // loop; the song as a whole must last at least one frame.
        EXPECT_GT(ends.back(), 0u);
        EXPECT_EQ(ends, Decide(song, nullptr)) << "the order of reading changes nothing";
    }
}
