// The stand-in engine's timing kept from one analysis to the next: after any run of note
// and phoneme changes it is, to the last bit, the timing made from the whole song. The
// note spans it follows tell truly what changed.
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/common/ScoreIds.h"
#include "app/document/Score.h"
#include "app/songtrack/tests/FollowedNoteSpans.h"
#include "app/songtrack/tests/StandInPhonemeTiming.h"

namespace cantelo {

namespace {

constexpr int kTimingQuarter = 480;
const char* const kTimingPhonemes[] = {"a", "k", "pau", "sil", "o", "r"};

juce::ValueTree TimedNote(int clock, int duration) {
    return NoteTrack::MakeEvent(clock, duration, "a", 60, 0, 0, false, false, false, 1, false);
}

struct PhonemeLists {
    std::vector<std::string> phonemes;
    std::vector<uint64_t> positions;
};

void AddPhonemes(juce::Random& random, size_t count, std::vector<std::string>& phonemes,
                 std::vector<uint64_t>& positions) {
    for (size_t k = 0; k < count; ++k) {
        phonemes.push_back(kTimingPhonemes[random.nextInt(6)]);
        positions.push_back(static_cast<uint64_t>(random.nextInt(4)));
    }
}

// Replaces a random span of the lists and tells where, as an analysis reading tells it.
PhonemeReadingChange ChangePhonemes(juce::Random& random, PhonemeLists& lists) {
    PhonemeReadingChange change;
    change.known = true;
    const size_t count = lists.phonemes.size();
    change.first = static_cast<size_t>(random.nextInt(static_cast<int>(count) + 1));
    change.before = std::min(count - change.first, static_cast<size_t>(random.nextInt(4)));
    change.after = static_cast<size_t>(random.nextInt(4));
    std::vector<std::string> phonemes;
    std::vector<uint64_t> positions;
    AddPhonemes(random, change.after, phonemes, positions);
    const auto at = static_cast<std::ptrdiff_t>(change.first);
    const auto end = static_cast<std::ptrdiff_t>(change.first + change.before);
    lists.phonemes.erase(lists.phonemes.begin() + at, lists.phonemes.begin() + end);
    lists.phonemes.insert(lists.phonemes.begin() + at, phonemes.begin(), phonemes.end());
    lists.positions.erase(lists.positions.begin() + at, lists.positions.begin() + end);
    lists.positions.insert(lists.positions.begin() + at, positions.begin(), positions.end());
    return change;
}

// A note moved, lengthened, put in, taken out or moved in the order, as edits and undo do.
void ChangeNotes(juce::Random& random, NoteTrack& notes) {
    const int count = notes.GetNumEvents();
    const int index = random.nextInt(std::max(count, 1));
    switch (random.nextInt(5)) {
        case 0:
            if (count > 0)
                notes.tree.getChild(index).setProperty(ScoreIds::Duration, kTimingQuarter / 4 * (1 + random.nextInt(8)),
                                                       nullptr);
            break;
        case 1:
            if (count > 0)
                notes.tree.getChild(index).setProperty(
                    ScoreIds::Clock, static_cast<int>(notes.tree.getChild(index)[ScoreIds::Clock]) + 60, nullptr);
            break;
        case 2:
            notes.tree.addChild(TimedNote(kTimingQuarter * random.nextInt(80), kTimingQuarter), index, nullptr);
            break;
        case 3:
            if (count > 0) notes.tree.removeChild(index, nullptr);
            break;
        default:
            if (count > 1) notes.tree.moveChild(index, random.nextInt(count), nullptr);
            break;
    }
}

struct TimingRun {
    const char* name;
    int notesPerStep;  // note changes before each make
    int unknownEvery;  // every so many makes the phoneme change is not told (0: always told)
    int steps;
};

class StandInTimingTest : public ::testing::TestWithParam<TimingRun> {};

TEST_P(StandInTimingTest, KeptTimingIsTheWholeTiming) {
    const TimingRun run = GetParam();
    Score score(nullptr, nullptr, nullptr);
    for (int n = 0; n < 40; ++n)
        ASSERT_TRUE(score.noteTrack.Add(TimedNote((n + n / 8) * kTimingQuarter, kTimingQuarter), nullptr));
    juce::Random random(9817);
    PhonemeLists lists;
    AddPhonemes(random, 90, lists.phonemes, lists.positions);

    StandInPhonemeTiming kept;
    StandInPhonemeTiming whole;
    whole.keeps = false;
    std::vector<double> last = kept.Make(lists.phonemes, lists.positions, &score);
    EXPECT_EQ(last, whole.Make(lists.phonemes, lists.positions, &score));
    // Where a make tells which span it wrote, everything around it is the last make's, to the bit.
    const auto sameBits = [](const double* a, const double* b, size_t count) {
        return count == 0 || std::memcmp(a, b, count * sizeof(double)) == 0;
    };
    int told = 0, wronglyTold = 0;
    for (int step = 0; step < run.steps; ++step) {
        for (int n = 0; n < run.notesPerStep; ++n) ChangeNotes(random, score.noteTrack);
        PhonemeReadingChange change = ChangePhonemes(random, lists);
        if (run.unknownEvery != 0 && step % run.unknownEvery == 0) change = {};
        const std::vector<double> made = kept.Make(lists.phonemes, lists.positions, &score, change);
        ASSERT_EQ(made, whole.Make(lists.phonemes, lists.positions, &score)) << "step " << step;
        const StandInPhonemeTiming::Splice& splice = kept.LastSplice();
        if (splice.known) {
            ++told;
            const size_t rest = last.size() - splice.first - splice.before;
            const bool fits =
                splice.first + splice.before <= last.size() && made.size() == splice.first + splice.after + rest;
            wronglyTold +=
                !fits || !sameBits(made.data(), last.data(), splice.first) ||
                !sameBits(made.data() + splice.first + splice.after, last.data() + splice.first + splice.before, rest);
        }
        last = made;
    }
    EXPECT_EQ(wronglyTold, 0);
    EXPECT_GT(told, run.steps / 2);
}

INSTANTIATE_TEST_SUITE_P(Edits, StandInTimingTest,
                         ::testing::Values(TimingRun{"PhonemesOnly", 0, 0, 400}, TimingRun{"NotesToo", 1, 0, 400},
                                           TimingRun{"ManyNotes", 3, 0, 300}, TimingRun{"SometimesUntold", 1, 4, 300}),
                         [](const ::testing::TestParamInfo<TimingRun>& info) { return std::string(info.param.name); });

// The followed spans are the track's, and the change each read reports holds every span
// outside it as it stood: after a few changes of any kind between reads, and after runs of
// notes taken out at one place and put in again there, as a range moved takes them out and
// puts them back, with changes before and after.
TEST(FollowedNoteSpansTest, ReportedChangeLeavesTheRestAlike) {
    struct Case {
        const char* what;
        int changesPerRead;
        int runLength;  // notes taken out and put in again at one place between reads (0: none)
    } cases[] = {{"a few changes", 3, 0}, {"runs taken out and put back", 1, 10}, {"long runs", 0, 45}};
    for (const Case& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        for (int n = 0; n < 40; ++n)
            ASSERT_TRUE(score.noteTrack.Add(TimedNote((n + n / 8) * kTimingQuarter, kTimingQuarter), nullptr));
        juce::Random random(9817);
        FollowedNoteSpans followed;
        std::vector<std::pair<int, int>> last = followed.Read(score.noteTrack);
        SCOPED_TRACE(c.what);
        for (int step = 0; step < 300; ++step) {
            for (int n = 0; n < c.changesPerRead; ++n) ChangeNotes(random, score.noteTrack);
            if (c.runLength > 0) {
                NoteTrack& notes = score.noteTrack;
                const int at = random.nextInt(notes.GetNumEvents() + 1);
                const int out = std::min(c.runLength, notes.GetNumEvents() - at);
                for (int n = 0; n < out; ++n) notes.tree.removeChild(at, nullptr);
                const int in = random.nextInt(c.runLength + 1);
                for (int n = 0; n < in; ++n)
                    notes.tree.addChild(TimedNote(kTimingQuarter * random.nextInt(80), kTimingQuarter), at + n,
                                        nullptr);
                if (random.nextInt(3) == 0) ChangeNotes(random, notes);
            }
            const std::vector<std::pair<int, int>> now = followed.Read(score.noteTrack);
            std::vector<std::pair<int, int>> direct;
            for (int n = 0; n < score.noteTrack.GetNumEvents(); ++n)
                direct.emplace_back(static_cast<int>(score.noteTrack.tree.getChild(n)[ScoreIds::Clock]),
                                    static_cast<int>(score.noteTrack.tree.getChild(n)[ScoreIds::Duration]));
            ASSERT_EQ(now, direct) << step;
            const FollowedNoteSpans::Change& c = followed.LastChange();
            ASSERT_LE(c.first + c.before, last.size()) << step;
            ASSERT_EQ(c.first + c.after + (last.size() - c.first - c.before), now.size()) << step;
            for (size_t i = 0; i < c.first; ++i) ASSERT_EQ(last[i], now[i]) << step;
            for (size_t i = 0; i < last.size() - c.first - c.before; ++i)
                ASSERT_EQ(last[last.size() - 1 - i], now[now.size() - 1 - i]) << step << " end " << i;
            last = now;
        }
    }
}

}  // namespace

}  // namespace cantelo
