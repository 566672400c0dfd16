/*
 * Checks the colours and the default typeface that a look-and-feel object hands out. The two
 * expectation arrays hold each colour's dark and light value, and ExpectColours compares them with
 * findColour after construction and after each change of theme. The values are written out here
 * and not taken from the program's table, so a theme colour changed there has to be changed here
 * as well. Further tests cover the table's identifiers, the JUCE colour scheme, the colours of
 * other tracks and the loading of a font from memory.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/look/ColourTable.h"
#include "app/look/LookAndFeel_NW.h"

namespace cantelo {

namespace {

using NW = LookAndFeel_NW;
using namespace juce;

// The values are 0xAARRGGBB as Colour::getARGB returns them. The name serves only to label a
// failed comparison.
struct ExpectedColour {
    int id;
    uint32 dark;
    uint32 light;
    const char* name;
};

// Every colour identifier of the program's own with both theme values.
const ExpectedColour kOwnColours[] = {
    {NW::Accent, 0xFFEB7F00, 0xFFF8960A, "Accent"},
    {NW::Accent2, 0xFFEB7F00, 0xFFF8960A, "Accent2"},
    {NW::Red, 0xFFDA2A2A, 0xFFDA2A2A, "Red"},
    {NW::Magenta, 0xFFC048C0, 0xFFC048C0, "Magenta"},
    {NW::Violet, 0xFF7A40FF, 0xFF7A40FF, "Violet"},
    {NW::Blue, 0xFF3A56FF, 0xFF3A56FF, "Blue"},
    {NW::Cyan, 0xFF1DC0C0, 0xFF1DC0C0, "Cyan"},
    {NW::SkyBlue, 0xFF2C8BE0, 0xFF2C8BE0, "SkyBlue"},
    {NW::Green, 0xFF21D57D, 0xFF21D57D, "Green"},
    {NW::Lime, 0xFF9EE228, 0xFF9EE228, "Lime"},
    {NW::MutedViolet, 0xFF5B4C7C, 0xFF947BCA, "MutedViolet"},
    {NW::MutedBlue, 0xFF4A527C, 0xFF7B84CA, "MutedBlue"},
    {NW::MutedCyan, 0xFF436C6C, 0xFF6FAFB0, "MutedCyan"},
    {NW::MutedGreen, 0xFF44715B, 0xFF71B796, "MutedGreen"},
    {NW::MutedLime, 0xFF647546, 0xFFA3BC74, "MutedLime"},
    {NW::Background, 0xFF282830, 0xFFFAFAFA, "Background"},
    {NW::FrameBackground, 0xFF02020A, 0xFFC7CDDE, "FrameBackground"},
    {NW::EventBackground, 0xFF6B6B70, 0xFF9EA2AA, "EventBackground"},
    {NW::ButtonBackground, 0xFF505050, 0xFFA6A3A6, "ButtonBackground"},
    {NW::ContentBackground, 0xFF303038, 0xFFDEE3EF, "ContentBackground"},
    {NW::GridLine, 0xFF606060, 0xFF5E6A8C, "GridLine"},
    {NW::Outline, 0xFF505050, 0xFF818DAF, "Outline"},
    {NW::PianoRollLine, 0xFF393939, 0xFFABB3C9, "PianoRollLine"},
    {NW::NoteOrange, 0xFFF17100, 0xFFF8960A, "NoteOrange"},
    {NW::NoteAmber, 0xFFFFA61B, 0xFFFFBD20, "NoteAmber"},
    {NW::MarkYellow, 0xFFFFD400, 0xFFFFD400, "MarkYellow"},
    {NW::Yellow, 0xFFFFFF00, 0xFFFFFF00, "Yellow"},
    {NW::NoteGrey, 0xFFB6B6B6, 0xFFFAFAFA, "NoteGrey"},
    {NW::TimingRed, 0xFFA81417, 0xFFFD0B0B, "TimingRed"},
    {NW::TimingPurple, 0xFF663D7F, 0xFFEFA2C2, "TimingPurple"},
    {NW::TimingOlive, 0xFFBFB511, 0xFFEB6202, "TimingOlive"},
    {NW::TimingOrange, 0xFFB8540F, 0xFFF19D11, "TimingOrange"},
    {NW::TimingText, 0xF2FFFFFF, 0xCC000000, "TimingText"},
    {NW::Text, 0xFFFFFFFF, 0xFF505050, "Text"},
};

// One JUCE colour identifier of each value group the themes set, and the single ones.
const ExpectedColour kJuceColours[] = {
    {ScrollBar::thumbColourId, 0xFFEB7F00, 0xFFF8960A, "accent"},
    {ProgressBar::foregroundColourId, 0x80EB7F00, 0x80F8960A, "half accent"},
    {ResizableWindow::backgroundColourId, 0xFF282830, 0xFFFAFAFA, "background"},
    {PropertyComponent::labelTextColourId, 0xFFFFFFFF, 0xFF000000, "text"},
    {TextButton::buttonColourId, 0xFF505050, 0xFFA6A3A6, "button"},
    {ListBox::backgroundColourId, 0xFF505050, 0xFFBFBDBF, "list"},
    {BooleanPropertyComponent::outlineColourId, 0xFF606060, 0xFF5E6A8C, "outline"},
    {TextEditor::backgroundColourId, 0xFF303038, 0xFFDEE3EF, "editor background"},
    {TextEditor::highlightedTextColourId, 0xFF000000, 0xFFFFFFFF, "highlighted text"},
    {ComboBox::outlineColourId, 0x00000000, 0x00000000, "combo outline, transparent"},
    {TooltipWindow::outlineColourId, 0x00FFFFFF, 0x00000000, "tooltip outline"},
    {ToggleButton::tickDisabledColourId, 0x80FFFFFF, 0x80000000, "disabled tick"},
    {TreeView::evenItemsColourId, 0x0DFFFFFF, 0x0D000000, "even tree rows"},
    {HyperlinkButton::textColourId, 0xFF9999FF, 0xFF000065, "hyperlink"},
    {PropertyComponent::backgroundColourId, 0xFF36363D, 0xFFE3E3E3, "property background"},
};

// The comparison covers alpha and the hidden colour of transparent entries too: the tooltip
// outline must be 0x00FFFFFF in the dark theme and 0x00000000 in the light one, though both are
// invisible.
void ExpectColours(LookAndFeel_NW& look, bool dark) {
    for (const ExpectedColour& c : kOwnColours)
        EXPECT_EQ(look.findColour(c.id).getARGB(), dark ? c.dark : c.light) << c.name << (dark ? " dark" : " light");
    for (const ExpectedColour& c : kJuceColours)
        EXPECT_EQ(look.findColour(c.id).getARGB(), dark ? c.dark : c.light) << c.name << (dark ? " dark" : " light");
}

}  // namespace

TEST(LookAndFeelColours, BothThemesSetEveryColourOfTheTable) {
    // No call to SetColourMode follows, so the constructor itself must have applied the theme.
    LookAndFeel_NW dark(true);
    ExpectColours(dark, true);
    LookAndFeel_NW light(false);
    ExpectColours(light, false);
}

TEST(LookAndFeelColours, SwitchingThemesRewritesTheColours) {
    LookAndFeel_NW look(true);
    // An entry left out of the rewrite would keep its dark value and fail here, wherever the two
    // themes differ.
    look.SetColourMode(false);
    EXPECT_FALSE(look.IsDarkMode());
    ExpectColours(look, false);
    look.SetColourMode(true);
    ExpectColours(look, true);
}

TEST(LookAndFeelColours, SettingTheCurrentThemeAgainChangesNothing) {
    LookAndFeel_NW look(true);
    // Red serves as a marker. It survives SetColourMode because the object is already dark and
    // that call then rewrites nothing, while ApplyColourMode writes the current theme without such
    // a test and so restores the background.
    look.setColour(LookAndFeel_NW::Background, Colours::red);
    look.SetColourMode(true);
    EXPECT_EQ(look.findColour(LookAndFeel_NW::Background), Colours::red);
    look.ApplyColourMode();
    EXPECT_EQ(look.findColour(LookAndFeel_NW::Background).getARGB(), 0xFF282830u);
}

TEST(LookAndFeelColours, TableHoldsEightyFiveDistinctIdentifiers) {
    const auto& table = GetThemeColourTable();
    EXPECT_EQ(table.size(), 85u);
    // The set drops duplicates, so equal sizes mean that no identifier is listed twice, which
    // would let one entry overwrite another.
    std::set<int> ids;
    for (const ThemeColour& entry : table) ids.insert(entry.colourId);
    EXPECT_EQ(ids.size(), table.size());
    // The program's own identifiers run from 0 without gaps. A new one needs an entry in the
    // table, and the expected size above must grow with it.
    for (int id = 0; id < LookAndFeel_NW::kNumColourIds; ++id) EXPECT_EQ(ids.count(id), 1u) << id;
}

TEST(LookAndFeelColours, WidgetBackgroundOfTheSchemeIsTheFrameBackground) {
    // LookAndFeel_V4 keeps its colour scheme apart from the colours set by identifier, so a change
    // of theme has to update both. The two values are those of FrameBackground.
    LookAndFeel_NW look(true);
    EXPECT_EQ(look.getCurrentColourScheme().getUIColour(LookAndFeel_V4::ColourScheme::widgetBackground).getARGB(),
              0xFF02020Au);
    look.SetColourMode(false);
    EXPECT_EQ(look.getCurrentColourScheme().getUIColour(LookAndFeel_V4::ColourScheme::widgetBackground).getARGB(),
              0xFFC7CDDEu);
}

TEST(LookAndFeelColours, ColourModeSettingZeroIsDarkAnyOtherLight) {
    const struct {
        int setting;
        bool dark;
    } cases[] = {{0, true}, {1, false}, {2, false}, {-1, false}};
    for (const auto& c : cases) EXPECT_EQ(LookAndFeel_NW::IsDarkColourMode(c.setting), c.dark) << c.setting;
}

TEST(LookAndFeelColours, OtherTracksCycleThroughSixColours) {
    // The last two entries show the wrap: track 6 gets Red again and track 7 Magenta. Blue and
    // Cyan are not in the cycle.
    const LookAndFeel_NW::ColourIds expected[] = {NW::Red,   NW::Magenta, NW::Violet, NW::SkyBlue,
                                                  NW::Green, NW::Lime,    NW::Red,    NW::Magenta};
    for (int track = 0; track < 8; ++track)
        EXPECT_EQ(LookAndFeel_NW::GetOtherTrackColourId(track), expected[track]) << track;
}

TEST(LookAndFeelTypeface, UnreadableFontDataLeavesTheDefaultTypeface) {
    LookAndFeel_NW look(true);
    // Taken before the failed load, so the test does not depend on which default font the machine
    // has.
    const Typeface::Ptr before = look.getTypefaceForFont(Font(12.0f));
    const char garbage[] = "not a font";
    look.SetTypeface(garbage, sizeof(garbage));
    const Typeface::Ptr after = look.getTypefaceForFont(Font(12.0f));
    // Stops the test here, as the next line dereferences the pointer.
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getName(), before->getName());
}

TEST(LookAndFeelTypeface, FontFileBytesBecomeTheDefaultSansSerifTypeface) {
    const File fontFile("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    // The test depends on a font installed on the machine and is skipped, not failed, where that
    // is absent.
    if (!fontFile.existsAsFile()) GTEST_SKIP() << "no font file to load";
    MemoryBlock bytes;
    ASSERT_TRUE(fontFile.loadFileAsData(bytes));
    LookAndFeel_NW look(true);
    // Font(12.0f) names no family and so asks for the default sans-serif, which is the typeface
    // replaced here.
    look.SetTypeface(bytes.getData(), bytes.getSize());
    EXPECT_EQ(look.getTypefaceForFont(Font(12.0f))->getName(), "DejaVu Sans Mono");
    // Fonts that name a family keep it.
    const Font named("DejaVu Serif", 12.0f, Font::plain);
    EXPECT_EQ(look.getTypefaceForFont(named)->getName(), "DejaVu Serif");
}

}  // namespace cantelo
