#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/TaskManager.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/tests/LongExcitationInput.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

// Reads split over running workers, the first of them starting mid-song
// after reads of other lengths: each span starts from a state found ahead of
// it and has its first frames made again, once the span before has ended, by
// whichever of the two ended last. The samples are those of one pass.
TEST(ExcitationSpans, SpansStartingMidSongMeetTheirNeighboursAsOnePassWouldHaveThem) {
    TaskManager workers;
    ASSERT_TRUE(workers.Initialize(4));
    const struct {
        int type;
        double delayScale;
        std::vector<uint64_t> blocks;
        const char* what;
    } cases[] = {
        {1, 1.0, {400}, "one read of nearly the whole song"},
        {1, 1.0, {37, 150, 90}, "a split read beginning mid-song"},
        {1, 5.0, {61, 200}, "delays reaching several frames ahead"},
        {1, 40.0, {61, 200}, "delays lapping the ring, landing nearer"},
        {1, 1.0, {9, 17, 33, 65, 129}, "short reads and long ones"},
        {2, 1.0, {23, 180}, "fast mixed"},
    };
    for (const auto& c : cases) {
        LongExcitationInput input(c.delayScale);
        const std::vector<double> expected = input.Excite(c.type, true, 0, nullptr, {LongExcitationInput::kFrames});
        for (int round = 0; round < 3; ++round) {
            const std::vector<double> split = input.Excite(c.type, true, 0, &workers, c.blocks);
            ASSERT_EQ(split.size(), expected.size()) << c.what;
            EXPECT_EQ(std::memcmp(split.data(), expected.data(), expected.size() * sizeof(double)), 0)
                << c.what << ", round " << round;
        }
    }
}
