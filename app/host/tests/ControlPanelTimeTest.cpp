/*
 * Checks the text ControlPanel::FormatTime gives for a few times in seconds.
 */
#include <gtest/gtest.h>

#include "app/host/ControlPanel.h"

namespace cantelo {

TEST(ControlPanelTime, ShowsMinutesSecondsAndTruncatedMilliseconds) {
    // 59.9999 has to stay at 59.999, where rounding would give a full minute, and 6000.5 shows
    // minutes running past 99 instead of turning into hours.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0.0, "00:00.000"}, {125.4567, "02:05.456"}, {59.9999, "00:59.999"},
                 {60.0, "01:00.000"}, {6000.5, "100:00.500"}};
    for (const auto& c : cases) EXPECT_EQ(ControlPanel::FormatTime(c.seconds), juce::String(c.text)) << c.seconds;
}

}  // namespace cantelo
