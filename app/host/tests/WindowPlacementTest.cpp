/*
 * Checks that bounds are moved into the area and shrunk only where they are larger than it.
 */
#include <gtest/gtest.h>

#include "app/host/WindowPlacement.h"

namespace cantelo {

TEST(WindowPlacement, MovesAndShrinksBoundsIntoTheArea) {
    const juce::Rectangle<int> area(0, 0, 1600, 1000);
    // In the second row the far corner decides: x becomes 1600 - 800 = 800 and y 1000 - 600 = 400.
    const struct {
        juce::Rectangle<int> bounds, expected;
    } cases[] = {{{100, 100, 800, 600}, {100, 100, 800, 600}},
                 {{3000, 2000, 800, 600}, {800, 400, 800, 600}},
                 {{-500, -40, 800, 600}, {0, 0, 800, 600}},
                 {{200, 100, 2000, 1200}, {0, 0, 1600, 1000}}};
    for (const auto& c : cases) EXPECT_EQ(WindowPlacement::KeepInside(c.bounds, area), c.expected) << c.bounds.toString();
}

}  // namespace cantelo
