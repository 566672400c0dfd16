/*
 * Pins down the texts shown for dynamics, keys, time signatures and tempos, and what is accepted
 * when such a text is typed. The Make functions turn an event into text and give an empty string
 * for content they cannot name. The Set functions parse text into an existing event, return
 * whether they accepted it, and on refusal leave the event as it was. Most tests are tables that
 * build a fresh event for each row, so no row depends on another.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/DynamicsTrack.h"
#include "app/document/KeyTrack.h"
#include "app/document/MarkTexts.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"

namespace cantelo {

TEST(DynamicsText, NamesValuesInRangeOnly) {
    const struct {
        juce::var value;
        // The Value must be an int from 0 to 10. A double 5.0 and the string "5" give no text,
        // although both would convert to 5.
        const char* text;
    } cases[] = {{0, "pppp"}, {5, "N"}, {10, "ffff"}, {11, ""}, {-1, ""}, {5.0, ""}, {"5", ""}};
    for (const auto& c : cases) {
        auto event = DynamicsTrack::MakeEvent(0, 0);
        event.setProperty(ScoreIds::Value, c.value, nullptr);
        EXPECT_EQ(MakeDynamicsText(event), c.text) << c.value.toString();
    }
    // An event without a Value property also gives an empty text.
    EXPECT_EQ(MakeDynamicsText(juce::ValueTree("Dynamics")), "");
}

TEST(DynamicsText, ReadsNamesIgnoringCase) {
    const struct {
        const char* text;
        int value;  // -1: refused
    } cases[] = {{"FF", 8}, {"ff ff", 10}, {"PP PP", 0}, {"n", 5}, {"mp", 4}, {"fp", -1}, {"", -1}, {"ffff ", -1}};
    for (const auto& c : cases) {
        auto event = DynamicsTrack::MakeEvent(0, 5);
        const bool accepted = SetDynamicsProperty(event, c.text);
        EXPECT_EQ(accepted, c.value >= 0) << c.text;
        EXPECT_EQ(static_cast<int>(event[ScoreIds::Value]), c.value >= 0 ? c.value : 5) << c.text;
    }
}

TEST(KeyText, NamesAndNormalisesKeys) {
    // The first argument is the mode, 0 for major and 1 for minor, the second the count of fifths,
    // negative for flats. Names stop at seven sharps or flats.
    EXPECT_EQ(MakeKeyName(1, -4), "Fm");
    EXPECT_EQ(MakeKeyName(0, 0), "C");
    EXPECT_EQ(MakeKeyName(0, 7), "C#");
    EXPECT_EQ(MakeKeyName(0, 8), "");
    EXPECT_EQ(MakeKeyName(0, -8), "");
    EXPECT_EQ(MakeKeyName(2, 0), "");
    EXPECT_EQ(MakeKeyText(KeyTrack::MakeEvent(0, 1, 3)), "F#m");
    auto doubleMode = KeyTrack::MakeEvent(0, 1, 3);
    // The mode is still 1 but now a double, which is enough to leave the key without a text.
    doubleMode.setProperty(ScoreIds::Mode, 1.0, nullptr);
    EXPECT_EQ(MakeKeyText(doubleMode), "");
    const struct {
        const char* text;
        const char* normalised;
    } spellings[] = {{"a#", "Bb"},   {"D#", "Eb"}, {"g#", "Ab"}, {"DBM", "C#m"},
                     {"gbm", "F#m"}, {"b#", "C"},  {"Bb", "Bb"}, {"x", "x"}};
    for (const auto& s : spellings) EXPECT_EQ(NormaliseKeyName(s.text), s.normalised) << s.text;
}

TEST(KeyText, ReadsMajorThenMinorNames) {
    const struct {
        const char* text;
        bool accepted;
        int mode;
        int fifths;
    } cases[] = {{"a#", true, 0, -2}, {"gbm", true, 1, 3}, {"E#", false, 0, 0}, {"", false, 0, 0},
                 {"am", true, 1, 0},  {"CB", true, 0, -7}, {"a#m", true, 1, 7}};
    for (const auto& c : cases) {
        auto event = KeyTrack::MakeEvent(0, 0, 0);
        EXPECT_EQ(SetKeyProperty(event, c.text), c.accepted) << c.text;
        EXPECT_EQ(static_cast<int>(event[ScoreIds::Mode]), c.mode) << c.text;
        EXPECT_EQ(static_cast<int>(event[ScoreIds::Fifths]), c.fifths) << c.text;
    }
}

TEST(TimeSignatureText, FormatsAndReadsTypedSignatures) {
    EXPECT_EQ(MakeTimeSignatureText(TimeSignatureTrack::MakeEvent(0, 12, 8)), "12/8");
    EXPECT_EQ(MakeTimeSignatureText(juce::ValueTree("Time")), "");
    const struct {
        const char* text;
        bool accepted;
        int beats;
        int beatType;
    } cases[] = {{"6/8", true, 6, 8},    {"7/16", true, 7, 16}, {" 3/4", true, 3, 4},  {"99/32", true, 99, 32},
                 {"100/4", false, 4, 4}, {"3/5", false, 4, 4},  {"3//4", false, 4, 4}, {"3/ 4", false, 4, 4},
                 {"0/4", false, 4, 4},   {"3", false, 4, 4},    {"/4", false, 4, 4},   {"3/4/", false, 4, 4},
                 {"5x/2", true, 5, 2}};
    for (const auto& c : cases) {
        auto event = TimeSignatureTrack::MakeEvent(0, 4, 4);
        EXPECT_EQ(SetTimeSignatureProperty(event, c.text), c.accepted) << c.text;
        EXPECT_EQ(static_cast<int>(event[ScoreIds::Beats]), c.beats) << c.text;
        EXPECT_EQ(static_cast<int>(event[ScoreIds::BeatType]), c.beatType) << c.text;
    }
}

TEST(TempoText, RoundsTypedTemposToThousandthsWithinRange) {
    const struct {
        const char* text;
        bool accepted;
        double tempo;
    } cases[] = {{"128.12345", true, 128.123}, {"400.0004", true, 400.0}, {"19.9996", true, 20.0},
                 {"401", false, 120.0},        {"tempo", false, 120.0},   {"", false, 120.0},
                 {" 90bpm", true, 90.0},       {"19.9994", false, 120.0}, {"nan", false, 120.0}};
    for (const auto& c : cases) {
        auto event = TempoTrack::MakeEvent(0, 120.0);
        EXPECT_EQ(SetTempoProperty(event, c.text), c.accepted) << c.text;
        // The property has to stay a double even when the tempo is a whole number such as 90.
        EXPECT_TRUE(event[ScoreIds::Tempo].isDouble()) << c.text;
        EXPECT_DOUBLE_EQ(static_cast<double>(event[ScoreIds::Tempo]), c.tempo) << c.text;
    }
}

TEST(TempoText, FormatsNumbersOnly) {
    auto event = TempoTrack::MakeEvent(0, 128.5);
    EXPECT_EQ(MakeTempoText(event), juce::var(128.5).toString());
    // Unlike dynamics and keys, a tempo is given a text whether it is stored as an int or a
    // double.
    event.setProperty(ScoreIds::Tempo, 90, nullptr);
    EXPECT_EQ(MakeTempoText(event), "90");
    event.setProperty(ScoreIds::Tempo, "fast", nullptr);
    EXPECT_EQ(MakeTempoText(event), "");
}

TEST(TempoText, RecommendedRange) {
    EXPECT_EQ(MakeRecommendedTempoText({70, 140}), "This voice library sings most naturally between 70 and 140 BPM.");
    const struct {
        double tempo;
        bool outside;
    } cases[] = {{69, true},      {70, false},     {100, false},   {140, false},   {141, true},
                 {140.4, false},  {140.5, false},  {141.5, true},  {69.5, false},  {68.5, true}};
    for (const auto& c : cases) EXPECT_EQ(IsOutsideRecommendedTempo({70, 140}, c.tempo), c.outside) << c.tempo;
    // A range whose two ends are equal excludes nothing, not even 0.
    for (int tempo : {0, 100, 1000}) EXPECT_FALSE(IsOutsideRecommendedTempo({100, 100}, tempo));
}

}  // namespace cantelo
