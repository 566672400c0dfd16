#include <gtest/gtest.h>

#include "app/marks/MarkStripLayout.h"

TEST(MarkStripLayout, HiddenLanesTakeNoRoom) {
    using namespace MarkStripLayout;
    const auto bounds = LaneBounds({false, true, false, true}, 1000);
    EXPECT_TRUE(bounds[Tempo].isEmpty());
    EXPECT_TRUE(bounds[Key].isEmpty());
    EXPECT_EQ(bounds[Beat], juce::Rectangle<int>(78, 24, 922, 24));
    EXPECT_EQ(bounds[Dynamics], juce::Rectangle<int>(78, 48, 922, 24));
    EXPECT_EQ(Height({false, true, false, true}), 72);
    EXPECT_EQ(Height({true, true, true, true}), 120);
    EXPECT_EQ(LaneBounds({true, true, true, true}, 50)[Dynamics], juce::Rectangle<int>(78, 96, 0, 24));
}
