/*
 * Checks where the song editor's content places its panels, buttons and adjust bars, in pixels at
 * fixed sizes. The tests switch panels through their buttons with synchronous notifications, or
 * resize the content, and then read the bounds straight away. The expected boxes are worked out by
 * hand from the fixed margins, so a change to a margin, a button size or the column width alters
 * many of them together.
 */
#include <gtest/gtest.h>

#include "app/songview/AdjustToolBar.h"
#include "app/songview/GlobalParameterPanel.h"
#include "app/songview/MainPanel.h"
#include "app/songview/SimplifiedAdjustToolBar.h"
#include "app/songview/SingerControlPanel.h"
#include "app/hosteditor/tests/SongEditorWindow.h"
#include "app/marks/ObjectPropertyPanel.h"
#include "app/pianoroll/LyricEditorComponent.h"
#include "app/widgets/LoadingSpinnerComponent.h"

namespace cantelo {

namespace {

using Content = SingerPluginContent;
using Box = juce::Rectangle<int>;

struct LayoutCase {
    const char* what;
    bool lyric, global, property;
    Box main, globalPanel, lyricPanel, propertyPanel;  // empty: hidden
};

// The right column is 270 wide, so the main panel shrinks from 900 to 630 as soon as one panel in
// it is open. The open panels share the 566 pixels below the button row equally: two get 283 each,
// three get 188 each, and the last ends at 598, leaving 2 of the 600 unused.
const LayoutCase kLayoutCases[] = {
    {"no column", false, false, false, {100, 34, 900, 566}, {}, {}, {}},
    {"global parameters and property",
     false,
     true,
     true,
     {100, 34, 630, 566},
     {730, 34, 270, 283},
     {},
     {730, 317, 270, 283}},
    {"all three, 2 pixels left at the bottom",
     true,
     true,
     true,
     {100, 34, 630, 566},
     {730, 34, 270, 188},
     {730, 222, 270, 188},
     {730, 410, 270, 188}},
    {"lyrics alone", true, false, false, {100, 34, 630, 566}, {}, {730, 34, 270, 566}, {}},
};

// Sets all three buttons each time, so a case does not depend on what the one before left open.
void SetColumns(Content& content, bool lyric, bool global, bool property) {
    content.GetPanelButton(Content::LyricButton).setToggleState(lyric, juce::sendNotificationSync);
    content.GetPanelButton(Content::GlobalParameterButton).setToggleState(global, juce::sendNotificationSync);
    content.GetPanelButton(Content::PropertyButton).setToggleState(property, juce::sendNotificationSync);
}

// A hidden component can keep its old bounds, so hidden is turned into an empty box and one
// comparison covers both visibility and place.
Box Shown(juce::Component& component) {
    return component.isVisible() ? component.getBounds() : Box();
}

}  // namespace

TEST(SongEditorLayout, ColumnsAndButtonsAtThousandBySixHundred) {
    SongEditorWindow window(MakeStandInSongTrack());
    window.Editor().setSize(1000, 600);
    Content& content = window.Content();
    // Every box below assumes this size, so the test stops here if the editor did not take it.
    ASSERT_EQ(content.getBounds(), Box(0, 0, 1000, 600));
    for (const auto& c : kLayoutCases) {
        SetColumns(content, c.lyric, c.global, c.property);
        EXPECT_EQ(content.GetControlPanel().getBounds(), Box(0, 8, 100, 592)) << c.what;
        EXPECT_EQ(content.GetMainPanel().getBounds(), c.main) << c.what;
        EXPECT_EQ(Shown(content.GetGlobalParameterPanel()), c.globalPanel) << c.what;
        EXPECT_EQ(Shown(content.GetLyricEditor()), c.lyricPanel) << c.what;
        EXPECT_EQ(Shown(content.GetPropertyPanel()), c.propertyPanel) << c.what;
        EXPECT_EQ(content.GetLoadingSpinner().getBounds(), Box(0, 0, 1000, 600)) << c.what;
    }
    // The column buttons run leftwards from 13 pixels short of the right edge (1000 - 13 - 26 =
    // 961), the lane buttons rightwards from the control panel's edge at 100, ending at 204.
    const std::pair<int, Box> buttons[] = {{Content::PropertyButton, {961, 8, 26, 26}},
                                           {Content::LyricButton, {935, 8, 26, 26}},
                                           {Content::GlobalParameterButton, {909, 8, 26, 26}},
                                           {Content::TempoButton, {100, 8, 26, 26}},
                                           {Content::BeatButton, {126, 8, 26, 26}},
                                           {Content::KeyButton, {152, 8, 26, 26}},
                                           {Content::DynamicsButton, {178, 8, 26, 26}}};
    for (const auto& [button, box] : buttons) EXPECT_EQ(content.GetPanelButton(button).getBounds(), box) << button;
    // The free width between the buttons (1000 - 295) holds the seven tabs, 700 wide.
    EXPECT_TRUE(content.GetAdjustToolBar().isVisible());
    // The free width runs from 204 to 909, which is 705. The 5 spare pixels are halved as
    // integers, so the bar starts at 206.
    EXPECT_EQ(content.GetAdjustToolBar().getBounds(), Box(204 + (705 - 700) / 2, 8, 700, 26));
}

// The buttons and margins take 295 pixels: 656 leaves 361 and gets the full bar, while 655 leaves
// 360 and gets the simplified one, 100 wide and centred at 334. At 720 the full bar fills all 425.
TEST(SongEditorLayout, TheFullAdjustBarNeedsMoreThanFiftyPixelsPerTab) {
    struct WidthCase {
        int width;
        bool full;
        Box bar;
    };
    const WidthCase cases[] = {
        {656, true, {204, 8, 361, 26}},
        {655, false, {204 + (360 - 100) / 2, 8, 100, 26}},
        {720, true, {204, 8, 425, 26}},
    };
    SongEditorWindow window(MakeStandInSongTrack());
    Content& content = window.Content();
    // The widths in the cases hold for seven tabs only.
    ASSERT_EQ(content.GetAdjustToolBar().getNumTabs(), 7);
    for (const auto& c : cases) {
        // Below the editor's limits: the content is laid out at the width all the same.
        content.setSize(c.width, 600);
        EXPECT_EQ(content.GetAdjustToolBar().isVisible(), c.full) << c.width;
        EXPECT_EQ(content.GetSimplifiedAdjustToolBar().isVisible(), !c.full) << c.width;
        // The two bars are different types, so one is cast to the common base for the conditional
        // to have a single type.
        juce::Component& shown =
            c.full ? static_cast<juce::Component&>(content.GetAdjustToolBar()) : content.GetSimplifiedAdjustToolBar();
        EXPECT_EQ(shown.getBounds(), c.bar) << c.width;
    }
}

TEST(SongEditorLayout, ALaneButtonClickedOffHidesItsLaneAndSaysShow) {
    SongEditorWindow window(MakeStandInSongTrack());
    Content& content = window.Content();
    auto& tempo = content.GetPanelButton(Content::TempoButton);
    // Switched on first, so the click below is sure to switch it off and the strip's height is
    // measured with the lane in it.
    tempo.setToggleState(true, juce::sendNotificationSync);
    // The key's text is taken from JUCE because the name of the modifier can differ between
    // platforms.
    const juce::String suffix =
        " [" + juce::KeyPress('T', juce::ModifierKeys::altModifier, 0).getTextDescription() + "]";
    EXPECT_EQ(tempo.getTooltip(), "Hide Tempo" + suffix);
    const int stripHeight = content.GetMainPanel().GetMarkPanel().getHeight();
    window.Click(tempo);
    EXPECT_FALSE(tempo.getToggleState());
    EXPECT_FALSE(content.GetMainPanel().GetMarkPanel().GetLane(MarkStripLayout::Tempo).isVisible());
    EXPECT_LT(content.GetMainPanel().GetMarkPanel().getHeight(), stripHeight);
    EXPECT_EQ(tempo.getTooltip(), "Show Tempo" + suffix);
    // The title names both directions and stays the same, while the tooltip follows the state.
    EXPECT_EQ(tempo.getTitle(), "Show/Hide Tempo Panel");
}

}  // namespace cantelo
