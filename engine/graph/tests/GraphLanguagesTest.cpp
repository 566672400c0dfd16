/*
 * Sings a label that mixes two languages through a whole bilingual graph and checks that nodes and
 * per-frame values follow the language of the sounding phoneme. Bilingual builds the graph to its
 * full depth, MixedLabel() supplies the song, and FrameLanguages() turns the graph's timing back
 * into one language per frame for comparison with the streams. The order is build, sing, then
 * read, because the timing belongs to the label that was sung.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graph/tests/TinyGraph.h"
#include "engine/synthesizer/LanguageSelector.h"
#include "engine/synthesizer/ParameterInterpolator.h"
#include "engine/voice/DnnParameterConverter.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

constexpr int32_t kJapaneseLanguage = 1;
constexpr int32_t kEnglish = 2;

// "sil k a s a sil" whose "k a" is sung in English.
AnalyzedLabel MixedLabel() {
    AnalyzedLabel label;
    const struct {
        const char* name;
        int32_t language;
        double begin;
        double end;
    } phonemes[] = {{"sil", kJapaneseLanguage, -1, -1}, {"k", kEnglish, 20, 60},   {"a", kEnglish, 20, 60},
                    {"s", kJapaneseLanguage, 60, 100},  {"a", kJapaneseLanguage, 60, 100}, {"sil", kJapaneseLanguage, -1, -1}};
    for (const auto& p : phonemes) {
        // The language goes in as the phoneme's flag, which FrameLanguages() reads back with
        // GetFlag().
        label.Add(ContextsOfPhoneme(p.name), p.language, LabelTime(p.begin, p.end, LabelTime::kNoDuration, 0.0));
    }
    return label;
}

struct Bilingual : GraphOverVoice {
    explicit Bilingual(const TinyVoiceWriter::Settings& changes = {})
        : GraphOverVoice(WithSettings(TinyVoice::MakeBilingual(CANTELO_TEST_MODEL_DIR), changes)) {}

    StatusCode Build() { return BuildTo(Depth::kAll); }

    // The language of the phoneme each of the first count frames belongs to.
    std::vector<int32_t> FrameLanguages(uint64_t count) {
        std::vector<int32_t> languages;
        // A fresh MixedLabel() will do because its phoneme order equals that of the sung label, so
        // the timing's phonemeIndex fits both. After singing another label the flags would be
        // wrong.
        const AnalyzedLabel label = MixedLabel();
        ITimingInfoGetter* timing = graph->GetTimingGenerator()->GetOutputTiming();
        for (uint64_t f = 0; f < count; ++f) languages.push_back(label.GetFlag(timing->GetTimingInfo(f).phonemeIndex));
        return languages;
    }
};

}  // namespace

TEST(GraphLanguages, EachLanguageHasItsContextModelAndSelectorsJoinThem) {
    Bilingual bilingual;
    ASSERT_EQ(bilingual.Build().GetCode(), 0);
    TinyGraph& graph = *bilingual.graph;
    // Two context models, the common one, FFNN, CNN1 and CNN2.
    EXPECT_EQ(graph.CountNodes<DnnParameterConverter>(), 6u);
    EXPECT_GE(graph.CountNodes<LanguageSelector>(), 4u);
    // One per language for the alpha and for the pitch tune.
    EXPECT_EQ(graph.CountNodes<ParameterInterpolator>(), 4u);
    ASSERT_TRUE(graph.Sing(MixedLabel()));
    // Reads 40 frames of 240 samples from the output node, the far end of the graph.
    const Frames samples = graph.ReadNode(*graph.GetOutputNode(), 40, 240);
    EXPECT_EQ(samples.size(), 40u);
}

TEST(GraphLanguages, EachPhonemeTakesTheAlphaOfItsLanguage) {
    Bilingual bilingual(TinyVoiceWriter::Settings{{"ALPHA", "0.55"}, {"en_US_ALPHA", "0.45"}});
    ASSERT_EQ(bilingual.Build().GetCode(), 0);
    TinyGraph& graph = *bilingual.graph;
    ASSERT_TRUE(graph.Sing(MixedLabel()));
    // 1000 is just an upper limit: the length that comes back sets how many frames are compared,
    // and it must be at least 30.
    const Frames alpha = graph.ReadStream("SHIFTED_ALPHA", 1000, 1);
    ASSERT_GE(alpha.size(), 30u);
    const std::vector<int32_t> languages = bilingual.FrameLanguages(alpha.size());
    uint64_t english = 0;
    for (uint64_t f = 0; f < alpha.size(); ++f) {
        EXPECT_DOUBLE_EQ(alpha[f][0], languages[f] == kEnglish ? 0.45 : 0.55) << f;
        english += languages[f] == kEnglish ? 1 : 0;
    }
    // Without an English frame the loop would pass even if en_US_ALPHA had no effect.
    EXPECT_GT(english, 0u);
}

TEST(GraphLanguages, OnlyTheLanguageWithVibratoRatiosScalesItsVibrato) {
    Bilingual plain;
    Bilingual scaled(TinyVoiceWriter::Settings{{"en_US_VIB_AMPLITUDE_RATIO", "2"}});
    ASSERT_EQ(plain.Build().GetCode(), 0);
    ASSERT_EQ(scaled.Build().GetCode(), 0);
    ASSERT_TRUE(plain.graph->Sing(MixedLabel()));
    ASSERT_TRUE(scaled.graph->Sing(MixedLabel()));
    const Frames before = plain.graph->ReadStream("ORIGINAL_VIB_WITH_VUV", 1000, 3);
    const Frames after = scaled.graph->ReadStream("ORIGINAL_VIB_WITH_VUV", 1000, 3);
    ASSERT_EQ(before.size(), after.size());
    const std::vector<int32_t> languages = scaled.FrameLanguages(after.size());
    for (uint64_t f = 0; f < after.size(); ++f) {
        // Column 0 doubles in English frames, so 0.3 would become 0.6, while column 1 must equal
        // the plain voice's in both languages.
        EXPECT_DOUBLE_EQ(after[f][0], (languages[f] == kEnglish ? 2.0 : 1.0) * before[f][0]) << f;
        EXPECT_DOUBLE_EQ(after[f][1], before[f][1]) << f;
    }
}
