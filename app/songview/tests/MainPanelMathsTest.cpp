/*
 * Checks the arithmetic behind the main panel without opening a window: where its parts go at a
 * given size, how far its axes scroll and zoom, what a wheel event means, when the view follows
 * the play position, which panels an edit mode shows, and how settings pass through value trees.
 * Most tests walk a table of cases, labelled by a text or an input value so that a failure names
 * its row. Horizontal ranges are in ticks, vertical ones in small fractions. The tests share no
 * state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "app/songview/EditorStatusTrees.h"
#include "app/songview/MainPanelGeometry.h"
#include "app/songview/MainPanelNavigation.h"
#include "app/songview/MainPanelStates.h"

namespace cantelo {

namespace Nav = MainPanelNavigation;

// The scroll bar gets width - 78 - 182, cut off at zero: 1600 leaves 1340, while 200 would leave
// -60. The mark area is 24 high plus 24 for each lane, so four lanes need 120, but a panel 60 high
// has only 60 - 14 = 46 to give.
TEST(MainPanelLayout, ScrollBarAndMarkAreaFollowTheSize) {
    struct Case {
        int width, height, lanes;
        int scrollBarWidth, markHeight, areaTop;
    };
    const Case cases[] = {
        {300, 400, 0, 40, 24, 24},  // 300 - 78 - 182
        {200, 400, 0, 0, 24, 24},   // the zoom controls are clipped, the bar gets nothing
        {1600, 900, 4, 1340, 120, 120},
        {1600, 60, 4, 1340, 46, 46},  // the lanes get what is left above the bottom strip
    };
    for (const auto& c : cases) {
        const auto layout = MainPanelLayout::Compute(c.width, c.height, c.lanes);
        EXPECT_EQ(layout.horizontalScrollBar.getWidth(), c.scrollBarWidth) << c.width;
        EXPECT_EQ(layout.markPanel.getHeight(), c.markHeight) << c.width;
        EXPECT_EQ(layout.editingArea.getY(), c.areaTop) << c.width;
        // At a height of 60 the editing area has 60 - 46 - 14 = 0 left, and the vertical bar has
        // to share even that with the zoom controls, so a plain subtraction would go negative.
        EXPECT_GE(layout.editingArea.getWidth(), 0);
        EXPECT_GE(layout.verticalScrollBar.getHeight(), 0);
    }
    const auto wide = MainPanelLayout::Compute(1600, 900, 2);
    // The margins are 78 on the left and 14 on the right and at the bottom; two lanes make the
    // mark area 24 + 2 * 24 = 72 high. That leaves 1600 - 78 - 14 = 1508 by 900 - 72 - 14 = 814.
    EXPECT_EQ(wide.editingArea, juce::Rectangle<int>(78, 72, 1508, 814));
    EXPECT_EQ(wide.horizontalZoomIn, juce::Rectangle<int>(1572, 886, 14, 14));
    EXPECT_EQ(wide.verticalZoomIn, juce::Rectangle<int>(1586, 872, 14, 14));
    // The bar starts level with the editing area but ends 168 pixels before it, 814 - 168 = 646;
    // the zoom-in button takes the last 14 of those, from 872 to 886.
    EXPECT_EQ(wide.verticalScrollBar, juce::Rectangle<int>(1586, 72, 14, 646));
    // Overlays begin at the top edge instead of below the mark area, hence 72 + 814 = 886 high.
    EXPECT_EQ(wide.overlays, juce::Rectangle<int>(78, 0, 1508, 886));
    EXPECT_EQ(wide.languageSelector, juce::Rectangle<int>(134, 826, 160, 52));
}

// The limit is the song's end rounded up to a multiple of 122880, with one block as the minimum,
// even for an end of 0 or -1. An end exactly on a block boundary adds no block, one tick more
// does. A view that already reaches further, such as 200000, raises the limit so that it isn't cut
// off.
TEST(MainPanelNavigation, ScrollLimitCoversWholeBlocksPastTheSong) {
    struct Case {
        int songEnd;
        double visibleEnd;
        double limit;
    };
    const Case cases[] = {{-1, 0.0, 122880.0},
                          {122880, 0.0, 122880.0},
                          {122881, 0.0, 245760.0},
                          {5000, 200000.0, 200000.0},
                          {0, 0.0, 122880.0}};
    for (const auto& c : cases) EXPECT_EQ(Nav::ScrollLimit(c.songEnd, c.visibleEnd), c.limit) << c.songEnd;
}

TEST(MainPanelNavigation, ZoomKeepsTheAnchorOnScreenOrTheCentre) {
    // The visible length is pixels * 64 / zoom: 750 * 64 / 5 = 9600 ticks, and half of that at
    // zoom 10.
    EXPECT_DOUBLE_EQ(Nav::HorizontalLength(750, 5.0), 9600.0);
    EXPECT_DOUBLE_EQ(Nav::VerticalLength(540, 0.5), 0.25);
    const Nav::Range total{0.0, 122880.0};
    const Nav::Range visible{9600.0, 19200.0};
    const double half = Nav::HorizontalLength(750, 10.0);

    // An anchor at 25 % of the view stays at 25 %.
    const auto anchored = Nav::Zoom(visible, total, half, 12000.0, true);
    // The anchor sits at (12000 - 9600) / 9600 = 0.25, so the new view starts at 12000 - 0.25 *
    // 4800 = 10800.
    EXPECT_DOUBLE_EQ((12000.0 - anchored.visible.start) / anchored.visible.Length(), 0.25);
    EXPECT_DOUBLE_EQ(anchored.visible.Length(), 4800.0);
    // An anchor outside the view zooms about the centre.
    const auto centred = Nav::Zoom(visible, total, half, 50000.0, true);
    // The centre of 9600 to 19200 is 14400, and 2400 on either side gives 12000 to 16800.
    EXPECT_EQ(centred.visible, (Nav::Range{12000.0, 16800.0}));
    // A view at the right end lets the axis grow by at least 3840 ticks.
    const auto atEnd = Nav::Zoom({121880.0, 122880.0}, total, 1000.0, std::nullopt, true);
    EXPECT_EQ(atEnd.total.end, 122880.0 + 3840.0);
    // Vertically nothing grows; a view longer than the axis becomes the axis.
    const auto tall = Nav::Zoom({-0.1, 0.1}, {-0.5, 0.5}, 1.5, std::nullopt, false);
    // Centred on 0, a length of 1.5 would start at -0.75. The start is held at the axis's lower
    // end, -0.5, and the full length is kept, which puts the end at 1.0.
    EXPECT_EQ(tall.visible, (Nav::Range{-0.5, 1.0}));
    // A range that sticks out is shifted back and keeps its length: 122870 + 100 overshoots by 90,
    // so the start becomes 122780.
    EXPECT_EQ(Nav::MoveInside(-30.0, 100.0, total), (Nav::Range{0.0, 100.0}));
    EXPECT_EQ(Nav::MoveInside(122870.0, 100.0, total), (Nav::Range{122780.0, 122880.0}));
}

// One wheel unit is worth 960 ticks or 0.01 of pitch, so 0.5 scrolls 480 ticks or 0.005. Ctrl
// turns the motion into a zoom: vertical over the notes, horizontal over the lanes or with shift.
// Over the lanes both axes scroll time and the larger delta counts, so (0.1, 0.5) gives 480 ticks,
// not 96.
TEST(MainPanelNavigation, WheelMatrix) {
    using K = Nav::WheelAction;
    struct Case {
        const char* what;
        Nav::WheelInput in;
        K::Kind kind;
        // The vertical zoom gets the wheel delta with its sign turned, the horizontal one gets it
        // unchanged; the matching reverse flag flips either.
        float zoomDelta;
        double ticks, pitch;
    };
    // The reverse flags come last and default to false, so a row spells them out only where it
    // tests them.
    const auto in = [](float dx, float dy, bool ctrl, bool shift, bool top, bool rs = false, bool rh = false,
                       bool rv = false) {
        Nav::WheelInput w;
        w.deltaX = dx, w.deltaY = dy, w.ctrl = ctrl, w.shift = shift, w.overTop = top;
        w.reverseScroll = rs, w.reverseHorizontalZoom = rh, w.reverseVerticalZoom = rv;
        return w;
    };
    const Case cases[] = {
        {"no motion", in(0, 0, true, false, false), K::None, 0, 0, 0},
        {"ctrl sideways: slider as is", in(0.5f, 0.1f, true, false, false), K::HorizontalZoomAsIs, 0, 0, 0},
        {"ctrl over notes: vertical zoom", in(0, 0.5f, true, false, false), K::VerticalZoom, -0.5f, 0, 0},
        {"ctrl over notes reversed", in(0, 0.5f, true, false, false, false, false, true), K::VerticalZoom, 0.5f, 0, 0},
        {"ctrl over lanes: horizontal zoom", in(0, 0.5f, true, false, true), K::HorizontalZoom, 0.5f, 0, 0},
        {"ctrl shift: horizontal zoom", in(0, 0.5f, true, true, false), K::HorizontalZoom, 0.5f, 0, 0},
        {"ctrl shift reversed", in(0, 0.5f, true, true, false, false, true), K::HorizontalZoom, -0.5f, 0, 0},
        {"both axes over notes", in(0.5f, 0.25f, false, false, false), K::Scroll, 0, 480.0, 0.0025},
        {"sideways", in(0.5f, 0, false, false, false), K::Scroll, 0, 480.0, 0},
        {"both axes over lanes, mostly down", in(0.1f, 0.5f, false, false, true), K::Scroll, 0, 480.0, 0},
        {"both axes over lanes, reversed", in(0.1f, 0.5f, false, false, true, true), K::Scroll, 0, -480.0, 0},
        {"plain wheel over notes", in(0, 0.5f, false, false, false), K::Scroll, 0, 0, 0.005},
        {"shift wheel", in(0, 1.0f, false, true, false), K::Scroll, 0, 960.0, 0},
        {"shift wheel reversed", in(0, 1.0f, false, true, false, true), K::Scroll, 0, -960.0, 0},
        {"wheel over lanes", in(0, 1.0f, false, false, true), K::Scroll, 0, 960.0, 0},
    };
    for (const auto& c : cases) {
        const auto action = Nav::ClassifyWheel(c.in);
        EXPECT_EQ(action.kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(action.zoomDelta, c.zoomDelta) << c.what;
        // Scroll amounts are products of float deltas and double factors, so they are compared
        // with a tolerance rather than exactly.
        EXPECT_NEAR(action.scrollTicks, c.ticks, 1e-9) << c.what;
        EXPECT_NEAR(action.scrollPitch, c.pitch, 1e-9) << c.what;
    }
}

// Mode 1 keeps the cursor in the middle: 20000 - 9600 / 2 = 15200, while 1000 - 4800 falls below
// zero and becomes 0. Mode 0 leaves the view alone until the position is within 20 ticks of the
// right end, past 9580, and then starts a new page at the position itself. No value means that the
// view stays where it is.
TEST(MainPanelNavigation, FollowingThePlayPosition) {
    struct Case {
        const char* what;
        double p;
        bool playing;
        int mode;
        bool force;
        std::optional<double> start;
    };
    const Nav::Range view{0.0, 9600.0};
    const Case cases[] = {
        {"stationary cursor near the start", 1000.0, true, 1, false, 0.0},
        {"stationary cursor later", 20000.0, true, 1, false, 15200.0},
        {"page mode inside", 9500.0, true, 0, false, std::nullopt},
        {"page mode within 20 ticks of the edge", 9581.0, true, 0, false, 9581.0},
        {"stopped, not forced", 20000.0, false, 0, false, std::nullopt},
        {"stopped, forced", 20000.0, false, 1, true, 20000.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Nav::FollowPlayPosition(c.p, view, true, c.playing, c.mode, c.force), c.start) << c.what;
    // With the third argument false the view stays put although playback runs and the position is
    // far outside it.
    EXPECT_EQ(Nav::FollowPlayPosition(20000.0, view, false, true, 1, false), std::nullopt);
}

// Kinds and modes share one numbering: 7 is volume, 8 pitch, 9 vibrato and -1 note mode. The panel
// of the current mode is in front, other shown ones lie behind at half opacity, and note mode
// hides them whatever is marked as shown. In volume mode a shown pitch appears through the pitch
// with vibrato panel, not through the plain one.
TEST(MainPanelStates, CurrentInFrontShownBehind) {
    struct Case {
        const char* what;
        int mode;
        std::vector<int> shownKinds;
        bool detailed;
        int kind;
        PanelState state;
    };
    const PanelState front{true, true, true, 1.0f}, behind{true, false, false, 0.5f}, hidden{false, false, false, 0.5f};
    const int pwv = PanelState::kPitchWithVibrato;
    const Case cases[] = {
        {"pitch mode: pitch in front", 8, {8, 9}, true, 8, front},
        {"pitch mode, vibrato detailed: pitch with vibrato behind", 8, {8, 9}, true, pwv, behind},
        {"pitch mode, vibrato simplified: no pitch with vibrato", 8, {8, 9}, false, pwv, hidden},
        {"pitch mode: vibrato behind", 8, {8, 9}, true, 9, behind},
        {"volume mode with pitch shown: pitch hidden", 7, {7, 8}, false, 8, hidden},
        {"volume mode with pitch shown: pitch with vibrato behind", 7, {7, 8}, false, pwv, behind},
        {"volume mode: volume in front", 7, {7, 8}, false, 7, front},
        {"vibrato mode: pitch behind", 9, {8, 9}, false, 8, behind},
        {"note mode: volume hidden though shown", -1, {7, 8, 9}, true, 7, hidden},
        {"note mode: pitch hidden though shown", -1, {7, 8, 9}, true, 8, hidden},
        {"note mode: pitch with vibrato hidden", -1, {7, 8, 9}, true, pwv, hidden},
        {"timing mode: age not shown", 1, {1}, false, 6, hidden},
    };
    for (const auto& c : cases) {
        const auto shown = [&c](int kind) {
            return std::find(c.shownKinds.begin(), c.shownKinds.end(), kind) != c.shownKinds.end();
        };
        EXPECT_EQ(PanelState::For(c.kind, c.mode, shown, c.detailed), c.state) << c.what;
    }
}

// Writing twice must leave one status child, in its place after the unrelated sibling, which has
// to survive.
TEST(EditorStatusTrees, MainPanelChildIsReplacedAndOldZoomIsInverted) {
    juce::ValueTree editor("SongEditorState");
    editor.appendChild(juce::ValueTree("Other"), nullptr);
    EditorStatusTrees::WriteMainPanel(editor, 5.0, 0.5, 100.0, -0.1);
    EditorStatusTrees::WriteMainPanel(editor, 7.0, 0.4, 200.0, -0.2);
    ASSERT_EQ(editor.getNumChildren(), 2);
    const auto child = editor.getChild(1);
    EXPECT_EQ(child.getType(), EditorStatusTrees::kMainPanelStatus);
    // Only the new property is written; a stale inverse value beside it would give readers two
    // sources for one zoom.
    EXPECT_FALSE(child.hasProperty("ScaleX"));
    EXPECT_EQ(static_cast<double>(child["ScaleX_V2"]), 7.0);
    EXPECT_EQ(EditorStatusTrees::ReadMainPanel(editor).scrollX, 200.0);

    struct Case {
        const char* what;
        juce::ValueTree tree;
        std::optional<double> zoom;
    };
    // A value tree is a handle to shared, reference-counted data, so the child lives on through
    // the returned parent.
    const auto make = [](std::initializer_list<juce::NamedValueSet::NamedValue> properties) {
        juce::ValueTree parent("S"), tree(EditorStatusTrees::kMainPanelStatus);
        for (const auto& p : properties) tree.setProperty(p.name, p.value, nullptr);
        parent.appendChild(tree, nullptr);
        return parent;
    };
    // The old property holds the reciprocal, so 0.25 reads as 1 / 0.25 = 4, and 0 has no
    // reciprocal. Values that are no finite number give no zoom, which leaves the choice of a
    // default to the caller.
    const Case cases[] = {
        {"old inverse zoom", make({{"ScaleX", 0.25}}), 4.0},
        {"new zoom wins", make({{"ScaleX", 0.25}, {"ScaleX_V2", 8.0}}), 8.0},
        {"zero inverse ignored", make({{"ScaleX", 0.0}}), std::nullopt},
        {"text ignored", make({{"ScaleX_V2", "big"}}), std::nullopt},
        {"infinity ignored", make({{"ScaleX_V2", std::numeric_limits<double>::infinity()}}), std::nullopt},
        {"no child", juce::ValueTree("S"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(EditorStatusTrees::ReadMainPanel(c.tree).horizontalZoom, c.zoom) << c.what;
}

// Mode and mask are checked apart, so an unknown mode 3 still lets mask 1 through. The old mode 10
// is read as 9, and a mask keeps only its low seven bits: 0x1ff becomes 0x7f. Text is refused even
// where it spells a valid number.
TEST(EditorStatusTrees, AdjustToolBarValuesAreChecked) {
    struct Case {
        const char* what;
        juce::var mode, mask;
        std::optional<int> editMode, shownMask;
    };
    const Case cases[] = {
        {"note with volume", -1, 5, -1, 5},
        {"old vibrato with pitch", 10, juce::var(), 9, std::nullopt},
        {"unknown mode", 3, 1, std::nullopt, 1},
        {"mask bits beyond the rows", 8, 0x1ff, 8, 0x7f},
        {"text", "8", "5", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        juce::ValueTree parent("S"), tree(EditorStatusTrees::kAdjustToolBarStatus);
        // A void value stands for a property that was never stored, so it is left out of the tree
        // instead of being written as void.
        if (!c.mode.isVoid()) tree.setProperty("MainPanel", c.mode, nullptr);
        if (!c.mask.isVoid()) tree.setProperty("SubPanel", c.mask, nullptr);
        parent.appendChild(tree, nullptr);
        const auto values = EditorStatusTrees::ReadAdjustToolBar(parent);
        EXPECT_EQ(values.editMode, c.editMode) << c.what;
        EXPECT_EQ(values.shownMask, c.shownMask) << c.what;
    }
}

}  // namespace cantelo
