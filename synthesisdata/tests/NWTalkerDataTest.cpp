/*
 * Checks the record that holds one piece of talk: its texts, phonemes, emotions, five numeric
 * settings and three lists of values per phoneme. Setters return 0 and replace the whole field.
 * The only refusal comes from an unknown phoneme list number, which gives 5.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synthesisdata/MarkerValues.h"
#include "synthesisdata/NWTalkerData.h"

using namespace nwsynthesisdata;

TEST(NWTalkerData, ANewRecordIsEmptyWithNothingGiven) {
    NWTalkerData data;
    EXPECT_EQ(data.GetText(), "");
    EXPECT_EQ(data.GetEditedText(), "");
    EXPECT_EQ(data.GetBaseText(), "");
    EXPECT_TRUE(data.GetPhonemes().empty());
    EXPECT_TRUE(data.GetEmotionNames().empty());
    EXPECT_TRUE(data.GetEmotionWeights().empty());
    // Numbers that were not given hold the unset marker, so they can be told from a real 0.
    // Comparing with == works because the marker equals itself, as a NaN would not.
    for (double value : {data.GetSpeed(), data.GetAlpha(), data.GetVolume(), data.GetTone(), data.GetLogF0Scale()}) {
        EXPECT_EQ(value, kUnsetValue);
    }
    for (uint64_t list = 0; list < 3; ++list) EXPECT_TRUE(data.GetPhonemeValues(list).empty());
}

TEST(NWTalkerData, SettersReplaceTheirFields) {
    NWTalkerData data;
    // Everything is set before anything is read, so two setters writing to one field would be
    // noticed. The negative alpha is kept as given.
    EXPECT_EQ(data.SetText("a"), 0u);
    EXPECT_EQ(data.SetEditedText("b"), 0u);
    EXPECT_EQ(data.SetBaseText("c"), 0u);
    EXPECT_EQ(data.SetPhonemes({"k", "a"}), 0u);
    EXPECT_EQ(data.SetEmotionNames({"happy"}), 0u);
    EXPECT_EQ(data.SetEmotionWeights({0.5}), 0u);
    EXPECT_EQ(data.SetSpeed(1.25), 0u);
    EXPECT_EQ(data.SetAlpha(-1.0), 0u);
    EXPECT_EQ(data.SetVolume(0.5), 0u);
    EXPECT_EQ(data.SetTone(0.25), 0u);
    EXPECT_EQ(data.SetLogF0Scale(2.0), 0u);
    EXPECT_EQ(data.GetText(), "a");
    EXPECT_EQ(data.GetEditedText(), "b");
    EXPECT_EQ(data.GetBaseText(), "c");
    EXPECT_EQ(data.GetPhonemes(), std::vector<std::string>({"k", "a"}));
    EXPECT_EQ(data.GetEmotionNames(), std::vector<std::string>({"happy"}));
    EXPECT_EQ(data.GetEmotionWeights(), std::vector<double>({0.5}));
    EXPECT_EQ(data.GetSpeed(), 1.25);
    EXPECT_EQ(data.GetAlpha(), -1.0);
    EXPECT_EQ(data.GetVolume(), 0.5);
    EXPECT_EQ(data.GetTone(), 0.25);
    EXPECT_EQ(data.GetLogF0Scale(), 2.0);
}

TEST(NWTalkerData, PhonemeValuesHaveThreeListsOnly) {
    NWTalkerData data;
    EXPECT_EQ(data.SetPhonemeValues(NWTalkerData::kPhonemeVolumes, {1.0, 2.0}), 0u);
    EXPECT_EQ(data.SetPhonemeValues(NWTalkerData::kPhonemeSpeeds, {3.0, 4.0}), 0u);
    EXPECT_EQ(data.SetPhonemeValues(NWTalkerData::kPhonemeTones, {5.0, 6.0}), 0u);
    EXPECT_EQ(data.SetPhonemeValues(3, {7.0}), 5u);
    EXPECT_EQ(data.GetPhonemeValues(NWTalkerData::kPhonemeVolumes), std::vector<double>({1.0, 2.0}));
    EXPECT_EQ(data.GetPhonemeValues(NWTalkerData::kPhonemeSpeeds), std::vector<double>({3.0, 4.0}));
    EXPECT_EQ(data.GetPhonemeValues(NWTalkerData::kPhonemeTones), std::vector<double>({5.0, 6.0}));
    // Reading an unknown list gives an empty vector and no error, so the result alone doesn't tell
    // it from a known list that was not filled.
    EXPECT_TRUE(data.GetPhonemeValues(3).empty());
}
