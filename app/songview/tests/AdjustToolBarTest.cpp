/*
 * Checks the wide and the narrow edit tool bar against a real main panel and a shared control
 * status. BarsOverPanel puts both bars above the panel in one controller; the tests then click in
 * a test window or set the mode directly, and read the result from the status, the bars or the
 * recorded commands. Commands and pop-up lists arrive through the message loop, so those tests
 * pump it until the result shows. The last test saves pictures of the whole window in dark and
 * light colours.
 */
#include <gtest/gtest.h>

#include "app/document/EditToolTable.h"
#include "app/songview/AdjustToolBar.h"
#include "app/songview/SimplifiedAdjustToolBar.h"
#include "app/songview/tests/MainPanelFixture.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// The same indices serve for the wide bar's tabs and for the rows of the narrow bar's list.
constexpr int kNoteRow = 0, kVolumeRow = 2, kPitchRow = 3;

// The two bars above a main panel of the test song in the panel controller.
struct BarsOverPanel : MainPanelFixture {
    // The window is 940 high: the bars end at y = 34 and 33, and the panel takes the 900 pixels
    // from y = 40 down.
    explicit BarsOverPanel(bool dark = true) : MainPanelFixture(1600, 940, dark) {
        bar = std::make_unique<AdjustToolBar>(Control(), commands.manager);
        narrow = std::make_unique<SimplifiedAdjustToolBar>(Control(), commands.manager, EditToolDescriptors);
        controller.addAndMakeVisible(*bar);
        controller.addAndMakeVisible(*narrow);
        bar->setBounds(0, 6, 720, 28);
        narrow->setBounds(760, 7, 100, 26);
        panel->setBounds(0, 40, 1600, 900);
        Settle();
    }
    // Running animations are cancelled first, without jumping to their end positions, so that none
    // goes on moving a bar being destroyed. The bars go before the base class, whose status and
    // command manager they were given.
    ~BarsOverPanel() {
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        narrow.reset();
        bar.reset();
    }
    AdjustToolButton& Tab(int index) { return *bar->GetTab(index); }
    // Paints the component off screen and looks for a pixel brighter than 0.9. The area is in the
    // component's own coordinates, and an empty one gives false.
    bool HasWhiteIn(juce::Component& c, juce::Rectangle<int> area) {
        const auto image = c.createComponentSnapshot(c.getLocalBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.9f) return true;
        return false;
    }

    std::unique_ptr<AdjustToolBar> bar;
    std::unique_ptr<SimplifiedAdjustToolBar> narrow;
};

}  // namespace

TEST(AdjustToolBar, EyesFollowTheRulesOfTheStatus) {
    BarsOverPanel f;
    auto& control = f.Control();
    control.SetEditMode(ControlPanelStatus::Pitch);
    f.Settle();
    // The current mode's eye stays on.
    f.window.Click(f.Tab(kPitchRow).GetShowHideButton());
    EXPECT_TRUE(f.Tab(kPitchRow).GetShowHideButton().getToggleState());
    EXPECT_TRUE(control.IsPanelShown(ControlPanelStatus::Pitch));
    // Another mode's eye shows and hides its panel behind the current one.
    const int changes = f.controller.statusChanges;
    // Volume starts hidden, so the first click shows it and the second hides it, while Pitch stays
    // the mode throughout.
    f.window.Click(f.Tab(kVolumeRow).GetShowHideButton());
    EXPECT_TRUE(control.IsPanelShown(ControlPanelStatus::Volume));
    EXPECT_EQ(control.GetEditMode(), ControlPanelStatus::Pitch);
    // The controller has to hear of the change as well; the count is compared with the one taken
    // before the click, as the setup may already have raised it.
    EXPECT_GT(f.controller.statusChanges, changes);
    f.window.Click(f.Tab(kVolumeRow).GetShowHideButton());
    EXPECT_FALSE(control.IsPanelShown(ControlPanelStatus::Volume));
    // While notes are edited, Volume's eye makes Volume the mode.
    control.SetEditMode(ControlPanelStatus::Note);
    // Volume was hidden again above, yet in Note mode the same click changes the mode and selects
    // the tab instead of only showing a panel.
    f.window.Click(f.Tab(kVolumeRow).GetShowHideButton());
    EXPECT_EQ(control.GetEditMode(), ControlPanelStatus::Volume);
    EXPECT_EQ(f.bar->getCurrentTabIndex(), kVolumeRow);
}

TEST(AdjustToolBar, TabClickInvokesItsCommand) {
    BarsOverPanel f;
    f.window.Click(f.Tab(kPitchRow));
    // The command may run after the click returns, so the loop is pumped. The result is ignored
    // here because the next line checks the same condition and reports it.
    TestWindow::PumpUntil([&] { return f.commands.performed.contains(SongEditorCommandIDs::EditPitch); });
    EXPECT_TRUE(f.commands.performed.contains(SongEditorCommandIDs::EditPitch));
    // JUCE appends a shortcut in square brackets to a command's tooltip; cutting at the bracket
    // keeps the check independent of key mappings.
    EXPECT_EQ(f.Tab(kPitchRow).getTooltip().upToFirstOccurrenceOf(" [", false, false), "Edit Pitch");
}

TEST(AdjustToolBar, CodeShowsOnlyOnWideEnoughTabs) {
    BarsOverPanel f;
    auto& tab = f.Tab(kVolumeRow);  // not current: white code
    struct Case {
        int width;
        bool code;
    };
    // Widths 61 and 60 sit on either side of the limit. The gap searched is 44, 5 and 4 pixels
    // wide for the three cases, so even at 60 there is an area to find white in, and its absence
    // means the code was not drawn.
    for (const Case c : {Case{100, true}, Case{61, true}, Case{60, false}}) {
        tab.setSize(c.width, 28);
        // Between the icon (ends at 26) and the show/hide button (starts at width - 26).
        const juce::Rectangle<int> gap(30, 6, juce::jmax(0, c.width - 26 - 30), 20);
        EXPECT_EQ(f.HasWhiteIn(tab, gap), c.code && !gap.isEmpty()) << c.width;
    }
}

TEST(AdjustToolBar, StatusStoredAndRestored) {
    BarsOverPanel f;
    auto& control = f.Control();
    control.SetEditMode(ControlPanelStatus::Volume);
    control.SetEditMode(ControlPanelStatus::Note);
    juce::ValueTree editor("SongEditorStatus");
    f.bar->StoreStatus(editor);
    // Storing a second time must update the existing child, not add another.
    f.bar->StoreStatus(editor);
    ASSERT_EQ(editor.getNumChildren(), 1);
    // Note is the current mode at this point, and it is stored as -1.
    EXPECT_EQ(static_cast<int>(editor.getChild(0)["MainPanel"]), -1);
    EXPECT_EQ(static_cast<int>(editor.getChild(0)["SubPanel"]), 5);

    juce::ValueTree old("SongEditorStatus"), child("AdjustToolBarStatus");
    // This child has no SubPanel property, so restoring must cope with the mode alone: 10 gives
    // Vibrato, with Pitch shown as well and tab 4 selected.
    child.setProperty("MainPanel", 10, nullptr);
    old.appendChild(child, nullptr);
    f.bar->RestoreStatus(old);
    EXPECT_EQ(control.GetEditMode(), ControlPanelStatus::Vibrato);
    EXPECT_TRUE(control.IsPanelShown(ControlPanelStatus::Pitch));
    EXPECT_EQ(f.bar->getCurrentTabIndex(), 4);
}

TEST(SimplifiedAdjustToolBar, ShowsTheModeAndListsEveryRow) {
    BarsOverPanel f;
    auto& control = f.Control();
    control.SetEditMode(ControlPanelStatus::Vibrato);
    EXPECT_EQ(f.narrow->GetCurrentToolButton().GetDescriptor().code, "VIB");
    control.SetEditMode(ControlPanelStatus::Pitch);
    EXPECT_EQ(f.narrow->GetCurrentToolButton().GetDescriptor().code, "PIT");

    f.window.Click(f.narrow->GetCurrentToolButton());
    // An assertion, not an expectation, since the list is dereferenced on the next line.
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return f.narrow->GetOpenList() != nullptr; }));
    auto& list = *f.narrow->GetOpenList();
    EXPECT_EQ(list.getWidth(), 166);
    EXPECT_EQ(list.getHeight(), 182);
    EXPECT_TRUE(list.GetRow(kPitchRow).IsCurrent());

    // The Note row's eye takes no clicks.
    auto& noteEye = list.GetRow(kNoteRow).GetShowHideButton();
    const bool before = noteEye.getToggleState();
    f.window.Click(noteEye);
    EXPECT_EQ(noteEye.getToggleState(), before);
    // The click must not reach the row behind the eye either, which could have changed the mode.
    EXPECT_EQ(control.GetEditMode(), ControlPanelStatus::Pitch);
    // Volume's eye shows Volume behind Pitch; the row itself invokes its command.
    f.window.Click(list.GetRow(kVolumeRow).GetShowHideButton());
    EXPECT_TRUE(control.IsPanelShown(ControlPanelStatus::Volume));
    // The point is given so that the click lands on the row and not on its eye.
    f.window.Click(list.GetRow(kVolumeRow), {20, 13});
    TestWindow::PumpUntil([&] { return f.commands.performed.contains(SongEditorCommandIDs::EditVolume); });
    EXPECT_TRUE(f.commands.performed.contains(SongEditorCommandIDs::EditVolume));
}

TEST(MainPanelScreenshots, PitchModeWithVolumeAndVibratoShownInBothColourModes) {
    for (const bool dark : {true, false}) {
        BarsOverPanel f(dark);
        f.LoadSong(40);
        auto& control = f.Control();
        // Vibrato gets no ShowPanel call; it is visited as a mode before Pitch, which is what
        // leaves it shown behind.
        control.SetEditMode(ControlPanelStatus::Vibrato);
        control.SetEditMode(ControlPanelStatus::Pitch);
        control.ShowPanel(ControlPanelStatus::Volume, true);
        for (int i = 0; i < 4; ++i) f.panel->GetMarkPanel().SetLaneVisible(i, true);
        f.panel->RelayoutPanels();
        f.panel->GetVerticalZoom().setValue(0.3, juce::sendNotificationSync);
        f.panel->GetVerticalScrollBar().setCurrentRangeStart(-0.15, juce::sendNotificationSync);
        f.panel->GetHorizontalScrollBar().setCurrentRangeStart(0.0, juce::sendNotificationSync);
        f.pluginStatus.SetPosition(2.0);
        f.panel->UpdateScrollPosition(false);
        // Gives pending layout, animation and repaint messages time to run before the list is
        // opened.
        TestWindow::Pump(400);
        f.window.Click(f.narrow->GetCurrentToolButton());
        ASSERT_TRUE(TestWindow::PumpUntil([&] { return f.narrow->GetOpenList() != nullptr; }));
        TestWindow::Pump(300);
        EXPECT_TRUE(SaveScreenshot(f.window.Snapshot(), dark ? "main_panel_pitch_dark" : "main_panel_pitch_light"));
        juce::PopupMenu::dismissAllActiveMenus();
        // The list sits in a call-out box that closes through a posted message, so it is dismissed
        // and the loop pumped before the fixture goes at the end of this pass. Either pointer may
        // be null if the list has already closed.
        if (auto* list = f.narrow->GetOpenList())
            if (auto* box = list->findParentComponentOfClass<juce::CallOutBox>()) box->dismiss();
        TestWindow::Pump(100);
    }
}

}  // namespace cantelo
