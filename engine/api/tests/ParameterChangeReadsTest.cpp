/*
 * Runs one singer per seed through eight steps, note edits taking turns with the step under test,
 * and reads the durations in two ways after each. A step alters the edit history, the timing or
 * the voice; SetSong then hands the newest song to the singer, and ChangeReader reads. The reader
 * rebuilds the whole read from its previous one plus the told change, so it must see each
 * successful change read, and Failed must follow one that fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWParameterChange.h"
#include "engine/api/NWSinger.h"
#include "engine/api/tests/EditedSongs.h"
#include "engine/api/tests/SingingFixtures.h"

// A singer's reads of the phoneme durations as changes hand out what whole
// reads give: edit after edit (phonemes added and taken away, edits undone),
// with the user's timing set and let go, a voice changed and a read failed.

using namespace nwsinger2;
using namespace nwsinger2::testing::edited;
using nwsinger2::testing::TinyVoice;
using nwsinger2::testing::singing::LoadedTinyVoice;

namespace {

enum class Step { kEdit, kUndo, kUserTiming, kOtherVoice, kFailedRead };

struct StepCase {
    const char* name;
    Step step;
};

const StepCase kSteps[] = {
    {"NoteEdited", Step::kEdit},
    {"LastEditUndone", Step::kUndo},
    {"UserTimingSetThenLetGo", Step::kUserTiming},
    {"VoiceChanged", Step::kOtherVoice},
    {"ReadFailed", Step::kFailedRead},
};

// Bits rather than ==, so that 0.0 and -0.0 count as different and a NaN equals its own copy.
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// The stretch two whole reads differ in, to the bit.
NWParameterChange ComparedWhole(const std::vector<double>& before, const std::vector<double>& after) {
    const size_t shorter = std::min(before.size(), after.size());
    size_t first = 0;
    while (first < shorter && SameBits(before[first], after[first])) ++first;
    // The matching tail may not reach into the matching head, or repeated values would be counted
    // twice. From {1, 2, 2, 3} to {1, 2, 3} the head takes 2 values, which leaves the tail at most
    // 3 - 2 = 1: the result is first 2, before 1, after 0. Equal reads give their size as first,
    // then two zeros.
    size_t last = 0;
    while (last < shorter - first && SameBits(before[before.size() - 1 - last], after[after.size() - 1 - last])) ++last;
    return {true, first, before.size() - first - last, after.size() - first - last};
}

class ChangeReader {
public:
    explicit ChangeReader(NWSinger& singer) : singer_(singer) {}

    // Reads as a change and whole, and checks the one against the other and
    // against the read before; returns whether the change was told.
    bool ReadAndCheck(const std::string& where) {
        // This whole read must not count as the singer's last change read: if it did, the change
        // read below would tell of no difference after an edit and miss the expected stretch.
        std::vector<double> whole;
        EXPECT_EQ(singer_.GetParameter(kEditedTimingKind, whole, kEditedOpenBound, kEditedOpenBound, true), 0) << where;
        std::vector<double> out{-1.0};
        NWParameterChange change;
        EXPECT_EQ(singer_.GetParameterChange(kEditedTimingKind, out, change), 0) << where;
        EXPECT_FALSE(whole.empty()) << where;
        if (!change.known) {
            EXPECT_EQ(out, whole) << where;
        } else {
            // A change makes sense only against an earlier good read; one told on the first read
            // or right after a failed one is caught here.
            EXPECT_TRUE(held_) << where;
            const NWParameterChange expected = ComparedWhole(last_, whole);
            EXPECT_EQ(change.first, expected.first) << where;
            EXPECT_EQ(change.before, expected.before) << where;
            EXPECT_EQ(change.after, expected.after) << where;
            EXPECT_EQ(out.size(), change.after) << where;
            std::vector<double> applied = last_;
            // Keeps the splice in range when a wrong change comes back, since the checks above
            // don't stop the test. first is tested before it is subtracted, as the unsigned
            // difference would wrap.
            if (change.first <= applied.size() && change.before <= applied.size() - change.first) {
                const auto at = applied.begin() + static_cast<std::ptrdiff_t>(change.first);
                applied.erase(at, at + static_cast<std::ptrdiff_t>(change.before));
                applied.insert(applied.begin() + static_cast<std::ptrdiff_t>(change.first), out.begin(), out.end());
            }
            EXPECT_EQ(applied, whole) << where;
        }
        last_ = whole;
        held_ = true;
        return change.known;
    }
    // Leaves last_ as it is and only withdraws it as a base: the next read has to come back whole,
    // and then sets a new base.
    void Failed() { held_ = false; }

private:
    NWSinger& singer_;
    std::vector<double> last_;
    bool held_ = false;
};

// Unsetting the durations also takes back what the user-timing step set, so the read that follows
// no longer holds it.
void SetSong(NWSinger& singer, EditedSongs& songs, const EditedSong& song) {
    NWAnalyzedScore analysed;
    songs.Analyse(song, analysed);
    EXPECT_EQ(singer.SetAnalyzedScore(analysed), 0);
    EXPECT_EQ(singer.UnsetParameter(kEditedTimingKind), 0);
}

}  // namespace

class ParameterChangeReads : public ::testing::TestWithParam<StepCase> {};

TEST_P(ParameterChangeReads, DurationsReadAsChangesAreWholeReadsStepAfterStep) {
    LoadedTinyVoice plain;
    LoadedTinyVoice skipping(TinyVoice::Vocoder::kNone, "singing-tiny-voice-skipping.bin",
                             {{"SKIPPING_PATTERNS", "*-pau+*,*-sil+*[2-4]"}});
    EditedSongs songs;
    int told = 0;
    const StepCase& one = GetParam();
    {
        for (const unsigned seed : {1u, 2u, 3u}) {
            std::mt19937 random(seed);
            NWSinger singer;
            ASSERT_EQ(singer.Initialize(&plain.Facade(), nullptr), 0);
            LoadedTinyVoice* voice = &plain;
            ChangeReader reader(singer);
            std::vector<EditedSong> history{FirstSong()};
            SetSong(singer, songs, history.back());
            EXPECT_FALSE(reader.ReadAndCheck("first read"));
            for (int stepAt = 0; stepAt < 8; ++stepAt) {
                // Every other step is the case's; those between are note edits.
                const Step step = stepAt % 2 == 1 ? one.step : Step::kEdit;
                const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(stepAt);
                bool toldExpected = true;
                switch (step) {
                    case Step::kEdit: {
                        const auto kind = static_cast<EditKind>(random() % 5);
                        history.push_back(Edited(history.back(), kind, random));
                        break;
                    }
                    case Step::kUndo:
                        // The first song stays, as history.back() is read after each step. With an
                        // edit before each undo the history's size goes 1, 2, 1, 2.
                        if (history.size() > 1) history.pop_back();
                        break;
                    case Step::kUserTiming: {
                        std::vector<double> given;
                        ASSERT_EQ(
                            singer.GetParameter(kEditedTimingKind, given, kEditedOpenBound, kEditedOpenBound, true), 0);
                        const size_t middle = given.size() / 2;
                        given[middle] = (given[middle] + given[middle + 1]) / 2;
                        ASSERT_EQ(singer.SetParameter(kEditedTimingKind, given), 0);
                        told += reader.ReadAndCheck(where + ", user timing") ? 1 : 0;
                        break;
                    }
                    case Step::kOtherVoice:
                        voice = voice == &plain ? &skipping : &plain;
                        ASSERT_EQ(singer.Initialize(&voice->Facade(), nullptr), 0);
                        // A change may but need not be told across a new voice; if told, the
                        // reader still checks it.
                        toldExpected = false;
                        break;
                    case Step::kFailedRead: {
                        ASSERT_EQ(singer.Finalize(), 0);
                        std::vector<double> out;
                        NWParameterChange change;
                        EXPECT_NE(singer.GetParameterChange(kEditedTimingKind, out, change), 0) << where;
                        EXPECT_FALSE(change.known) << where;
                        reader.Failed();
                        ASSERT_EQ(singer.Initialize(&voice->Facade(), nullptr), 0);
                        toldExpected = false;
                        break;
                    }
                }
                SetSong(singer, songs, history.back());
                const bool toldNow = reader.ReadAndCheck(where);
                if (toldExpected) EXPECT_TRUE(toldNow) << where;
                told += toldNow ? 1 : 0;
            }
        }
    }
    // Keeps the test from passing on whole reads alone. In the voice and failed-read cases the 4
    // plain edits of each of the 3 seeds must be told, giving at least 12.
    EXPECT_GT(told, 8);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ParameterChangeReads, ::testing::ValuesIn(kSteps),
                         [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });
