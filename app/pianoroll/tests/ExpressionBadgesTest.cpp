/*
 * Checks how the expression properties set on a note become badges, and that the badge icons take
 * the requested colour. NoteWith supplies a note and VoiceExpression the voice's records;
 * BuildExpressionBadges combines them with a display language, and the tests compare the
 * identifier, support flag and tooltip of each result. The last test draws all the icons onto one
 * sheet, scans its pixels and writes the sheet as a PNG to the working directory.
 */
#include <gtest/gtest.h>

#include "app/document/NoteTrack.h"
#include "app/document/ExpressionSymbols.h"
#include "app/pianoroll/ExpressionBadges.h"

namespace cantelo {

namespace {

// Tooltips are compared whole, so this text must match the one the badge builder produces
// character for character.
constexpr const char* kInvalidMessage = "This singing expression is invalid for the currently selected voice library.";

// Values are passed as juce::var, so a test can set a real bool or the integer 1 and see whether
// the two are treated differently.
juce::ValueTree NoteWith(std::initializer_list<std::pair<const char*, juce::var>> properties) {
    juce::ValueTree note = NoteTrack::MakeEvent(0, 480, "a", 60, 0, 3, false, false, false, 0, false);
    for (const auto& [name, value] : properties) note.setProperty(juce::Identifier(name), value, nullptr);
    return note;
}

// The name is the identifier without its "SpecialSymbol" prefix. It is what ties a record to a
// note's property: the Falsetto record below counts as supported although its only entry is titled
// "f".
SpecialSymbolInformation VoiceExpression(const char* name, std::vector<LocalizedEntry> entries) {
    SpecialSymbolInformation expression;
    expression.displayName = name;
    expression.localizedInfos = std::move(entries);
    return expression;
}

}  // namespace

TEST(ExpressionBadges, IdentifiersAreListedInTheirOwnOrder) {
    const juce::StringArray& identifiers = ExpressionIdentifiers();
    ASSERT_EQ(identifiers.size(), 17);
    EXPECT_EQ(identifiers[0], "SpecialSymbolBreathy");
    EXPECT_EQ(identifiers[1], "SpecialSymbolChest");
    EXPECT_EQ(identifiers[3], "SpecialSymbolEdgeEnd");
    EXPECT_EQ(identifiers[4], "SpecialSymbolEdgeVoice");
    EXPECT_EQ(identifiers[16], "SpecialSymbolWhisper");
}

TEST(ExpressionBadges, OnlyExpressionsSetTrueGetBadgesInIdentifierOrder) {
    // Five properties give three badges: false is left out, and so is the integer 1, which does
    // not count as true. They are set with Whisper first, so the expected order cannot come from
    // the order of setting.
    const juce::ValueTree note = NoteWith({{"SpecialSymbolWhisper", true},
                                           {"SpecialSymbolRaspy", false},
                                           {"SpecialSymbolSoft", 1},
                                           {"SpecialSymbolChest", true},
                                           {"SpecialSymbolBreathy", true}});
    const std::vector<ExpressionBadge> badges = BuildExpressionBadges(note, {}, "en_US");
    // A failed ASSERT leaves the test here, before the indexing below could read past the end of
    // the vector.
    ASSERT_EQ(badges.size(), 3u);
    EXPECT_EQ(badges[0].identifier, "SpecialSymbolBreathy");
    EXPECT_EQ(badges[1].identifier, "SpecialSymbolChest");
    EXPECT_EQ(badges[2].identifier, "SpecialSymbolWhisper");
    EXPECT_TRUE(BuildExpressionBadges(NoteWith({}), {}, "en_US").empty());
}

TEST(ExpressionBadges, TooltipsSayWhatTheVoiceOffers) {
    // Each record stands for one way of finding a text: an exact language, a bare "en", a reversed
    // entry order, no usable language, and a duplicate name whose first record wins. Raspy has no
    // record, so it is the unsupported one.
    const std::vector<SpecialSymbolInformation> voice{
        VoiceExpression("Whisper", {{"en_US", "Whisper", "Quiet air."}}),
        VoiceExpression("Breathy", {{"ja_JP", "b", "Japanese text."}, {"en", "Breathy", "English text."}}),
        VoiceExpression("Chest", {{"en_US", "Chest", "English text."}, {"ja_JP", "c", "Japanese text."}}),
        VoiceExpression("Falsetto", {{"fr_FR", "f", "French text."}}),
        VoiceExpression("Whisper", {{"en_US", "Whisper", "Second record, never used."}}),
    };
    const juce::ValueTree note = NoteWith({{"SpecialSymbolWhisper", true},
                                           {"SpecialSymbolBreathy", true},
                                           {"SpecialSymbolChest", true},
                                           {"SpecialSymbolFalsetto", true},
                                           {"SpecialSymbolRaspy", true}});
    // An exact language match is used first, then English. With ja_JP, Whisper has no Japanese
    // entry and shows "Quiet air."; with en_GB, both "en" and "en_US" entries serve. Falsetto
    // stays supported but gets an empty tooltip.
    const struct {
        const char* displayLanguage;
        std::vector<std::pair<bool, juce::String>> badges;  // supported, tooltip; identifier order
    } cases[] = {
        {"ja_JP",
         {{true, "Breathy:\nJapanese text."},
          {true, "Chest:\nJapanese text."},
          {true, ""},  // Falsetto: neither the display language nor English
          {false, juce::String("Raspy:\n") + kInvalidMessage},
          {true, "Whisper:\nQuiet air."}}},
        {"en_GB",
         {{true, "Breathy:\nEnglish text."},
          {true, "Chest:\nEnglish text."},
          {true, ""},
          {false, juce::String("Raspy:\n") + kInvalidMessage},
          {true, "Whisper:\nQuiet air."}}},
    };
    for (const auto& c : cases) {
        const std::vector<ExpressionBadge> badges = BuildExpressionBadges(note, voice, c.displayLanguage);
        ASSERT_EQ(badges.size(), c.badges.size()) << c.displayLanguage;
        for (size_t i = 0; i < badges.size(); ++i) {
            EXPECT_EQ(badges[i].supported, c.badges[i].first) << c.displayLanguage << " " << badges[i].identifier;
            EXPECT_EQ(badges[i].tooltip, c.badges[i].second) << c.displayLanguage << " " << badges[i].identifier;
        }
    }
}

TEST(ExpressionBadges, IconsAreDrawnInTheGivenColour) {
    const juce::ScopedJuceInitialiser_GUI juce;
    // The colour is opaque, so a fully covered pixel holds exactly this value and can be compared
    // with ==.
    const juce::Colour colour(0xff3080c0);
    const auto icons = BuildExpressionIcons(colour);
    ASSERT_EQ(icons.size(), 17u);

    // All icons side by side, for a look at the artwork.
    constexpr int kCell = 40;
    juce::Image sheet(juce::Image::ARGB, kCell * 17, kCell, true);
    juce::Graphics g(sheet);
    // Soft edges blend with black and match neither colour, which is why one exact pixel is enough
    // below. Blending cannot produce white either, so a white pixel means part of the artwork was
    // not recoloured.
    g.fillAll(juce::Colours::black);
    int cell = 0;
    for (const auto& identifier : ExpressionIdentifiers()) {
        const auto found = icons.find(identifier);
        ASSERT_NE(found, icons.end()) << identifier;
        // A margin of 4 pixels keeps each icon inside its own cell: cell 2 starts at x 80 and its
        // icon spans 84 to 116.
        const juce::Rectangle<float> area(float(cell * kCell + 4), 4.0f, float(kCell - 8), float(kCell - 8));
        found->second->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
        bool coloured = false;
        bool white = false;
        for (int y = 0; y < kCell; ++y) {
            // Only the columns of this icon's cell are read, 80 to 119 for cell 2, so a neighbour
            // cannot make a blank icon pass.
            for (int x = cell * kCell; x < (cell + 1) * kCell; ++x) {
                const juce::Colour pixel = sheet.getPixelAt(x, y);
                coloured = coloured || pixel == colour;
                white = white || pixel == juce::Colours::white;
            }
        }
        EXPECT_TRUE(coloured) << identifier;
        EXPECT_FALSE(white) << identifier;
        ++cell;
    }
    juce::FileOutputStream png(juce::File::getCurrentWorkingDirectory().getChildFile("expression_icons.png"));
    // FileOutputStream opens an existing file at its end. Without going back to 0 and truncating,
    // a second run would append its picture to the old one.
    png.setPosition(0);
    png.truncate();
    juce::PNGImageFormat().writeImageToStream(sheet, png);
}

}  // namespace cantelo
