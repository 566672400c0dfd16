/*
 * Exercises the base panel through a subclass that adds next to nothing. A shared fixture shows
 * 3840 ticks on 384 pixels, so the expected positions follow from ten ticks to the pixel. The
 * tests change the view in the main panel status and then ask the panel again, without telling it
 * of the change. Painting is judged on snapshots of the panel, and the last test covers the mouse
 * cursors.
 */
#include <gtest/gtest.h>

#include "app/document/Clipboard.h"
#include "app/document/Score.h"
#include "app/editorbase/BasePanel.h"
#include "app/editorstate/ControlPanelStatus.h"
#include "app/editorstate/MainPanelStatus.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

// The least a panel must add to the base: nothing to cut or paste.
class PlainPanel : public BasePanel {
public:
    using BasePanel::BasePanel;
    void Delete() override {}
    void Cut(Clipboard&) override {}
    void Copy(Clipboard&) override {}
    void Paste(Clipboard&, double) override {}
    void SelectAll() override {}
    // Draws the selection and nothing else, so a snapshot stays transparent outside the selected
    // range.
    void paint(juce::Graphics& g) override { PaintCollectiveSelection(g, getHeight()); }
    void SetOwnRange(int start, int end) {
        ownStart = start;
        ownEnd = end;
    }
};

// The panel is declared last: the score and both statuses it is built with then exist before it
// and are destroyed after it.
struct PanelFixture {
    PanelFixture() : score(nullptr, nullptr, nullptr), panel(score, true, 1.5, control, main) {
        main.visibleStartClock = 960;
        main.visibleEndClock = 4800;
        panel.setSize(384, 100);
    }
    Score score;
    ControlPanelStatus control;
    MainPanelStatus main;
    PlainPanel panel;
};

}  // namespace

TEST(BasePanel, MapsTicksAcrossTheViewAndSnapsToTheGrid) {
    PanelFixture f;
    EXPECT_DOUBLE_EQ(f.panel.GetPixelsPerTick(), 0.1);
    EXPECT_DOUBLE_EQ(f.panel.TickToX(2880.0), 192.0);
    EXPECT_DOUBLE_EQ(f.panel.XToTick(192.0), 2880.0);
    EXPECT_DOUBLE_EQ(f.panel.GetPlayPosition(), 1.5);
    struct Case {
        const char* what;
        float x;
        bool snap;
        double tick;
    };
    // With x 10.5 the raw tick is 960 + 105 = 1065, and at a grid of 240 it snaps back to 960.
    // With x 20 it is 1160, nearer to 1200. An x beyond either side is first clamped to 0 or 384.
    const Case cases[] = {
        {"raw", 10.5f, false, 1065.0},
        {"to the nearer grid point", 10.5f, true, 960.0},
        {"up to the next point", 20.0f, true, 1200.0},
        {"left of the panel is its first tick", -50.0f, false, 960.0},
        {"right of it its last", 500.0f, true, 4800.0},
    };
    for (const auto& c : cases) {
        double tick = -1.0, value = -1.0;
        f.panel.PointToTickAndValue({c.x, 5.0f}, c.snap, tick, value);
        EXPECT_DOUBLE_EQ(tick, c.tick) << c.what;
        EXPECT_DOUBLE_EQ(value, 0.0) << c.what;
    }
}

TEST(BasePanel, AnEmptyViewMapsEverythingToItsStartWithoutDividingByZero) {
    PanelFixture f;
    f.main.visibleEndClock = f.main.visibleStartClock;
    EXPECT_DOUBLE_EQ(f.panel.GetPixelsPerTick(), 0.0);
    EXPECT_DOUBLE_EQ(f.panel.XToTick(100.0), 960.0);
    EXPECT_DOUBLE_EQ(f.panel.TickToX(5000.0), 0.0);
    f.main.visibleEndClock = 4800;
    // No width is the second way to an empty view: the range is valid again here, yet x 50 must
    // still give the first tick.
    f.panel.setSize(0, 100);
    double tick = -1.0, value = 0.0;
    f.panel.PointToTickAndValue({50.0f, 0.0f}, true, tick, value);
    EXPECT_DOUBLE_EQ(tick, 960.0);
}

TEST(BasePanel, SelectedRangeTextTitleAndClearing) {
    PanelFixture f;
    EXPECT_TRUE(f.panel.GetSelectedRangeText().isEmpty());
    f.panel.SetOwnRange(0, 960);
    EXPECT_EQ(f.panel.GetSelectedRangeText(), "Selected Range: 0.00sec - 0.50sec");
    // A range whose start equals its end counts as no selection.
    f.panel.SetOwnRange(480, 480);
    EXPECT_TRUE(f.panel.GetSelectedRangeText().isEmpty());

    f.panel.SetName("Timing");
    EXPECT_EQ(f.panel.getTitle(), "Timing Panel");
    // The remembered start lives in the shared status, not in the panel; clearing has to reset
    // both.
    f.main.rememberedStart = 10;
    f.panel.SetOwnRange(0, 960);
    f.panel.ClearSelection();
    EXPECT_EQ(f.panel.GetOwnRange(), std::make_pair(-1, -1));
    EXPECT_EQ(f.main.rememberedStart, -1);
    EXPECT_TRUE(f.panel.GetAccessibleValueText().isEmpty());
}

TEST(BasePanel, OwnRangeDrawsBlackEdgesOnlyInsideThePanel) {
    TestWindow window(400, 120);
    PanelFixture f;
    window.addAndMakeVisible(f.panel);
    f.panel.SetOwnRange(1920, 2880);
    const juce::Image inner = f.panel.createComponentSnapshot(f.panel.getLocalBounds(), false, 1.0f);
    // Tick 1920 falls at x 96 and 2880 at x 192, so x 150 shows the plain shade and x 50 lies
    // outside. The edge has to be more opaque and darker than the shade.
    EXPECT_GT(inner.getPixelAt(96, 50).getAlpha(), inner.getPixelAt(150, 50).getAlpha());
    EXPECT_LT(inner.getPixelAt(96, 50).getBrightness(), inner.getPixelAt(150, 50).getBrightness());
    EXPECT_EQ(inner.getPixelAt(50, 50).getAlpha(), 0);
    // Now the edges fall on x 0 and x 384, the borders themselves, so the first column must look
    // like the middle.
    f.panel.SetOwnRange(960, 4800);
    const juce::Image whole = f.panel.createComponentSnapshot(f.panel.getLocalBounds(), false, 1.0f);
    EXPECT_EQ(whole.getPixelAt(0, 50).getAlpha(), whole.getPixelAt(200, 50).getAlpha());
    window.removeChildComponent(&f.panel);
}

TEST(CustomMouseCursor, MakesImageCursorsAndFallsBackOnBadArt) {
    // Text that does not parse as SVG must give the default cursor.
    EXPECT_EQ(CustomMouseCursor::MakeCursor("<notsvg", 0, 0), juce::MouseCursor());
    const CustomMouseCursor cursors;
    EXPECT_NE(cursors.GetCursor(CustomMouseCursor::Pencil), juce::MouseCursor());
    EXPECT_NE(cursors.GetCursor(CustomMouseCursor::Scissors), cursors.GetCursor(CustomMouseCursor::ChainLink));
}

}  // namespace cantelo
