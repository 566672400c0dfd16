#include "engine/timing/MinimumTimings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/timing/tests/Undecided.h"

using namespace nwsinger2;
using nwsinger2::testing::kNone;

namespace {

// The rule state by state: a state that must keep a frame moves the lowest
// frame on by one, a phoneme that may skip states by one for all of them
// unless a known end frame within it already moved it; a known end frame is
// raised to the lowest frame or sets it.
std::vector<uint64_t> RaisedStateByState(const MinimumTimingRules& rules, std::vector<uint64_t> endFrames) {
    const uint64_t n = rules.statesPerPhoneme;
    uint64_t lowest = 0;
    for (uint64_t p = 0; p < rules.phonemes; ++p) {
        const bool skipping = rules.allowSkippingState || p < rules.roomlessPhonemes ||
                              (p == 0 && rules.firstIsShortSilence) ||
                              (p + 1 == rules.phonemes && rules.lastIsShortSilence);
        const uint64_t atStart = lowest;
        for (uint64_t s = 0; s < n && p * n + s < endFrames.size(); ++s) {
            if (!skipping || (s + 1 == n && lowest == atStart)) ++lowest;
            uint64_t& frame = endFrames[p * n + s];
            if (frame == kNone) continue;
            frame = std::max(frame, lowest);
            lowest = frame;
        }
    }
    return endFrames;
}

// Known end frames from firstFrame on, spread at random (long runs without
// any, tight pairs, some that run backwards), or none.
std::vector<uint64_t> RandomKnownFrames(std::mt19937& random, uint64_t states, uint64_t firstFrame) {
    std::vector<uint64_t> frames(states, kNone);
    const uint64_t chance = random() % 4 == 0 ? 0 : 1 + random() % 40;
    uint64_t frame = random() % 3;
    for (uint64_t& known : frames) {
        frame += random() % 4;
        if (chance == 0 || random() % 100 >= chance) continue;
        known = firstFrame + (random() % 6 == 0 ? random() % (frame + 1) : frame);
    }
    return frames;
}

}  // namespace

TEST(MinimumTimings, KnownEndFramesMoveExactlyAsFarAsTheStatesOrPhonemesBeforeThemNeed) {
    struct Case {
        const char* what;
        uint64_t statesPerPhoneme;
        uint64_t phonemes;
        bool allowSkippingState;
        uint64_t roomlessPhonemes;
        bool firstIsShortSilence;
        bool lastIsShortSilence;
        uint64_t missingStates;  // end frames left off the list's end
        uint64_t firstFrame = 0;
    };
    const Case cases[] = {
        {"every state keeps a frame", 5, 40, false, 0, false, false, 0},
        {"one state per phoneme", 1, 60, false, 0, false, false, 0},
        {"every phoneme keeps a frame", 3, 40, true, 0, false, false, 0},
        {"the phonemes before a note at time 0 keep a frame each", 4, 40, false, 3, false, false, 0},
        {"every phoneme is before a note at time 0", 4, 6, false, 6, false, false, 0},
        {"a short silence opens the song", 5, 30, false, 0, true, false, 0},
        {"a short silence closes the song", 5, 30, false, 0, false, true, 0},
        {"a song of one short silence", 5, 1, false, 0, true, true, 0},
        {"a song of two phonemes, both short silences", 3, 2, false, 1, true, true, 0},
        {"all of these at once", 3, 50, true, 2, true, true, 0},
        {"the list ends within a phoneme", 5, 30, false, 2, true, true, 3},
        {"the list ends a phoneme early", 4, 30, true, 0, false, true, 4},
        {"frames that run past the largest one", 5, 40, false, 2, true, true, 0, kNone - 150},
        {"frames that run past the largest one, phonemes keeping a frame", 3, 40, true, 0, false, true, 0, kNone - 60},
    };
    std::mt19937 random(20261221);
    for (const Case& c : cases) {
        MinimumTimingRules rules;
        rules.statesPerPhoneme = c.statesPerPhoneme;
        rules.phonemes = c.phonemes;
        rules.allowSkippingState = c.allowSkippingState;
        rules.roomlessPhonemes = c.roomlessPhonemes;
        rules.firstIsShortSilence = c.firstIsShortSilence;
        rules.lastIsShortSilence = c.lastIsShortSilence;
        for (int trial = 0; trial < 300; ++trial) {
            const std::vector<uint64_t> known =
                RandomKnownFrames(random, c.statesPerPhoneme * c.phonemes - c.missingStates, c.firstFrame);
            std::vector<uint64_t> raised = known;
            EnforceMinimumTimings(rules, raised);
            ASSERT_EQ(RaisedStateByState(rules, known), raised) << c.what << ", trial " << trial;
        }
    }
}
