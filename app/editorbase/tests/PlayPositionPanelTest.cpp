/*
 * Checks where the play cursor stands for a given tick and that its line is drawn there and
 * nowhere else. The panel is built on two variables of the test and follows later changes to them.
 * A second test moves the cursor over a parent that caches its pixels, where a missing repaint
 * would show.
 */
#include <gtest/gtest.h>

#include "app/editorbase/PlayPositionPanel.h"
#include "app/look/LayerImageCache.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

TEST(PlayPositionPanel, CursorSitsAtItsTickAndAnEmptyViewDrawsNothing) {
    TestWindow window(400, 100);
    int first = 960, last = 4800;
    PlayPositionPanel panel(first, last);
    window.addAndMakeVisible(panel);
    panel.setBounds(0, 0, 384, 100);
    // Both start as true, so a false can come from the panel alone.
    bool clicks = true, childClicks = true;
    panel.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    EXPECT_FALSE(panel.isAccessible());

    panel.SetPosition(960.0);
    EXPECT_DOUBLE_EQ(*panel.CursorX(), 0.0);
    // (2880 - 960) ticks at 0.1 pixel each give 192.
    panel.SetPosition(2880.0);
    EXPECT_DOUBLE_EQ(*panel.CursorX(), 192.0);
    const juce::Image shot = window.Snapshot();
    // The line is 1.5 pixels wide around x 192, so its middle pixel is mostly white.
    EXPECT_GT(shot.getPixelAt(192, 50).getBrightness(), 0.75f);
    EXPECT_LT(shot.getPixelAt(150, 50).getBrightness(), 0.5f);
    // Near the top the cursor covers the pixel whole, unlike the thin line further down.
    EXPECT_EQ(shot.getPixelAt(192, 3), juce::Colours::white);

    last = first;
    EXPECT_FALSE(panel.CursorX().has_value());
    // Changing the variable does not tell the panel anything, so the new picture has to be asked
    // for.
    window.repaint();
    const juce::Image empty = window.Snapshot();
    for (int x = 0; x < 384; ++x) ASSERT_NE(empty.getPixelAt(x, 50), juce::Colours::white) << x;
}

// The main panel keeps its pixels between frames: the line's move alone must show.
TEST(PlayPositionPanel, AMoveShowsOverAPanelThatKeepsItsPixels) {
    TestWindow window(400, 100);
    juce::Component holder;
    holder.setBounds(window.getLocalBounds());
    window.addAndMakeVisible(holder);
    LayerImageCache::Attach(holder);
    int first = 960, last = 4800;
    PlayPositionPanel panel(first, last);
    panel.setBounds(0, 0, 384, 100);
    holder.addAndMakeVisible(panel);
    panel.SetPosition(2880.0);
    // Lets the cached pixels settle with the line at x 192 before it moves.
    window.Snapshot();
    window.Snapshot();
    panel.SetPosition(1920.0);
    const juce::Image shot = window.Snapshot();
    EXPECT_GT(shot.getPixelAt(96, 50).getBrightness(), 0.75f);
    // The old place must be repainted too, or the line would stand in both.
    EXPECT_LT(shot.getPixelAt(192, 50).getBrightness(), 0.5f);
    EXPECT_NE(shot.getPixelAt(192, 3), juce::Colours::white);
}

}  // namespace cantelo
