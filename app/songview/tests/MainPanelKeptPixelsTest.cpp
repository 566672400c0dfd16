#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/curves/AcousticFeaturePanel.h"
#include "app/document/NoteTrack.h"
#include "app/document/Score.h"
#include "app/editorstate/SongEditorCommandIDs.h"
#include "app/look/LayerImageCache.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/songview/tests/MainPanelFixture.h"

namespace cantelo {

namespace {

// Pixels further apart than rounding can take them in any channel: composing a layer
// over transparent pixels first and then over what lies beneath rounds differently by
// a level or two at anti-aliased edges.
int PixelsApart(const juce::Image& a, const juce::Image& b) {
    constexpr int kRounding = 2;
    if (a.getBounds() != b.getBounds()) return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) {
            const juce::Colour p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            const bool apart =
                std::abs(p.getRed() - q.getRed()) > kRounding || std::abs(p.getGreen() - q.getGreen()) > kRounding ||
                std::abs(p.getBlue() - q.getBlue()) > kRounding || std::abs(p.getAlpha() - q.getAlpha()) > kRounding;
            count += apart ? 1 : 0;
        }
    return count;
}

int DifferingPixels(const juce::Image& a, const juce::Image& b) {
    if (a.getBounds() != b.getBounds()) return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

// The window as painted with every kept image, and as painted straight.
struct TwoPaints {
    juce::Image kept, straight;
};
TwoPaints PaintBothWays(MainPanelFixture& f) {
    TwoPaints paints;
    paints.kept = f.window.Snapshot();
    LayerImageCache::SetCachingEnabled(false);
    paints.straight = f.window.Snapshot();
    LayerImageCache::SetCachingEnabled(true);
    return paints;
}

}  // namespace

// Every change a user makes after a kept paint shows in the next one, exactly as a
// straight paint shows it.
TEST(MainPanelKeptPixels, EachChangeShowsInTheNextPaintAsAStraightPaintShowsIt) {
    MainPanelFixture f;
    f.LoadSong(40);
    f.Control().SetEditMode(ControlPanelStatus::Pitch);
    f.Control().ShowPanel(ControlPanelStatus::Volume, true);
    MainPanel& panel = *f.panel;
    for (auto* curve : {&panel.GetVolumePanel(), &panel.GetPitchPanel()}) curve->LoadMissingValues();
    MainPanelFixture::Settle();
    const auto first = PaintBothWays(f);
    ASSERT_EQ(PixelsApart(first.kept, first.straight), 0);
    EXPECT_EQ(PixelsApart(f.window.Snapshot(), first.straight), 0);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a note added",
         [&] {
             f.GetScore().noteTrack.Add(NoteTrack::MakeEvent(480 * 3 + 240, 240, SongTrackTesting::kSa, 72, 0, 3, false,
                                                             false, false, 1, false),
                                        &f.singer.GetUndoManager());
         }},
        {"the edit undone", [&] { f.singer.GetUndoManager().undo(); }},
        {"the view scrolled",
         [&] {
             auto& bar = panel.GetHorizontalScrollBar();
             bar.setCurrentRangeStart(bar.getCurrentRangeStart() + 1000.0, juce::sendNotificationSync);
         }},
        {"the view zoomed", [&] { f.Invoke(SongEditorCommandIDs::ZoomOutHorizontal); }},
        {"the edit mode changed", [&] { f.Control().SetEditMode(ControlPanelStatus::Note); }},
        {"the panel resized", [&] { panel.setSize(1400, 800); }},
        {"the look changed",
         [&] {
             f.window.look.SetColourMode(false);
             f.window.sendLookAndFeelChange();
         }},
    };
    juce::Image before = first.kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        MainPanelFixture::Settle();
        const auto after = PaintBothWays(f);
        EXPECT_EQ(PixelsApart(after.kept, after.straight), 0);
        EXPECT_GT(PixelsApart(after.kept, before), 0);
        before = after.kept;
    }
}

// While the view scrolls frame after frame, each frame shows what a straight paint
// shows, the half-transparent panels behind the current one included.
TEST(MainPanelKeptPixels, FramesOfAViewScrollingFrameAfterFrameShowWhatAStraightPaintShows) {
    MainPanelFixture f;
    f.LoadSong(40);
    f.Control().SetEditMode(ControlPanelStatus::Pitch);
    f.Control().ShowPanel(ControlPanelStatus::Volume, true);
    MainPanel& panel = *f.panel;
    for (auto* curve : {&panel.GetVolumePanel(), &panel.GetPitchPanel()}) curve->LoadMissingValues();
    MainPanelFixture::Settle();
    f.window.Snapshot();
    auto& bar = panel.GetHorizontalScrollBar();
    juce::Image before;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        bar.setCurrentRangeStart(bar.getCurrentRangeStart() + 300.0, juce::sendNotificationSync);
        const auto paints = PaintBothWays(f);
        EXPECT_EQ(PixelsApart(paints.kept, paints.straight), 0);
        // From the second frame on nothing is kept: the half-transparent panels blended
        // only where they hold pixels give JUCE's own pixels to the last bit.
        if (frame > 0) EXPECT_EQ(DifferingPixels(paints.kept, paints.straight), 0);
        if (before.isValid()) EXPECT_GT(PixelsApart(paints.kept, before), 0);
        before = paints.kept;
    }
}

// While the view scrolls a tick at a time with the timing lines and the volume curve
// behind the pitch curve, each frame after the first is painted afresh and is JUCE's own
// straight paint to the last bit, at 1x and 2x, zoomed in and with the whole song shown;
// so are the frames after the volume curve is hidden and shown again (rows the lines
// were left out of then take the curve). The first frame after a pause goes into the
// layers' images, and shows what a straight paint shows but for rounding.
TEST(MainPanelKeptPixels, FramesScrolledATickWithTheTimingLinesBehindShowWhatAStraightPaintShows) {
    MainPanelFixture f;
    f.LoadSong(40);
    f.Control().SetEditMode(ControlPanelStatus::Pitch);
    f.Control().ShowPanel(ControlPanelStatus::Timing, true);
    f.Control().ShowPanel(ControlPanelStatus::Volume, true);
    MainPanel& panel = *f.panel;
    for (auto* curve : {&panel.GetVolumePanel(), &panel.GetPitchPanel()}) curve->LoadMissingValues();
    panel.GetTimingPanel().EnsureValues();
    MainPanelFixture::Settle();
    auto& bar = panel.GetHorizontalScrollBar();
    auto& zoom = panel.GetHorizontalZoom();
    const double openingZoom = zoom.getValue();
    for (const bool whole : {false, true}) {
        zoom.setValue(whole ? zoom.getMinimum() : openingZoom, juce::sendNotificationSync);
        bar.setCurrentRangeStart(whole ? 0.0 : 480.0, juce::sendNotificationSync);
        // The frames the view now shows are loaded here rather than by the panels' timers,
        // whose first call may come before the frames below or not.
        for (auto* curve : {&panel.GetVolumePanel(), &panel.GetPitchPanel()}) curve->LoadMissingValues();
        MainPanelFixture::Settle();
        for (auto* curve : {&panel.GetVolumePanel(), &panel.GetPitchPanel()}) ASSERT_FALSE(curve->IsTimerRunning());
        for (const float scale : {1.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << (whole ? "whole song" : "zoomed in") << " at " << scale << "x");
            const auto snapshot = [&] { return f.window.createComponentSnapshot(f.window.getLocalBounds(), true, scale); };
            auto scrollATick = [&, step = 1.0]() mutable {
                bar.setCurrentRangeStart(bar.getCurrentRangeStart() + step, juce::sendNotificationSync);
                step = -step;
            };
            for (int frame = 0; frame < 8; ++frame) {
                SCOPED_TRACE(frame);
                if (frame == 4) f.Control().HidePanel(ControlPanelStatus::Volume);
                if (frame == 6) f.Control().ShowPanel(ControlPanelStatus::Volume, true);
                scrollATick();
                const juce::Image kept = snapshot();
                LayerImageCache::SetCachingEnabled(false);
                const juce::Image straight = snapshot();
                LayerImageCache::SetCachingEnabled(true);
                EXPECT_EQ(PixelsApart(kept, straight), 0);
                if (frame > 0) EXPECT_EQ(DifferingPixels(kept, straight), 0);
            }
        }
    }
}

}  // namespace cantelo
