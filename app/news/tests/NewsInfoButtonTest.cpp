/*
 * Checks the news button by painting it into a 24 by 24 image and reading single pixels, in the
 * dark and in the light theme. The test follows one button through three states: no news, news
 * set, news cleared. The description is checked with the dot in the first two states, so that what
 * a screen reader gets agrees with what is painted.
 */
#include <gtest/gtest.h>

#include "app/news/NewsInfoButton.h"
#include "app/news/tests/NewsScreenshots.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

bool IsRed(juce::Colour colour) {
    return colour.getRed() > 200 && colour.getGreen() < 60 && colour.getBlue() < 60;
}

}  // namespace

TEST(NewsInfoButton, PaintsItsRedDotOnlyWhileNewsIsUnread) {
    for (const bool dark : {true, false}) {
        TestWindow window(120, 60, dark);
        NewsInfoButton button;
        window.addAndMakeVisible(button);
        button.setBounds(10, 10, 24, 24);
        int clicks = 0;
        button.onClick = [&] { ++clicks; };
        // The 10 by 10 image is centred in the 24 by 24 button: (24 - 10) / 2 = 7 on each axis.
        EXPECT_EQ(button.getImageBounds(), juce::Rectangle<float>(7, 7, 10, 10));

        // Each call paints the button afresh, so the images before and after a state change are
        // independent.
        const auto image = [&] { return button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f); };
        juce::Image plain = image();
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) ASSERT_FALSE(IsRed(plain.getPixelAt(x, y))) << x << "," << y;
        EXPECT_EQ(button.getDescription(), "No new arrivals.");

        button.SetHasNewArrivals(true);
        const juce::Image dotted = image();
        // A dot of diameter 6 at (2, 2): its centre is red, points just outside are not.
        EXPECT_TRUE(IsRed(dotted.getPixelAt(5, 5)));
        // The dot covers 2 to 8 on both axes, so 3 and 6 lie inside and 9 lies outside.
        EXPECT_TRUE(IsRed(dotted.getPixelAt(3, 5)));
        EXPECT_TRUE(IsRed(dotted.getPixelAt(6, 6)));
        EXPECT_FALSE(IsRed(dotted.getPixelAt(9, 5)));
        EXPECT_FALSE(IsRed(dotted.getPixelAt(5, 9)));
        EXPECT_FALSE(IsRed(dotted.getPixelAt(0, 0)));
        EXPECT_EQ(button.getDescription(), "New Arrivals");
        EXPECT_EQ(button.getTitle(), "News");
        EXPECT_EQ(button.getTooltip(), "New Arrivals");

        window.Click(button);
        EXPECT_EQ(clicks, 1);
        WriteNewsScreenshot(window.Snapshot().rescaled(480, 240, juce::Graphics::lowResamplingQuality),
                            dark ? "news_button_dark.png" : "news_button_light.png");
        button.SetHasNewArrivals(false);
        EXPECT_FALSE(IsRed(image().getPixelAt(5, 5)));
    }
}

}  // namespace cantelo
