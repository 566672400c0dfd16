#include "engine/timing/KeptMinimumTimings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/timing/tests/Undecided.h"

// Minimum timings enforced edit after edit, taking from the last enforcement
// what did not change, give each list what a whole enforcement gives it.

using namespace nwsinger2;
using nwsinger2::testing::kNone;

namespace {

struct EditedList {
    MinimumTimingRules rules;
    std::vector<uint64_t> known;
};

// Known end frames spread at random at the given density (percent), a few
// running backwards, counting on from firstFrame.
std::vector<uint64_t> RandomKnownEndFrames(std::mt19937& random, uint64_t states, uint64_t density,
                                           uint64_t firstFrame) {
    std::vector<uint64_t> frames(states, kNone);
    uint64_t frame = firstFrame;
    for (uint64_t& known : frames) {
        frame += random() % 3;
        if (random() % 100 >= density) continue;
        known = random() % 8 == 0 ? frame - std::min<uint64_t>(frame, random() % 6) : frame;
    }
    return frames;
}

uint64_t LastKnownFrameBefore(const std::vector<uint64_t>& known, uint64_t at) {
    for (uint64_t e = std::min<uint64_t>(at, known.size()); e > 0; --e) {
        if (known[e - 1] != kNone) return known[e - 1];
    }
    return 0;
}

// A phoneme from 0 to last: the first phonemes and the last follow rules of
// their own, so each end is picked as often as all the phonemes between.
uint64_t AtEitherEndOrAnywhere(std::mt19937& random, uint64_t last) {
    switch (random() % 3) {
        case 0: return 0;
        case 1: return last;
        default: return random() % (last + 1);
    }
}

// One edit of the kinds a song's timing sees: a few end frames changed, one
// moved far later (its effect running on over many after it) or earlier (so
// the one before overtakes it), the rest of the song moved, phonemes inserted
// or removed (often at either end), nothing changed, an earlier song back
// (undo), the rules changed, the list cut short of the song's states.
void EditAtRandom(std::mt19937& random, const std::vector<EditedList>& history, uint64_t density, EditedList& song) {
    const uint64_t n = song.rules.statesPerPhoneme;
    std::vector<uint64_t>& known = song.known;
    const uint64_t size = known.size();
    const uint64_t at = size == 0 ? 0 : random() % size;
    switch (random() % 12) {
        case 0:
        case 1: {
            const uint64_t span = std::min<uint64_t>(1 + random() % 8, size - at);
            const std::vector<uint64_t> frames =
                RandomKnownEndFrames(random, span, density, LastKnownFrameBefore(known, at));
            std::copy(frames.begin(), frames.end(), known.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
        case 2:
            if (size > 0) known[at] = LastKnownFrameBefore(known, at) + 20 + random() % 300;
            break;
        case 3:
            if (size > 0)
                known[at] = LastKnownFrameBefore(known, at) -
                            std::min<uint64_t>(LastKnownFrameBefore(known, at), random() % 40);
            break;
        case 4: {
            const uint64_t shift = 1 + random() % 30;
            for (uint64_t e = at; e < size; ++e) {
                if (known[e] != kNone) known[e] += shift;
            }
            break;
        }
        case 5:
        case 6: {
            const uint64_t phonemes = 1 + random() % 4;
            const uint64_t p = AtEitherEndOrAnywhere(random, song.rules.phonemes);
            if (p * n > size) break;
            const std::vector<uint64_t> frames =
                RandomKnownEndFrames(random, phonemes * n, density, LastKnownFrameBefore(known, p * n));
            known.insert(known.begin() + static_cast<std::ptrdiff_t>(p * n), frames.begin(), frames.end());
            song.rules.phonemes += phonemes;
            break;
        }
        case 7: {
            const uint64_t phonemes = std::min<uint64_t>(1 + random() % 4, song.rules.phonemes);
            const uint64_t p = AtEitherEndOrAnywhere(random, song.rules.phonemes - phonemes);
            if ((p + phonemes) * n > size) break;
            known.erase(known.begin() + static_cast<std::ptrdiff_t>(p * n),
                        known.begin() + static_cast<std::ptrdiff_t>((p + phonemes) * n));
            song.rules.phonemes -= phonemes;
            break;
        }
        case 8: break;
        case 9:
            if (!history.empty()) song = history[random() % history.size()];
            break;
        case 10:
            if (random() % 2 == 0) {
                song.rules.roomlessPhonemes = random() % 3;
            } else {
                song.rules.lastIsShortSilence = !song.rules.lastIsShortSilence;
            }
            break;
        default:
            if (random() % 3 == 0 && size > 0) known.resize(size - 1 - random() % std::min<uint64_t>(size, n));
            break;
    }
}

}  // namespace

TEST(KeptMinimumTimings, RandomRunsOfEditsGiveWhatAWholeEnforcementGives) {
    struct Case {
        const char* what;
        MinimumTimingRules rules;
        uint64_t density;  // percent of states with a known end frame
        uint64_t firstFrame = 0;
    };
    const Case cases[] = {
        {"every state keeps a frame, known end frames sparse", {5, 200, false, 0, false, false}, 8},
        {"every state keeps a frame, known end frames dense", {3, 300, false, 0, false, false}, 60},
        {"one state per phoneme", {1, 400, false, 0, false, false}, 30},
        {"phonemes may skip states", {3, 300, true, 0, false, false}, 20},
        {"phonemes before a note at time 0", {4, 200, false, 3, false, false}, 25},
        {"short silences at both ends", {5, 150, false, 0, true, true}, 15},
        {"all of these at once", {3, 250, true, 2, true, true}, 30},
        {"every end frame known", {3, 200, false, 0, false, false}, 100},
        {"no end frame known", {4, 100, false, 0, false, false}, 0},
        {"a short song", {3, 3, false, 1, true, true}, 50},
        {"frames that run past the largest one", {5, 120, false, 2, true, true}, 20, kNone - 900},
    };
    std::mt19937 random(20261222);
    for (const Case& c : cases) {
        EditedList song;
        song.rules = c.rules;
        song.known = RandomKnownEndFrames(random, c.rules.statesPerPhoneme * c.rules.phonemes, c.density, c.firstFrame);
        std::vector<EditedList> history;
        KeptMinimumTimings kept;
        for (int edit = 0; edit < 400; ++edit) {
            if (edit > 0) EditAtRandom(random, history, c.density, song);
            history.push_back(song);
            std::vector<uint64_t> whole = song.known;
            EnforceMinimumTimings(song.rules, whole);
            std::vector<uint64_t> taken = song.known;
            kept.Enforce(song.rules, taken);
            if (whole != taken) {
                ADD_FAILURE() << c.what << ": edit " << edit << " differs from a whole enforcement";
                break;
            }
        }
    }
}

// The first phonemes of a song and its last follow rules of their own (no
// room before a note at time 0, a shortened silence), so a song grown or cut
// at either end must not take from the last enforcement a state or a raise
// that came of a phoneme now under another rule.
TEST(KeptMinimumTimings, SongsGrownOrCutAtEitherEnd) {
    struct Case {
        const char* what;
        uint64_t statesPerPhoneme;
        uint64_t roomlessPhonemes;
        bool firstIsShortSilence;
        bool lastIsShortSilence;
        std::vector<uint64_t> before;
        std::vector<uint64_t> after;
    };
    const Case cases[] = {
        {"a phoneme appended after a closing silence",
         2,
         0,
         false,
         true,
         {kNone, 5, kNone, 5},
         {kNone, 5, kNone, 5, kNone, kNone}},
        {"the phoneme after a closing silence removed",
         2,
         0,
         false,
         true,
         {kNone, 5, kNone, 5, kNone, kNone},
         {kNone, 5, kNone, 5}},
        {"two phonemes appended", 2, 0, false, true, {kNone, 5, kNone, 5}, {kNone, 5, kNone, 5, kNone, 9, 9, 9}},
        {"two phonemes removed", 2, 0, false, true, {kNone, 5, kNone, 5, kNone, 9, 9, 9}, {kNone, 5, kNone, 5}},
        {"a known frame appended", 2, 0, false, true, {kNone, 5, kNone, 5}, {kNone, 5, kNone, 5, kNone, 6}},
        {"two phonemes put before a roomless one", 2, 1, false, false, {17, 17, 8, 10}, {7, 7, 8, 9, 17, 17, 8, 10}},
        {"the first two roomless phonemes removed",
         2,
         2,
         false,
         false,
         {1, 3, 3, 5, 6, 7, 7, 8, 8, kNone},
         {6, 7, 7, 8, 8, kNone}},
        {"an opening silence removed", 3, 2, true, false, {1, 2, 2, kNone, 6, 7, 8, 5, 9}, {kNone, 6, 7, 8, 5, 9}},
    };
    for (const Case& c : cases) {
        MinimumTimingRules rules;
        rules.statesPerPhoneme = c.statesPerPhoneme;
        rules.roomlessPhonemes = c.roomlessPhonemes;
        rules.firstIsShortSilence = c.firstIsShortSilence;
        rules.lastIsShortSilence = c.lastIsShortSilence;
        KeptMinimumTimings kept;
        rules.phonemes = c.before.size() / c.statesPerPhoneme;
        std::vector<uint64_t> first = c.before;
        kept.Enforce(rules, first);
        rules.phonemes = c.after.size() / c.statesPerPhoneme;
        std::vector<uint64_t> whole = c.after;
        EnforceMinimumTimings(rules, whole);
        std::vector<uint64_t> taken = c.after;
        kept.Enforce(rules, taken);
        EXPECT_EQ(taken, whole) << c.what;
    }
}
