/*
 * Runs the edit tool bar against a real command manager and a recording target. A click or a wheel
 * step makes the bar invoke a command; the target notes its id and the window's handler then sets
 * the tool on the bar. The toggle states are thus the result of the whole round trip. Commands
 * arrive through the message loop, so the tests pump it before they look.
 */
#include <gtest/gtest.h>

#include "app/editorbase/EditToolBar.h"
#include "app/widgets/tests/Screenshots.h"
#include "app/editorbase/tests/SongEditorCommandTarget.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

// The bar in a window, its commands in a real manager whose handler sets the tool
// back on the bar, as the song editor's content does.
struct ToolBarWindow : TestWindow {
    explicit ToolBarWindow(bool dark = true) : TestWindow(300, 200, dark), bar(commands.manager) {
        commands.manager.getKeyMappings()->resetToDefaultMappings();
        commands.onPerform = [this](juce::CommandID id) {
            // A negative result means that the command chooses no edit tool; the bar then keeps
            // its state.
            const int tool = SongEditorCommandIDs::EditToolOfCommand(id);
            if (tool >= 0) bar.SetCurrentTool(tool);
        };
        bar.sendLookAndFeelChange();
        addAndMakeVisible(bar);
        bar.setBounds(10, 10, 90, 60);
        Pump();
    }
    std::vector<bool> States() {
        std::vector<bool> states;
        for (int tool = 0; tool < EditToolBar::kNumTools; ++tool)
            states.push_back(bar.GetButton(tool).getToggleState());
        return states;
    }
    // Hands the bar a made-up event directly, with the vertical delta as its one wheel movement.
    void Wheel(float deltaY) {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = deltaY;
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent e(source, {5.0f, 5.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar,
                                 juce::Time::getCurrentTime(), {5.0f, 5.0f}, juce::Time::getCurrentTime(), 1, false);
        bar.mouseWheelMove(e, wheel);
    }

    SongEditorCommandTarget commands;
    EditToolBar bar;
};

}  // namespace

TEST(EditToolBar, LaysOutThreeColumnsUntilHeightReachesOneAndAHalfWidths) {
    ToolBarWindow window;
    struct Case {
        int height;
        int side;
        juce::Point<int> draw;
        juce::Point<int> split;
    };
    // The bar is 90 wide, so the limit is 135. At 134 there are three columns of 30, which puts
    // button 2 at the end of the first row and button 5 below it. At 135 there are two columns of
    // 45: button 2 starts the second row and button 5 ends the third.
    const Case cases[] = {{134, 30, {60, 0}, {60, 30}}, {135, 45, {0, 45}, {45, 90}}};
    for (const auto& c : cases) {
        window.bar.setSize(90, c.height);
        EXPECT_EQ(window.bar.GetButton(0).getBounds(), juce::Rectangle<int>(0, 0, c.side, c.side)) << c.height;
        EXPECT_EQ(window.bar.GetButton(2).getPosition(), c.draw) << c.height;
        EXPECT_EQ(window.bar.GetButton(5).getPosition(), c.split) << c.height;
    }
}

TEST(EditToolBar, StartsOnDrawAndClicksInvokeTheToolCommand) {
    ToolBarWindow window;
    EXPECT_EQ(window.States(), (std::vector<bool>{false, false, true, false, false, false}));
    window.Click(window.bar.GetButton(1));
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return window.commands.performed.size() == 1; }));
    // Leaves time for a second, unwanted invocation, which the count below would show.
    TestWindow::Pump(100);
    ASSERT_EQ(window.commands.performed.size(), 1);
    EXPECT_EQ(window.commands.performed[0], SongEditorCommandIDs::BulkSelectionTool);
    EXPECT_EQ(window.States(), (std::vector<bool>{false, true, false, false, false, false}));
}

TEST(EditToolBar, WheelStepsThroughTheToolsAndDoesNothingWithNoneOn) {
    ToolBarWindow window;
    window.bar.SetCurrentTool(0);
    // A positive delta steps back, and from tool 0 it wraps round to the last one.
    window.Wheel(0.2f);  // away from the user
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return window.commands.performed.size() == 1; }));
    EXPECT_EQ(window.commands.performed[0], SongEditorCommandIDs::SplitAndJoinTool);
    // The handler has moved the bar to the split tool by now, so the start is set again before the
    // step forward to tool 1.
    window.bar.SetCurrentTool(0);
    window.Wheel(-0.2f);
    ASSERT_TRUE(TestWindow::PumpUntil([&] { return window.commands.performed.size() == 2; }));
    EXPECT_EQ(window.commands.performed[1], SongEditorCommandIDs::BulkSelectionTool);

    // Tools run from 0 to 5, so 6 matches no button and turns them all off.
    window.bar.SetCurrentTool(6);
    EXPECT_EQ(window.States(), std::vector<bool>(6, false));
    window.Wheel(0.2f);
    // There is no event to wait for when nothing should happen, hence a fixed time; the count must
    // stay at 2.
    TestWindow::Pump(100);
    EXPECT_EQ(window.commands.performed.size(), 2);
}

TEST(EditToolBar, TooltipsCarryTheCommandKeysAndIconsFollowTheColourMode) {
    for (const bool dark : {true, false}) {
        ToolBarWindow window(dark);
        // The expected key text is made by JUCE, as the description of the command modifier
        // differs between platforms.
        const juce::String key = juce::KeyPress('3', juce::ModifierKeys::commandModifier, 0).getTextDescription();
        EXPECT_EQ(window.bar.GetButton(2).getTooltip(), "Draw Tool [" + key + "]");
        EXPECT_EQ(window.bar.GetButton(2).getTitle(), "Draw Tool");
        EXPECT_EQ(window.bar.GetButton(5).getName(), "split tool button");
        window.bar.setSize(90, 60);
        TestWindow::Pump();
        const juce::Image shot = window.Snapshot();
        // Some pixel of the pencil takes the text colour of the mode.
        const juce::Colour ink = window.look.findColour(LookAndFeel_NW::Text);
        bool inked = false;
        // Button bounds are relative to the bar, which sits at (10, 10) in the window that was
        // photographed.
        const auto draw = window.bar.GetButton(2).getBoundsInParent().translated(10, 10);
        for (int y = draw.getY(); y < draw.getBottom() && !inked; ++y)
            for (int x = draw.getX(); x < draw.getRight() && !inked; ++x) inked = shot.getPixelAt(x, y) == ink;
        EXPECT_TRUE(inked) << (dark ? "dark" : "light");
        SaveScreenshot(shot, juce::String("edit_tool_bar_") + (dark ? "dark" : "light"));
    }
}

}  // namespace cantelo
