/*
 * Checks the width a score gives the mark preview, the measures and beats it draws, and single
 * pixels of the painted picture. The pixel tests put a content into a test window, take a snapshot
 * of it and compare pixels with colours looked up from that window's look, so they hold in dark
 * and light mode alike. Horizontally 24 px stand for 960 ticks, so a mark's x is its tick divided
 * by 40. The expected rows are a ruler from y 0, then tempo from 18, time signatures from 42 and
 * keys from 66.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/document/DynamicsTrack.h"
#include "app/document/KeyTrack.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/document/TempoTrack.h"
#include "app/document/TimeSignatureTrack.h"
#include "app/marks/MusicalSymbolViewportContent.h"
#include "app/widgets/tests/GuiTestSupport.h"
#include "app/widgets/tests/Screenshots.h"

namespace cantelo {

namespace {

// 4/4, then 3/4 from measure 3 (tick 7680), a tempo change and a key change, and a
// note that ends in measure 7.
void AddPreviewSong(Score& score) {
    score.tempoTrack->Add(TempoTrack::MakeEvent(0, 120.0), nullptr);
    score.tempoTrack->Add(TempoTrack::MakeEvent(10560, 96.5), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(0, 4, 4), nullptr);
    score.timeSignatureTrack->Add(TimeSignatureTrack::MakeEvent(7680, 3, 4), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(0, 0, 0), nullptr);
    score.keyTrack->Add(KeyTrack::MakeEvent(13440, 0, -3), nullptr);
    // Start 15360 plus length 960 makes the score end at 16320, after the last tempo, time
    // signature and key event, so this note alone decides the width.
    score.noteTrack.Add(NoteTrack::MakeEvent(15360, 960, "a", 60, 0, 3, false, false, false, 1, false), nullptr);
}

// The content has to sit in the window while it is painted, because its colours come from the
// window's look. The snapshot uses the content's own coordinates at scale 1, so the offset of 10,
// 10 does not shift the pixels that the tests read. Removing the content afterwards lets one
// window serve several pictures.
juce::Image Picture(TestWindow& window, MusicalSymbolViewportContent& content) {
    window.addAndMakeVisible(content);
    content.setTopLeftPosition(10, 10);
    TestWindow::Pump();
    juce::Image shot = content.createComponentSnapshot(content.getLocalBounds(), true, 1.0f);
    window.removeChildComponent(&content);
    return shot;
}

}  // namespace

TEST(MarkPreview, TheSizeFollowsTheScoresEndClock) {
    const struct {
        const char* what;
        int noteEnd;  // -1: no events at all
        // The widths follow (clock / 960, rounded down, + 2) * 24: clock 1000 gives (1 + 2) * 24 =
        // 72, and -1 rounds down to -1 and gives 24.
        int width;
    } cases[] = {
        {"an empty score", -1, 24},
        {"a score ending at clock 0", 0, 48},
        {"a quarter note", 960, 72},
        {"a clock between quarters is cut down", 1000, 72},
        {"three minutes at 120 BPM", 345600, 8688},
    };
    for (const auto& c : cases) {
        Score score(nullptr, nullptr, nullptr);
        // Empties these tracks first, so that each case's end clock comes only from the event
        // added below.
        for (auto* track : {&score.tempoTrack->tree, &score.timeSignatureTrack->tree, &score.keyTrack->tree,
                            &score.dynamicsTrack.tree})
            track->removeAllChildren(nullptr);
        if (c.noteEnd == 0) score.tempoTrack->Add(TempoTrack::MakeEvent(0, 120.0), nullptr);
        if (c.noteEnd > 0)
            score.noteTrack.Add(NoteTrack::MakeEvent(0, c.noteEnd, "a", 60, 0, 3, false, false, false, 1, false),
                                nullptr);
        // Checks the setup before the width: if the end clock were off, the width would say
        // nothing about the content.
        ASSERT_EQ(score.GetEndClock(), c.noteEnd) << c.what;
        MusicalSymbolViewportContent content(&score);
        EXPECT_EQ(content.getWidth(), c.width) << c.what;
        EXPECT_EQ(content.getHeight(), 90) << c.what;
    }
    MusicalSymbolViewportContent none(nullptr);
    EXPECT_EQ(none.getBounds(), juce::Rectangle<int>());
    // A clock far below zero would make the formula negative, so the width stops at 0.
    EXPECT_EQ(MusicalSymbolViewportContent::WidthForEndClock(-3000), 0);
    // The division comes before the multiplication, so the largest int still fits: (2236962 + 2) *
    // 24 = 53687136.
    EXPECT_EQ(MusicalSymbolViewportContent::WidthForEndClock(std::numeric_limits<int>::max()),
              (std::numeric_limits<int>::max() / 960 + 2) * 24);
    // Both flags start as true, so the false expected below can only have come from the component.
    bool clicks = true, childClicks = true;
    none.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
}

TEST(MarkPreview, MeasuresAreNumberedOnWithoutAGapAcrossATimeSignatureChange) {
    Score score(nullptr, nullptr, nullptr);
    AddPreviewSong(score);
    // The song ends at 16320; the grid runs to 18240, into measure 7.
    const std::vector<int> starts = {0, 3840, 7680, 10560, 13440, 16320};
    std::vector<int> measureClocks, numbers;
    std::vector<int> beatsInMeasure;
    for (const auto& beat : MusicalSymbolViewportContent::Beats(score)) {
        if (beat.startsMeasure) {
            measureClocks.push_back(beat.clock);
            numbers.push_back(beat.measure);
            beatsInMeasure.push_back(0);
        }
        // Relies on the first beat starting a measure; otherwise back() would be called on an
        // empty vector.
        ++beatsInMeasure.back();
    }
    EXPECT_EQ(measureClocks, starts);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // The last measure begins at 16320 and the grid stops at 18240, which leaves only the beats at
    // 16320 and 17280.
    EXPECT_EQ(beatsInMeasure, (std::vector<int>{4, 4, 3, 3, 3, 2}));  // the last cut at the end

    for (const bool dark : {true, false}) {
        TestWindow window(600, 120, dark);
        MusicalSymbolViewportContent content(&score);
        // (17 + 2) * 24 = 456 px, wide enough for every x read below and narrower than the window.
        ASSERT_EQ(content.getWidth(), (16320 + 1920) / 960 * 24);
        const juce::Image shot = Picture(window, content);
        const juce::Colour frame = window.look.findColour(LookAndFeel_NW::FrameBackground);
        const juce::Colour box = window.look.findColour(LookAndFeel_NW::ButtonBackground);
        // The bar line of measure 4 (tick 10560, x 264) over the whole height.
        for (const int y : {2, 50, 74, 88}) EXPECT_NE(shot.getPixelAt(264, y), frame) << y << (dark ? " dark" : "");
        EXPECT_EQ(shot.getPixelAt(269, 50), frame);
        // A beat of measure 2 (tick 4800, x 120): ticks only at the foot of the ruler and rows.
        EXPECT_NE(shot.getPixelAt(120, 16), frame);
        EXPECT_EQ(shot.getPixelAt(120, 6), frame);
        EXPECT_NE(shot.getPixelAt(120, 64), frame);
        EXPECT_EQ(shot.getPixelAt(120, 50), frame);
        // Row separators.
        for (const int y : {18, 42, 66, 89}) EXPECT_NE(shot.getPixelAt(130, y), frame) << y;
        EXPECT_EQ(shot.getPixelAt(130, 30), frame);
        // The tempo box at tick 10560 and the key box at 13440, filled to their top line.
        EXPECT_EQ(shot.getPixelAt(264 + 20, 18 + 3), box);
        EXPECT_EQ(shot.getPixelAt(336 + 20, 66 + 3), box);
        EXPECT_EQ(shot.getPixelAt(336 + 20, 42 + 3), frame);  // no time signature there
        SaveScreenshot(shot, dark ? "mark_preview_dark" : "mark_preview_light");
    }
}

TEST(MarkPreview, DynamicsNeverShow) {
    TestWindow window(600, 120);
    Score plain(nullptr, nullptr, nullptr);
    AddPreviewSong(plain);
    Score withDynamics(nullptr, nullptr, nullptr);
    AddPreviewSong(withDynamics);
    withDynamics.dynamicsTrack.Add(DynamicsTrack::MakeEvent(0, 5), nullptr);
    withDynamics.dynamicsTrack.Add(DynamicsTrack::MakeEvent(7680, 2), nullptr);
    // Both dynamics events lie before 16320, so the scores end together and the pictures can be
    // compared pixel by pixel.
    ASSERT_EQ(withDynamics.GetEndClock(), plain.GetEndClock());
    MusicalSymbolViewportContent a(&plain), b(&withDynamics);
    const juce::Image first = Picture(window, a);
    const juce::Image second = Picture(window, b);
    ASSERT_EQ(first.getBounds(), second.getBounds());
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            ASSERT_EQ(first.getPixelAt(x, y), second.getPixelAt(x, y)) << x << ", " << y;
}

TEST(MarkPreview, WithoutAScoreOnlyTheBackgroundIsPainted) {
    TestWindow window(200, 120);
    MusicalSymbolViewportContent content(nullptr);
    // Without a score the content has empty bounds, so it needs a size before there is anything to
    // paint.
    content.setSize(100, 90);
    const juce::Image shot = Picture(window, content);
    const juce::Colour frame = window.look.findColour(LookAndFeel_NW::FrameBackground);
    for (int y = 0; y < 90; y += 7)
        for (int x = 0; x < 100; x += 7) ASSERT_EQ(shot.getPixelAt(x, y), frame) << x << ", " << y;
}

}  // namespace cantelo
