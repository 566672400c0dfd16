// A voice's style mix as a plain document operation on its VoiceInformation tree.
#include <gtest/gtest.h>

#include <vector>

#include "app/songedits/VoiceStyleMix.h"

namespace cantelo {

namespace {

// A void share makes a style without a Ratio property. The SpecialSymbol child in front puts the
// style list at index 1, so a test can tell whether the list kept its place.
juce::ValueTree VoiceWithStyles(const std::vector<juce::var>& shares) {
    juce::ValueTree information("VoiceInformation");
    information.appendChild(juce::ValueTree("SpecialSymbol"), nullptr);
    juce::ValueTree emotions("EmotionList");
    for (const juce::var& share : shares) {
        juce::ValueTree emotion("Emotion");
        if (!share.isVoid()) emotion.setProperty("Ratio", share, nullptr);
        emotions.appendChild(emotion, nullptr);
    }
    information.appendChild(emotions, nullptr);
    return information;
}

// Reads labels and ratios back from the tree as text such as "Style1=0.250 Style2=0.750". A
// missing Ratio reads as 0.000, and a tree without a style list gives an empty string.
juce::String Styles(const juce::ValueTree& information) {
    juce::StringArray styles;
    for (const auto& emotion : information.getChildWithName("EmotionList"))
        styles.add(emotion["Label"].toString() + "=" + juce::String(static_cast<double>(emotion["Ratio"]), 3));
    return styles.joinIntoString(" ");
}

}  // namespace

// Shares are divided by their sum: 1.0 and 3.0 sum to 4.0 and become 0.25 and 0.75. Where the sum
// is not positive, the first style takes the whole mix, so -1.0 and 0.5 give 1.0 and 0.0, not the
// 0.0 and 1.0 that clamping the negative share would give.
TEST(VoiceStyleMix, ListedSharesSumToOneAndEveryStyleHasALabel) {
    const juce::var none;
    const struct {
        const char* what;
        std::vector<juce::var> shares;
        std::vector<double> expected;
        const char* styles;
    } cases[] = {
        {"summing to one", {0.25, 0.75}, {0.25, 0.75}, "Style1=0.250 Style2=0.750"},
        {"summing to two", {1.0, 3.0}, {0.25, 0.75}, "Style1=0.250 Style2=0.750"},
        {"a style without a share", {none, 2.0}, {0.0, 1.0}, "Style1=0.000 Style2=1.000"},
        {"summing to nothing", {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, "Style1=1.000 Style2=0.000 Style3=0.000"},
        {"negative shares", {-1.0, 0.5}, {1.0, 0.0}, "Style1=1.000 Style2=0.000"},
    };
    for (const auto& c : cases) {
        juce::ValueTree information = VoiceWithStyles(c.shares);
        const std::vector<double> shares = VoiceStyleMix::ListedShares(information);
        ASSERT_EQ(shares.size(), c.expected.size()) << c.what;
        for (size_t k = 0; k < shares.size(); ++k) EXPECT_NEAR(shares[k], c.expected[k], 1e-12) << c.what;
        // The call also writes to the tree, so the stored ratios and labels are checked besides
        // the returned shares.
        EXPECT_EQ(Styles(information), c.styles) << c.what;
    }

    juce::ValueTree named = VoiceWithStyles({0.5, 0.5});
    named.getChildWithName("EmotionList").getChild(1).setProperty("Label", "Soft", nullptr);
    // Called for its effect on the tree alone: the unnamed style gets a label from its position,
    // and the label already set stays.
    VoiceStyleMix::ListedShares(named);
    EXPECT_EQ(Styles(named), "Style1=0.500 Soft=0.500");
}

TEST(VoiceStyleMix, AVoiceListingNoStyleTakesTheEnginesMixInThePlaceOfItsEmptyList) {
    juce::ValueTree empty = VoiceWithStyles({});
    const juce::String before = empty.toXmlString();
    EXPECT_TRUE(VoiceStyleMix::ListedShares(empty).empty());
    // Reading the shares of an empty list must leave the document exactly as it was.
    EXPECT_EQ(empty.toXmlString(), before);
    VoiceStyleMix::ListEngineMix(empty, {0.4, 0.6});
    // Two children as before: the filled list stands where the empty one stood, not beside it.
    ASSERT_EQ(empty.getNumChildren(), 2);
    EXPECT_TRUE(empty.getChild(1).hasType("EmotionList"));
    EXPECT_EQ(Styles(empty), "Style1=0.400 Style2=0.600");
    // Listed again (a track saved and loaded again), the list is kept as one.
    EXPECT_EQ(VoiceStyleMix::ListedShares(empty), (std::vector<double>{0.4, 0.6}));
    EXPECT_EQ(empty.getNumChildren(), 2);

    // With no style list at all, the engine's mix has to add one.
    juce::ValueTree without("VoiceInformation");
    without.appendChild(juce::ValueTree("SpecialSymbol"), nullptr);
    EXPECT_TRUE(VoiceStyleMix::ListedShares(without).empty());
    VoiceStyleMix::ListEngineMix(without, {1.0});
    ASSERT_EQ(without.getNumChildren(), 2);
    EXPECT_EQ(Styles(without), "Style1=1.000");
}

}  // namespace cantelo
