/*
 * Checks that timing look-ups shared between threads give the answers a single thread gets. Each
 * test first records the answer for every frame on one thread, then lets several threads ask a
 * second instance and counts the differences in atomics, which are checked after the threads are
 * joined. The first test mixes random look-ups with state durations; the second reads frame after
 * frame while the main thread keeps releasing the cache.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/timing/ExclusiveTimingManager.h"
#include "engine/timing/TimingGenerator.h"
#include "engine/timing/tests/TimingChainFixture.h"
#include "engine/timing/tests/TimingTestLabel.h"

using namespace nwsinger2;
using nwsinger2::testing::MakeMatrix;
using nwsinger2::testing::MatrixParameterReader;
using nwsinger2::testing::PlainLabel;
using nwsinger2::testing::TimingChainFixture;

namespace {

// The fields of a TimingInfo that are compared. All six must match, so a record mixed from two
// others counts as wrong.
struct Answer {
    uint16_t phoneme;
    uint8_t state;
    uint32_t inPhoneme;
    uint32_t inState;
    uint32_t phonemeLength;
    uint32_t stateLength;
    bool operator==(const Answer& other) const {
        return phoneme == other.phoneme && state == other.state && inPhoneme == other.inPhoneme &&
               inState == other.inState && phonemeLength == other.phonemeLength && stateLength == other.stateLength;
    }
};

Answer AnswerOf(const ITimingInfoGetter::TimingInfo& info) {
    return {info.phonemeIndex, info.stateIndex,    info.frameInPhoneme,
            info.frameInState, info.phonemeLength, info.stateLength};
}

// Three states per phoneme, with means that cycle at different lengths, so neighbours differ and
// the pattern repeats only after 60 phonemes. Phoneme 7, for example, gets 4, 3 and 3.
std::vector<std::vector<double>> SongMeans(uint64_t phonemes) {
    std::vector<std::vector<double>> means;
    for (uint64_t p = 0; p < phonemes; ++p) means.push_back({1.0 + p % 4, 2.0 + p % 3, 1.0 + p % 5});
    return means;
}

TEST(ExclusiveTimingManagerThreads, RandomLookupsFromEightThreadsMatchOneThread) {
    constexpr uint64_t kPhonemes = 200;
    const auto means = SongMeans(kPhonemes);

    TimingChainFixture referenceChain(PlainLabel(kPhonemes), means);
    auto reference = referenceChain.Make(3);
    ASSERT_EQ(0, reference->Construct(TimingChainSettings(), false).GetCode());
    ASSERT_TRUE(reference->Open());
    std::vector<uint64_t> endFrames;
    ASSERT_TRUE(reference->GetTimingParameters(endFrames));
    // Twenty frames past the song's end are included, so look-ups beyond the last state must agree
    // as well.
    const uint64_t frames = endFrames.back() + 20;
    std::vector<Answer> expected;
    for (uint64_t frame = 0; frame < frames; ++frame) expected.push_back(AnswerOf(reference->GetTimingInfo(frame)));

    // Each round builds and opens a new chain, so the threads meet one that has not answered
    // anything yet.
    for (int round = 0; round < 3; ++round) {
        TimingChainFixture chain(PlainLabel(kPhonemes), means);
        auto locked = chain.Make(3);
        TimingChainSettings settings;
        settings.numThreads = 8;
        ASSERT_EQ(0, locked->Construct(settings, false).GetCode());
        ASSERT_TRUE(locked->Open());

        std::atomic<int> mismatches{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                // The seeds run from 0 to 23 over the three rounds, so no two threads draw the
                // same sequence and each can be repeated.
                std::mt19937 random(static_cast<uint32_t>(round * 8 + t));
                std::uniform_int_distribution<uint64_t> pick(0, frames - 1);
                for (int i = 0; i < 3000; ++i) {
                    const uint64_t frame = pick(random);
                    if (!(AnswerOf(locked->GetTimingInfo(frame)) == expected[frame])) ++mismatches;
                    // Now and then a duration is asked for between the frame look-ups, so that the
                    // two kinds of request overlap across threads.
                    if (i % 16 == 0) {
                        // The frame number only serves as a source of variety here; the phoneme
                        // and state need not be the ones at that frame. Phoneme 2, state 1 is
                        // entry 7, and its length is endFrames[7] - endFrames[6]. The very first
                        // state begins at 0.
                        const uint64_t phoneme = frame % kPhonemes;
                        const uint64_t state = frame % 3;
                        const uint64_t end = endFrames[phoneme * 3 + state];
                        const uint64_t begin = phoneme * 3 + state == 0 ? 0 : endFrames[phoneme * 3 + state - 1];
                        if (locked->GetPdfDuration(phoneme, state) != end - begin) ++mismatches;
                    }
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(0, mismatches.load()) << "round " << round;
    }
}

// Workers reading the song frame after frame while the cache is released
// again and again. The timing itself never changes, so every record is the
// one a single thread gets, whether it came from the locked records or from
// what the reading thread kept of them; only a look-up that a release cut
// short may come back empty. Once the releases stop, every frame is answered.
TEST(ExclusiveTimingManagerThreads, FramesReadWhileTheCacheIsReleasedAreNeverStaleOrTorn) {
    constexpr uint64_t kPhonemes = 300;
    constexpr uint64_t kStates = 3;
    std::vector<std::vector<uint64_t>> rows;
    uint64_t end = 0;
    for (uint64_t p = 0; p < kPhonemes; ++p) {
        std::vector<uint64_t> row{end};
        // Each state lasts 1 to 4 frames and end runs on across phonemes, so every row begins
        // where the last one ended: {0, 1, 3, 6}, then {6, 8, 11, 15}.
        for (uint64_t s = 0; s < kStates; ++s) row.push_back(end += 1 + (p + s) % 4);
        rows.push_back(row);
    }
    const uint64_t frames = end + 5;

    nwsinger2::testing::TimingTestLabel label = PlainLabel(kPhonemes);
    LabelHolder holder;
    holder.SetLabel(&label);
    MatrixParameterReader<uint64_t> source(MakeMatrix(rows), &holder);
    ExclusiveTimingManager reference(&source, kStates);
    ASSERT_TRUE(reference.Open());
    std::vector<Answer> expected;
    for (uint64_t frame = 0; frame < frames; ++frame) expected.push_back(AnswerOf(reference.GetTimingInfo(frame)));
    // Both managers read through the same source, so the reference is closed before the shared one
    // opens.
    reference.Close();

    ExclusiveTimingManager shared(&source, kStates);
    ASSERT_TRUE(shared.Open());
    // What a look-up cut short by a release looks like: a default record. During the sweeps an
    // answer must be either this or the expected one in full.
    const Answer cutShort = AnswerOf(ITimingInfoGetter::TimingInfo());
    std::atomic<int> wrong{0};
    std::atomic<int> missingAfterReleases{0};
    // One for each of the four workers; a worker takes one off when its six sweeps are done.
    std::atomic<int> sweepsLeft{4};
    std::atomic<bool> releasing{true};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each worker sweeps from somewhere else in the song.
            const uint64_t start = static_cast<uint64_t>(t) * frames / 4;
            for (int sweep = 0; sweep < 6; ++sweep) {
                for (uint64_t i = 0; i < frames; ++i) {
                    const uint64_t frame = (start + i) % frames;
                    const Answer answer = AnswerOf(shared.GetTimingInfo(frame));
                    if (!(answer == expected[frame]) && !(answer == cutShort)) ++wrong;
                }
            }
            // The worker reports its sweeps done and then waits. The main thread releases until
            // all four have reported, so the sweeps of even the slowest worker run against
            // releases.
            --sweepsLeft;
            while (releasing.load()) std::this_thread::yield();
            // No release can happen any more, so an empty answer now counts as a failure too.
            for (uint64_t i = 0; i < frames; ++i) {
                const uint64_t frame = (start + i) % frames;
                if (!(AnswerOf(shared.GetTimingInfo(frame)) == expected[frame])) ++missingAfterReleases;
            }
        });
    }
    int releases = 0;
    while (sweepsLeft.load() != 0) {
        shared.ReleaseCache();
        ++releases;
        std::this_thread::yield();
    }
    // Set only after the last ReleaseCache has returned, which is what lets the workers' final
    // pass insist on an answer for every frame.
    releasing = false;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0, missingAfterReleases.load());
    // Without a single release the sweeps would have shown nothing about them.
    EXPECT_LT(0, releases);
}

}  // namespace
