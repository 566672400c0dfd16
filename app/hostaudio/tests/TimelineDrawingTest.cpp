// The ruler, the background grid and a song track's notes as the controller draws them
// for the track view, caught by a recording graphics target.
#include <gtest/gtest.h>

#include <vector>

#include "app/common/ScoreIds.h"
#include "app/hostaudio/tests/HostAudioTestSupport.h"
#include "app/hostaudio/tests/RecordingGraphics.h"

namespace cantelo {

namespace {

using HostAudioTesting::HostEngine;
using SongTrackTesting::JapaneseNote;
using SongTrackTesting::kSa;

// The mark filters in DrawRuler derive from this height: bar lines are 20 pixels tall, beat ticks
// 20 * 0.3 = 6 and sixteenth ticks 20 * 0.15 = 3.
constexpr float kRulerHeight = 20.0f;

// One drawn ruler, sorted into kinds by the height of its 1-pixel marks, since a recorded
// rectangle says nothing else about what it stands for.
struct DrawnRuler {
    std::vector<float> barLines;  // centres of the full-height 1-pixel lines
    std::vector<float> beatTicks;
    int sixteenthTicks = 0;
    std::vector<RecordingGraphics::Text> labels;
};

// Draws the ruler for the seconds from start to end across width pixels, then reads the marks back
// from the recording. The scale is width / (end - start), so 800 pixels over 4 s give 200 pixels
// per second.
DrawnRuler DrawRuler(AudioController& controller, float width, double start, double end) {
    RecordingGraphics target;
    {
        // The graphics context holds a reference to the target, so it lives in a scope of its own
        // and is gone before the recording is read.
        juce::Graphics g(target);
        g.setFont(14.0f);
        controller.DrawTimeScale(g, {0.0f, 0.0f, width, kRulerHeight}, start, end);
    }
    DrawnRuler drawn;
    for (const auto& r : target.RectanglesOfWidth(1.0f, kRulerHeight)) drawn.barLines.push_back(r.getCentreX());
    for (const auto& r : target.RectanglesOfWidth(1.0f, kRulerHeight * 0.3f)) drawn.beatTicks.push_back(r.getCentreX());
    // Ticks whose centre lies off the ruler are left out of the count. The bar lines and beat
    // ticks above are kept wherever they were drawn.
    for (const auto& r : target.RectanglesOfWidth(1.0f, kRulerHeight * 0.15f))
        if (r.getCentreX() >= 0.0f && r.getCentreX() <= width) ++drawn.sixteenthTicks;
    drawn.labels = target.texts;
    return drawn;
}

std::vector<juce::String> LabelTexts(const DrawnRuler& drawn) {
    std::vector<juce::String> texts;
    for (const auto& label : drawn.labels) texts.push_back(label.text);
    return texts;
}

TEST(TimelineDrawing, FourFourAtTwoHundredPixelsPerSecondShowsBarsAndBeatsWithoutSixteenths) {
    HostEngine engine;
    const DrawnRuler drawn = DrawRuler(engine.controller, 800.0f, 0.0, 4.0);
    // A 4/4 bar at 120 beats per minute lasts 2 s, 400 pixels here. Bar 3 would start at 4 s, the
    // excluded end of the range.
    EXPECT_EQ(drawn.barLines, (std::vector<float>{0.0f, 400.0f}));
    EXPECT_EQ(LabelTexts(drawn), (std::vector<juce::String>{"1", "2"}));
    ASSERT_EQ(drawn.labels.size(), 2u);
    // A label starts about 5 pixels right of its bar line; the tolerance leaves room for how the
    // text is placed.
    EXPECT_NEAR(drawn.labels[0].x, 5.0f, 1.0f);
    EXPECT_NEAR(drawn.labels[1].x, 405.0f, 1.0f);
    // Beats are 0.5 s or 100 pixels apart. Those at 0 and 400 are missing because the bar line
    // stands there instead.
    EXPECT_EQ(drawn.beatTicks, (std::vector<float>{100.0f, 200.0f, 300.0f, 500.0f, 600.0f, 700.0f}));
    EXPECT_EQ(drawn.sixteenthTicks, 0);
}

TEST(TimelineDrawing, ZoomedInFurtherAddsSixteenthTicks) {
    HostEngine engine;
    // 0.004 s per pixel: three sixteenths inside each of the two beats.
    const DrawnRuler drawn = DrawRuler(engine.controller, 250.0f, 0.0, 1.0);
    // A sixteenth is 0.125 s, 31.25 pixels at this zoom, and is drawn; in the test above it would
    // be 25 pixels and is not.
    EXPECT_EQ(drawn.sixteenthTicks, 6);
}

TEST(TimelineDrawing, FarOutOnlyEveryTenthBarIsDrawnButLabelsCountEveryBar) {
    HostEngine engine;
    // 0.2 s per pixel; a 4/4 bar at 120 beats per minute lasts 2 s, 10 pixels.
    const DrawnRuler drawn = DrawRuler(engine.controller, 2000.0f, 0.0, 400.0);
    ASSERT_GE(drawn.labels.size(), 3u);
    EXPECT_EQ(drawn.labels[0].text, "1");
    EXPECT_EQ(drawn.labels[1].text, "11");
    EXPECT_EQ(drawn.labels[2].text, "21");
    ASSERT_GE(drawn.barLines.size(), 3u);
    // Ten bars of 10 pixels each put bar 11 at 100 and bar 21 at 200.
    EXPECT_EQ(drawn.barLines[1], 100.0f);
    EXPECT_EQ(drawn.barLines[2], 200.0f);
    EXPECT_TRUE(drawn.beatTicks.empty());
}

TEST(TimelineDrawing, ATimeSignatureChangeRestartsTheThinningButNotTheCount) {
    HostEngine engine;
    // 3/4 from bar 3 (4 s); 0.08 s per pixel shows every fifth bar of each segment.
    engine.controller.GetTimeSignatureTrack().Add(TimeSignatureTrack::MakeEvent(2 * 3840, 3, 4), nullptr);
    const DrawnRuler drawn = DrawRuler(engine.controller, 200.0f, 0.0, 16.0);
    // In 4/4 the step of five would next show bar 6, but the segment ends at bar 3, which is shown
    // as the first of its own segment; five bars later comes 8.
    EXPECT_EQ(LabelTexts(drawn), (std::vector<juce::String>{"1", "3", "8"}));
    // At 12.5 pixels per second bar 3 (4 s) lies at 50. Five 3/4 bars of 1.5 s lead to bar 8 at
    // 11.5 s, which is 143.75.
    EXPECT_EQ(drawn.barLines, (std::vector<float>{0.0f, 50.0f, 143.75f}));
}

TEST(TimelineDrawing, BackgroundStyleDrawsTwoPixelBarsAndFullHeightBeats) {
    HostEngine engine;
    RecordingGraphics target;
    {
        juce::Graphics g(target);
        engine.controller.DrawGrid(g, {0.0f, 10.0f, 800.0f, 50.0f}, 0.0, 4.0);
    }
    std::vector<float> bars;
    for (const auto& r : target.RectanglesOfWidth(2.0f, 50.0f)) {
        // The grid does honour the area's y, unlike the track content tested further down.
        EXPECT_EQ(r.getY(), 10.0f);
        bars.push_back(r.getCentreX());
    }
    EXPECT_EQ(bars, (std::vector<float>{0.0f, 400.0f}));
    // The same six beats as on the ruler, now as tall as the area, and no labels.
    EXPECT_EQ(target.RectanglesOfWidth(1.0f, 50.0f).size(), 6u);
    EXPECT_TRUE(target.texts.empty());
}

TEST(TimelineDrawing, SongNotesRunFromNote103AtTheTopToNote3AtTheBottom) {
    HostEngine engine;
    auto high = JapaneseNote(0, 960, kSa);
    // Step 7 in octave 8 is note 8 * 12 + 7 = 103; step 3 in octave 0 below is note 3.
    high.setProperty(ScoreIds::PitchStep, 7, nullptr).setProperty(ScoreIds::PitchOctave, 8, nullptr);
    auto low = JapaneseNote(960, 960, kSa);
    low.setProperty(ScoreIds::PitchStep, 3, nullptr).setProperty(ScoreIds::PitchOctave, 0, nullptr);
    // Tick 9600 is 5 s at 120 beats per minute, past the drawn 4 s, so this note must leave no
    // rectangle.
    auto late = JapaneseNote(9600, 960, kSa);
    const int track = engine.AddStandInSongTrack({high, low, late});
    RecordingGraphics target;
    {
        juce::Graphics g(target);
        // The area's own x and y are not added: positions count from the origin.
        engine.controller.DrawTrackContent(track, g, {30, 40, 400, 100}, 0.0, 4.0, -1);
    }
    ASSERT_EQ(target.rectangles.size(), 2u);
    // 400 pixels over 4 s make 960 ticks (0.5 s) 50 pixels wide. The hundred notes from 103 down
    // to 3 span the height of 100, one pixel for each.
    EXPECT_EQ(target.rectangles[0], juce::Rectangle<float>(0.0f, 0.0f, 50.0f, 1.0f));
    EXPECT_EQ(target.rectangles[1], juce::Rectangle<float>(50.0f, 100.0f, 50.0f, 1.0f));
    EXPECT_TRUE(engine.controller.IsEventThumbnailReady(track, 0));
}

TEST(TimelineDrawing, NothingIsDrawnForTracksThatDoNotExist) {
    HostEngine engine;
    RecordingGraphics target;
    {
        juce::Graphics g(target);
        engine.controller.DrawTrackContent(3, g, {0, 0, 400, 100}, 0.0, 4.0, -1);
        engine.controller.DrawTrackContent(-1, g, {0, 0, 400, 100}, 0.0, 4.0, 0);
    }
    EXPECT_TRUE(target.rectangles.empty());
    // A missing track counts as ready, so a caller that polls for its thumbnail does not go on
    // waiting.
    EXPECT_TRUE(engine.controller.IsEventThumbnailReady(3, 0));
}

}  // namespace

}  // namespace cantelo
