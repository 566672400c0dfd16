/*
 * Checks the record that holds a singer's settings: global numbers, emotion weights, curves chosen
 * by a type number, and a score. Setters and getters return 0 on success, and curve types the
 * record doesn't keep give 5. Much of the testing is about ownership, since setting a score or
 * copying a record must replace the old content completely and leave the two sides independent.
 * The helpers turn scores and curves into plain vectors that can be compared directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/NWScore.h"
#include "engine/api/tests/RecordingNWScore.h"
#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/NWSingerData.h"

using namespace nwsynthesisdata;
using nwsinger2::NWScore;
using nwsinger2::testing::RecordingNWScore;

namespace {

// Replays the score into a recorder and returns the calls as text, so two scores can be compared
// as lists of strings.
std::vector<std::string> CallsOf(const NWScore& score) {
    RecordingNWScore target;
    EXPECT_EQ(score.CopyTo(target), 0);
    return target.calls;
}

// Type 11 is missing on purpose: it is refused, although 12, the husky curve, is kept.
const uint64_t kKeptTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12};

// Pairs a setter with its getter through member pointers, so one loop can test all the globals and
// name the one that fails.
struct Global {
    const char* name;
    uint64_t (NWSingerData::*set)(double);
    double (NWSingerData::*get)() const;
};

const Global kGlobals[] = {
    {"Alpha", &NWSingerData::SetAlpha, &NWSingerData::GetAlpha},
    {"VibAmp", &NWSingerData::SetVibratoAmplitude, &NWSingerData::GetVibratoAmplitude},
    {"VibFrq", &NWSingerData::SetVibratoFrequency, &NWSingerData::GetVibratoFrequency},
    {"Husky", &NWSingerData::SetHusky, &NWSingerData::GetHusky},
    {"Tune", &NWSingerData::SetTune, &NWSingerData::GetTune},
    {"PitchShift", &NWSingerData::SetPitchShift, &NWSingerData::GetPitchShift},
};

// The vector starts with a dummy value, so an empty result proves that GetParameter replaced the
// contents instead of leaving or extending them.
std::vector<double> CurveOf(const NWSingerData& data, uint64_t type) {
    std::vector<double> curve = {123.0};
    EXPECT_EQ(data.GetParameter(type, curve), 0u) << type;
    return curve;
}

}  // namespace

TEST(NWSingerData, ANewRecordHasNothingGiven) {
    NWSingerData data;
    for (const Global& g : kGlobals) EXPECT_EQ((data.*g.get)(), kUnsetValue) << g.name;
    for (uint64_t type : kKeptTypes) EXPECT_TRUE(CurveOf(data, type).empty()) << type;
    std::vector<double> weights = {1.0};
    EXPECT_EQ(data.GetEmotion(weights), 0u);
    EXPECT_TRUE(weights.empty());
}

TEST(NWSingerData, GlobalsAreStoredAsGiven) {
    NWSingerData data;
    double value = 0.25;
    for (const Global& g : kGlobals) {
        EXPECT_EQ((data.*g.set)(value), 0u) << g.name;
        EXPECT_EQ((data.*g.get)(), value) << g.name;
        value += 1.0;
    }
    // The no-data marker is stored like any other number and isn't turned into the unset marker.
    EXPECT_EQ(data.SetTune(kNoDataValue), 0u);
    EXPECT_EQ(data.GetTune(), kNoDataValue);
}

TEST(NWSingerData, EachKeptTypeHasItsOwnCurveAndOthersAreRefused) {
    NWSingerData data;
    // All curves are written before the first is read back, each starting with its own type
    // number, so two types sharing storage would show up.
    for (uint64_t type : kKeptTypes) {
        EXPECT_EQ(data.SetParameter(type, {static_cast<double>(type), kNoDataValue}), 0u) << type;
    }
    for (uint64_t type : kKeptTypes) {
        EXPECT_EQ(CurveOf(data, type), std::vector<double>({static_cast<double>(type), kNoDataValue})) << type;
    }
    // These are the gap, the first number past the last kept type, and the largest possible value.
    // A refused read must leave the caller's vector as it was, unlike a read of a kept type that
    // has no curve.
    for (uint64_t type : {uint64_t{11}, uint64_t{13}, UINT64_MAX}) {
        EXPECT_EQ(data.SetParameter(type, {1.0}), 5u) << type;
        std::vector<double> curve = {7.0};
        EXPECT_EQ(data.GetParameter(type, curve), 5u) << type;
        EXPECT_EQ(curve, std::vector<double>({7.0})) << type;
    }
    EXPECT_EQ(CurveOf(data, NWSingerData::kHuskyParameter), std::vector<double>({12.0, kNoDataValue}));
}

TEST(NWSingerData, CopyToLeavesExactlyTheSourcesContent) {
    NWSingerData source;
    source.SetAlpha(1.5);
    source.SetPitchShift(-0.1);
    source.SetEmotion({0.25, 0.75});
    source.SetParameter(NWSingerData::kLogF0Parameter, {5.0, 5.5});

    // The destination starts with a husky value, a timing curve and a longer weight list. What the
    // source lacks must end up unset or empty, so CopyTo replaces and doesn't merge.
    NWSingerData destination;
    destination.SetHusky(3.0);
    destination.SetEmotion({1.0, 2.0, 3.0});
    destination.SetParameter(NWSingerData::kTimingParameter, {9.0});
    destination.SetParameter(NWSingerData::kLogF0Parameter, {1.0});

    EXPECT_EQ(source.CopyTo(destination), 0u);
    EXPECT_EQ(destination.GetAlpha(), 1.5);
    EXPECT_EQ(destination.GetPitchShift(), -0.1);
    EXPECT_EQ(destination.GetHusky(), kUnsetValue);
    std::vector<double> weights;
    destination.GetEmotion(weights);
    EXPECT_EQ(weights, std::vector<double>({0.25, 0.75}));
    EXPECT_TRUE(CurveOf(destination, NWSingerData::kTimingParameter).empty());
    EXPECT_EQ(CurveOf(destination, NWSingerData::kLogF0Parameter), std::vector<double>({5.0, 5.5}));

    // The copy is independent of its source.
    source.SetParameter(NWSingerData::kLogF0Parameter, {});
    EXPECT_EQ(CurveOf(destination, NWSingerData::kLogF0Parameter), std::vector<double>({5.0, 5.5}));
    // Copying a record onto itself must not lose anything, which clearing the destination first
    // would do.
    EXPECT_EQ(destination.CopyTo(destination), 0u);
    EXPECT_EQ(destination.GetAlpha(), 1.5);
}

TEST(NWSingerData, HoldsAScoreThatSetScoreReplacesWithACopy) {
    NWSingerData data;
    EXPECT_TRUE(CallsOf(data.GetScore()).empty());
    // GetScore gives access to the record's own score, so this rest is stored in it and SetScore
    // has something to replace.
    ASSERT_EQ(data.GetScore().AddRest(960), 0);

    NWScore score;
    ASSERT_EQ(score.AddTempoMark(120.0), 0);
    ASSERT_EQ(score.AddNote(480, "la", 69, false, false, 0, 0, 3, false, 1), 0);
    EXPECT_EQ(data.SetScore(score), 0u);
    const std::vector<std::string> expected = {"tempo 120", "note 480 la 69 0 0 0 0 3 0 1"};
    EXPECT_EQ(CallsOf(data.GetScore()), expected);

    // The copy is the data's own.
    score.Clear();
    EXPECT_EQ(CallsOf(data.GetScore()), expected);
    // The argument is the very score being replaced, so its content must survive the assignment.
    EXPECT_EQ(data.SetScore(data.GetScore()), 0u);
    EXPECT_EQ(CallsOf(data.GetScore()), expected);
}

TEST(NWSingerData, CopyToReplacesTheDestinationsScore) {
    NWSingerData source;
    ASSERT_EQ(source.GetScore().AddNote(960, "a", 60, false, false, 0, 0, 3, false, 1), 0);
    NWSingerData destination;
    ASSERT_EQ(destination.GetScore().AddRest(1920), 0);
    ASSERT_EQ(source.CopyTo(destination), 0u);
    EXPECT_EQ(CallsOf(destination.GetScore()), std::vector<std::string>{"note 960 a 60 0 0 0 0 3 0 1"});
    EXPECT_EQ(CallsOf(source.GetScore()), std::vector<std::string>{"note 960 a 60 0 0 0 0 3 0 1"});
}
