/*
 * Checks how the strip's layout stacks the visible lanes below the 24 px ruler and beside the 78
 * px title column.
 */
#include <gtest/gtest.h>

#include "app/marks/MarkStripLayout.h"

namespace cantelo {

TEST(MarkStripLayout, HiddenLanesTakeNoRoom) {
    namespace Layout = MarkStripLayout;
    const auto bounds = Layout::LaneBounds({false, true, false, true}, 1000);
    EXPECT_TRUE(bounds[Layout::Tempo].isEmpty());
    EXPECT_TRUE(bounds[Layout::Key].isEmpty());
    EXPECT_EQ(bounds[Layout::Beat], juce::Rectangle<int>(78, 24, 922, 24));
    EXPECT_EQ(bounds[Layout::Dynamics], juce::Rectangle<int>(78, 48, 922, 24));
    EXPECT_EQ(Layout::Height({false, true, false, true}), 72);
    EXPECT_EQ(Layout::Height({true, true, true, true}), 120);
    // At 50 px the title column alone is too wide, so the lanes get width 0 instead of -28.
    EXPECT_EQ(Layout::LaneBounds({true, true, true, true}, 50)[Layout::Dynamics], juce::Rectangle<int>(78, 96, 0, 24));
}

}  // namespace cantelo
