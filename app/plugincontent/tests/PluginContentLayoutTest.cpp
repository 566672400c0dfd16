/*
 * Pins the pixel geometry of the plug-in window with worked numbers. PluginContentLayout::Compute
 * turns a window size, status bar height, tab count and side panel flags into rectangles, and
 * ControlPanelLayout::Compute then divides the control panel in the left column by height. Both
 * are called directly, without opening a window. The remaining tests use real components and check
 * their bounds, plus who owns and closes the dialog inside a DialogBasePanel.
 */
#include <gtest/gtest.h>

#include "app/plugincontent/ControlPanelLayout.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/ExportSettingComponent.h"
#include "app/plugincontent/PluginContentLayout.h"

namespace cantelo {

namespace {

using Rect = juce::Rectangle<int>;
using plugincontent::ControlPanelLayout;

PluginContentLayout::Result LayoutOf(int width, int height, std::array<bool, 3> side = {}) {
    PluginContentLayout::Input input;
    input.width = width;
    input.height = height;
    // Compute takes this height as an input, so it has to be worked out first from the same window
    // height. For 576 it is 22, which puts the bar at 576 - 22 = 554.
    input.statusBarHeight = PluginContentLayout::StatusBarHeight(height);
    input.sideShown = side;
    return PluginContentLayout::Compute(input);
}

}  // namespace

TEST(PluginContentLayout, ThePartsOfAWholeWindow) {
    const auto layout = LayoutOf(1024, 576, {false, false, true});
    EXPECT_EQ(layout.overlay, Rect(0, 0, 1024, 576));
    EXPECT_EQ(layout.statusBar, Rect(0, 554, 1024, 22));
    EXPECT_EQ(layout.voiceBox, Rect(0, 0, 100, 58));
    EXPECT_EQ(layout.controlPanel, Rect(0, 58, 100, 496));
    EXPECT_EQ(layout.menuButton, Rect(990, 0, 34, 34));
    EXPECT_EQ(layout.newsButton, Rect(956, 0, 34, 34));
    // Property, lyric and global parameter stand side by side, 13 pixels short of the news button:
    // 956 - 13 - 26 = 917. Tempo starts at the column's edge, and dynamics is the fourth 26 pixel
    // slot: 100 + 3 * 26 = 178.
    EXPECT_EQ(layout.barButtons[PluginContentLayout::PropertyBar], Rect(917, 8, 26, 26));
    EXPECT_EQ(layout.barButtons[PluginContentLayout::LyricBar], Rect(891, 8, 26, 26));
    EXPECT_EQ(layout.barButtons[PluginContentLayout::GlobalParameterBar], Rect(865, 8, 26, 26));
    EXPECT_EQ(layout.barButtons[PluginContentLayout::TempoBar], Rect(100, 8, 26, 26));
    EXPECT_EQ(layout.barButtons[PluginContentLayout::DynamicsBar], Rect(178, 8, 26, 26));
    // 661 free between dynamics and global parameter: the full bar, 7 tabs of 100 capped.
    EXPECT_TRUE(layout.fullAdjustBar);
    EXPECT_EQ(layout.adjustBar, Rect(204, 8, 661, 26));
    // The open side panel takes 270 pixels off the right, 1024 - 270 = 754, and the main panel
    // keeps 754 - 100 = 654. A hidden panel is an empty rectangle.
    EXPECT_EQ(layout.sidePanels[PluginContentLayout::PropertySide], Rect(754, 34, 270, 520));
    EXPECT_TRUE(layout.sidePanels[PluginContentLayout::LyricSide].isEmpty());
    EXPECT_EQ(layout.mainPanel, Rect(100, 34, 654, 520));
}

TEST(PluginContentLayout, NarrowerThanTheLeftColumnLeavesNothingForTheRest) {
    // With less than its usual 100 pixels the left column takes the whole width, and the other
    // widths must stop at zero instead of turning negative.
    const auto layout = LayoutOf(80, 576, {true, true, true});
    EXPECT_EQ(layout.voiceBox.getWidth(), 80);
    EXPECT_EQ(layout.controlPanel.getWidth(), 80);
    EXPECT_EQ(layout.menuButton.getWidth(), 0);
    EXPECT_EQ(layout.newsButton.getWidth(), 0);
    for (const auto& button : layout.barButtons) EXPECT_EQ(button.getWidth(), 0);
    EXPECT_EQ(layout.mainPanel.getWidth(), 0);
    for (const auto& panel : layout.sidePanels) EXPECT_EQ(panel.getWidth(), 0);
}

TEST(PluginContentLayout, SidePanelsShareTheHeightBelowTheTopBar) {
    struct Case {
        std::array<bool, 3> shown;
        std::array<int, 3> tops;
        std::array<int, 3> heights;
    };
    // 300 pixels below the top bar: 22 status + 34 top bar + 300.
    const Case cases[] = {
        {{true, true, true}, {34, 134, 234}, {100, 100, 100}},
        {{false, true, false}, {0, 34, 0}, {0, 300, 0}},
        {{true, false, true}, {34, 0, 184}, {150, 0, 150}},
    };
    for (const auto& c : cases) {
        const auto layout = LayoutOf(1024, 356, c.shown);
        // Hidden panels are left out of the division and stay at y 0 with height 0. With the first
        // and third shown, each gets 300 / 2 = 150 and the third moves up to 34 + 150 = 184.
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(layout.sidePanels[i].getY(), c.tops[i]);
            EXPECT_EQ(layout.sidePanels[i].getHeight(), c.heights[i]);
        }
        EXPECT_EQ(layout.mainPanel.getWidth(), 1024 - 100 - 270);
    }
}

TEST(PluginContentLayout, TheFullAdjustBarNeedsMoreThanFiftyATabAndTen) {
    // Free width between the dynamics and global parameter buttons: W - 363; 7 tabs need 360.
    struct Case {
        int width;
        int tabs;
        bool full;
        int barWidth;
    };
    // The limit is strict: 723 leaves 360 and gives the 100 pixel simplified bar, 724 leaves 361
    // and gives the full one. The full bar stops at 100 a tab, so 1200 uses 700 of its 837 free
    // pixels. At 413 just 50 are free, which cuts even the simplified bar to 50.
    const Case cases[] = {
        {723, 7, false, 100}, {724, 7, true, 361}, {1200, 7, true, 700}, {720, 7, false, 100},
        {413, 1, false, 50},  {424, 1, true, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        PluginContentLayout::Input input;
        input.width = c.width;
        input.height = 430;
        input.numAdjustTabs = c.tabs;
        const auto layout = PluginContentLayout::Compute(input);
        EXPECT_EQ(layout.fullAdjustBar, c.full);
        EXPECT_EQ(layout.adjustBar.getWidth(), c.barWidth);
        const int free = c.width - 363;
        EXPECT_EQ(layout.adjustBar.getX(), 204 + (free - c.barWidth) / 2);
        EXPECT_EQ(layout.adjustBar.getY(), 8 + (26 - 26) / 2);
    }
}

TEST(PluginContentLayout, TheStatusLineIsOneAndAHalfLinesHigh) {
    EXPECT_EQ(PluginContentLayout::StatusBarHeight(576), 22);
    // A window lower than 22 pixels caps the bar at the window's own height.
    EXPECT_EQ(PluginContentLayout::StatusBarHeight(10), 10);
}

TEST(PluginControlPanelLayout, HeightsJustBelowTheThresholds) {
    // At width 100, T(k) = k + 99.
    ASSERT_EQ(ControlPanelLayout::Threshold(305, 100), 404);
    ASSERT_EQ(ControlPanelLayout::Threshold(376, 100), 475);
    ASSERT_EQ(ControlPanelLayout::Threshold(408, 100), 507);
    struct Case {
        int height;
        bool captions;
        int buttonHeight;
        std::array<int, 4> readOutTops;
        Rect playControl, quantizeBox, editTools, language, freeze, background;
    };
    // 403, 474 and 506 are the last heights before a step, 507 the first after one. Below 404
    // language and freeze share a row; above, they are stacked and centred at (100 - 46) / 2 = 27.
    // Captions widen the read-out spacing from 33 to 46. At 507 the buttons grow from 30 to 46,
    // which pushes the parts below undo and redo down by 16, and the edit tools shrink to make
    // room.
    const Case cases[] = {
        {403, false, 30, {30, 63, 96, 129}, {4, 164, 92, 33}, {4, 200, 92, 30}, {4, 232, 92, 141},
         {50, 373, 46, 30}, {4, 373, 46, 30}, {4, 30, 92, 132}},
        {474, false, 30, {35, 68, 101, 134}, {4, 169, 92, 33}, {4, 205, 92, 30}, {4, 242, 92, 162},
         {27, 409, 46, 30}, {27, 439, 46, 30}, {4, 35, 92, 132}},
        {506, true, 30, {48, 94, 140, 186}, {4, 221, 92, 33}, {4, 270, 92, 30}, {4, 305, 92, 131},
         {27, 441, 46, 30}, {27, 471, 46, 30}, {4, 35, 92, 184}},
        {507, true, 46, {64, 110, 156, 202}, {4, 237, 92, 33}, {4, 286, 92, 30}, {4, 321, 92, 84},
         {27, 410, 46, 46}, {27, 456, 46, 46}, {4, 51, 92, 184}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const auto layout = ControlPanelLayout::Compute(100, c.height);
        EXPECT_EQ(layout.captionsShown, c.captions);
        EXPECT_EQ(layout.buttonHeight, c.buttonHeight);
        EXPECT_EQ(layout.undo, Rect(4, 0, 46, c.buttonHeight));
        EXPECT_EQ(layout.redo, Rect(50, 0, 46, c.buttonHeight));
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(layout.readOuts[i], Rect(4, c.readOutTops[i], 92, 30)) << i;
        if (c.captions) EXPECT_EQ(layout.captions[0], Rect(4, c.readOutTops[0] - 11, 92, 11));
        EXPECT_EQ(layout.playControl, c.playControl);
        EXPECT_EQ(layout.quantizeBox, c.quantizeBox);
        EXPECT_EQ(layout.editToolBar, c.editTools);
        EXPECT_EQ(layout.language, c.language);
        EXPECT_EQ(layout.freeze, c.freeze);
        EXPECT_EQ(layout.readOutBackground, c.background);
    }
}

TEST(DialogBasePanel, CentresItsDialogAndClipsItsHeight) {
    struct Case {
        int dialogHeight;
        Rect placed;
    };
    // 45 spare pixels put the first dialog at 22.5, rounded up to 23. The second is cut from 500
    // to 300 and starts at the top.
    for (const Case c : {Case{255, {100, 23, 400, 255}}, Case{500, {100, 0, 400, 300}}}) {
        DialogBasePanel panel;
        panel.setSize(600, 300);
        auto* dialog = new juce::Component();
        dialog->setSize(400, c.dialogHeight);
        panel.SetContent(dialog);
        EXPECT_EQ(dialog->getBounds(), c.placed);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(panel.GetCloseButton().getBounds(), Rect(565, 10, 25, 25));
        // A larger panel gives the dialog its height back.
        panel.setSize(600, 700);
        // The panel has to remember the height the dialog came with; the clipped component itself
        // would give 300 instead of 500.
        EXPECT_EQ(dialog->getHeight(), c.dialogHeight);
    }
}

TEST(DialogBasePanel, ANewDialogReplacesAndDeletesTheOld) {
    DialogBasePanel panel;
    panel.setSize(600, 400);
    // A SafePointer turns null when its component is deleted, so the deletion can be seen without
    // touching freed memory.
    juce::Component::SafePointer<juce::Component> first = new juce::Component();
    panel.SetContent(first.getComponent());
    juce::Component kept;
    // Passing false leaves ownership with the caller. This component lives on the stack, so the
    // panel may detach it but must not delete it.
    panel.SetContent(&kept, false);
    EXPECT_EQ(first.getComponent(), nullptr);
    EXPECT_EQ(panel.GetContent(), &kept);
    panel.SetContent(nullptr);
    EXPECT_EQ(kept.getParentComponent(), nullptr);
    panel.setVisible(true);
    panel.setAlwaysOnTop(true);
    // triggerClick posts the click as a message, so the loop must run before its effects can be
    // checked.
    panel.GetCloseButton().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.isAlwaysOnTop());
}

TEST(ExportSettingComponent, GeometryAtWidth400) {
    ExportSettingComponent dialog("Export");
    ASSERT_EQ(dialog.getWidth(), 400);
    ASSERT_EQ(dialog.getHeight(), 255);
    EXPECT_EQ(dialog.GetActionButton().getBounds(), Rect(210, 210, 80, 30));
    // Margins and gap are 15: 400 - 15 - 80 = 305, then 305 - 15 - 80 = 210.
    EXPECT_EQ(dialog.GetCancelButton().getBounds(), Rect(305, 210, 80, 30));
    EXPECT_EQ(dialog.GetBitDepthBox().getBounds(), Rect(126, 150, 259, 30));
    EXPECT_EQ(dialog.GetBrowseButton().getRight(), 370);
    EXPECT_EQ(dialog.GetBrowseButton().getY(), 45);
    EXPECT_EQ(dialog.GetPathField().getBounds(), Rect(30, 45, dialog.GetBrowseButton().getX() - 30, 30));
}

}  // namespace cantelo
