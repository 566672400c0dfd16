#include <gtest/gtest.h>

#include "app/marks/MarkStripLayout.h"
#include "app/marks/RulerPainter.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// The ruler and grid of a strip with the beat and dynamics lanes shown over 4/4 then
// 3/4 from measure 3, with hidden tempo and key marks in some beats.
class RulerStrip : public juce::Component {
public:
    static constexpr int kWidth = 1200;

    RulerStrip() {
        const MarkStripLayout::Visibility visible{false, true, false, true};
        const int lanesWidth = kWidth - MarkStripLayout::kTitleWidth;
        beats = RulerWalk::Walk({{0, 4, 4}, {7680, 3, 4}}, TickAxis{0, 19200, static_cast<double>(lanesWidth)},
                                {{"T", {0, 5000, 9000}}, {"K", {960, 5000}}});
        rows.left = MarkStripLayout::kTitleWidth;
        rows.height = MarkStripLayout::Height(visible);
        for (const auto& lane : MarkStripLayout::LaneBounds(visible, kWidth))
            if (!lane.isEmpty()) rows.laneTops.push_back(lane.getY());
        setSize(kWidth, rows.height);
    }
    void paint(juce::Graphics& g) override {
        g.fillAll(findColour(LookAndFeel_NW::Background));
        RulerPainter::Paint(g, getLookAndFeel(), beats, rows);
    }

    std::vector<RulerWalk::Beat> beats;
    RulerPainter::Rows rows;
};

}  // namespace

TEST(RulerPainter, BarLinesCrossTheStripAndBeatTicksSitAtTheFootOfEachRow) {
    for (const bool dark : {true, false}) {
        TestWindow window(RulerStrip::kWidth, 120, dark);
        RulerStrip strip;
        window.addAndMakeVisible(strip);
        TestWindow::Pump();
        const juce::Image shot = strip.createComponentSnapshot(strip.getLocalBounds(), true, 1.0f);
        const juce::Colour background = window.look.findColour(LookAndFeel_NW::Background);
        // Measure 2 starts at tick 3840: a bar line from top to bottom.
        const int bar = 78 + static_cast<int>(strip.beats[4].x);
        ASSERT_TRUE(strip.beats[4].startsMeasure);
        EXPECT_NE(shot.getPixelAt(bar, 2), background);
        EXPECT_NE(shot.getPixelAt(bar, strip.getHeight() - 2), background);
        // A beat inside measure 1: a tick at the foot of the ruler, none at its top.
        const int beat = 78 + static_cast<int>(strip.beats[2].x);
        EXPECT_NE(shot.getPixelAt(beat, 22), background);
        EXPECT_EQ(shot.getPixelAt(beat, 4), background);
        EXPECT_EQ(strip.beats[1].hiddenMarks, "K");
        SaveScreenshot(shot, juce::String("ruler_") + (dark ? "dark" : "light"));
        window.removeChildComponent(&strip);
    }
}

TEST(RulerPainter, LettersThatDoNotFitTheirBeatBecomeADot) {
    TestWindow window(400, 60);
    // Beats of 8 pixels: no room for "TK" after the measure number.
    const auto beats = RulerWalk::Walk({{0, 4, 4}}, TickAxis{0, 38400, 320.0}, {{"T", {960}}, {"K", {960}}});
    ASSERT_EQ(beats[1].hiddenMarks, "TK");
    juce::Image image(juce::Image::RGB, 400, 48, true);
    {
        juce::Graphics g(image);
        g.fillAll(window.look.findColour(LookAndFeel_NW::Background));
        RulerPainter::Paint(g, window.look, beats, {0, 48, {24}});
    }
    // The dot, 5 px across, starts at the beat's x and spans y 9.5 to 14.5.
    const int x = static_cast<int>(beats[1].x) + 2;
    EXPECT_EQ(image.getPixelAt(x, 12).toString(), window.look.findColour(LookAndFeel_NW::Accent).toString());
    SaveScreenshot(image, "ruler_dot");
}

}  // namespace cantelo
