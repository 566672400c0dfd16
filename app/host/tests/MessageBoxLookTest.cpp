// The host's message boxes as the look-and-feel draws them.
#include <gtest/gtest.h>

#include "app/look/LookAndFeel_NW.h"
#include "app/look/tests/ImageProbe.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

// The framework's box drew its icon from above and left of its corner, over the border;
// the icon now lies inside, with nothing of it on the border's rows and columns.
TEST(MessageBoxLook, IconStaysInsideTheBoxBorder) {
    LookAndFeel_NW look(true);
    for (const auto type : {juce::MessageBoxIconType::WarningIcon, juce::MessageBoxIconType::InfoIcon}) {
        juce::AlertWindow alert("Cantelo", "No audio output device is open.", type);
        alert.setLookAndFeel(&look);
        alert.addButton("OK", 1);
        const juce::Image shot = ImageProbe::Snapshot(alert, juce::Colours::black);
        const juce::Colour outline = alert.findColour(juce::AlertWindow::outlineColourId);
        const juce::Colour background = alert.findColour(juce::AlertWindow::backgroundColourId);
        const juce::Colour icon = type == juce::MessageBoxIconType::WarningIcon ? juce::Colour(0x66ff2a00) : juce::Colour(0x6600b0b9);
        const juce::Colour iconOnBackground = background.overlaidWith(icon);
        // The border's rows along the icon's column, and the column along its rows.
        for (int x = 4; x < 90; ++x)
            for (int y = 0; y < 3; ++y)
                EXPECT_FALSE(ImageProbe::Near(shot.getPixelAt(x, y), iconOnBackground, 4)) << x << "," << y;
        for (int y = 4; y < 90; ++y)
            EXPECT_FALSE(ImageProbe::Near(shot.getPixelAt(1, y), iconOnBackground, 4)) << y;
        // The icon is drawn, inside.
        bool drawn = false;
        for (int y = 10; y < 70 && !drawn; ++y)
            for (int x = 10; x < 80 && !drawn; ++x) drawn = ImageProbe::Near(shot.getPixelAt(x, y), iconOnBackground, 4);
        EXPECT_TRUE(drawn);
        EXPECT_TRUE(ImageProbe::Near(shot.getPixelAt(0, alert.getHeight() / 2), outline, 40));
        SaveScreenshot(shot, type == juce::MessageBoxIconType::WarningIcon ? "message_box_warning" : "message_box_info");
        alert.setLookAndFeel(nullptr);
    }
}

}  // namespace cantelo
