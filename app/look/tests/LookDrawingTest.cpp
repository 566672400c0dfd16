/*
 * Draws JUCE widgets and look-and-feel primitives through LookAndFeel_NW into images and checks
 * the result by reading pixels back. Widget tests give the component the look, set bounds and
 * state, take a snapshot over kPaper and search it for colours obtained from the same look. The
 * other tests call a draw method directly on a blank image. Where the drawing should remain V4's,
 * ThemedV4 supplies the reference picture with matching colours.
 */
#include <gtest/gtest.h>

#include "app/look/ColourTable.h"
#include "app/look/LookAndFeel_NW.h"
#include "app/look/tests/ImageProbe.h"

namespace cantelo {

namespace {

using namespace juce;

// Opaque, so a translucent drawing over it has one computable result, as the resizer bar test
// works out with overlaidWith.
const Colour kPaper(0xFF123456);

// A plain V4 look-and-feel with the theme's colours, to compare the drawings that
// are meant to stay V4's.
class ThemedV4 : public LookAndFeel_V4 {
public:
    // Looks each table colour up through the given look, so the copy follows its dark or light
    // variant. Colours outside the table keep V4's defaults.
    explicit ThemedV4(const LookAndFeel_NW& theme) {
        for (const ThemeColour& entry : GetThemeColourTable())
            setColour(entry.colourId, theme.findColour(entry.colourId));
    }
};

}  // namespace

TEST(LookDrawing, ComboBoxArrowLiesInItsNarrowZoneAndTheLabelLeavesRoomForIt) {
    LookAndFeel_NW look(true);
    ComboBox box;
    box.setLookAndFeel(&look);
    box.setBounds(0, 0, 100, 24);
    // ComboBox::resized asks the look to place the label, so the bounds checked below are this
    // look's choice.
    box.resized();

    Label* label = nullptr;
    // The box creates its label itself, so it is found by type among the children. If there is
    // none, the ASSERT ends the test before the pointer is used.
    for (Component* child : box.getChildren())
        if (auto* l = dynamic_cast<Label*>(child)) label = l;
    ASSERT_NE(label, nullptr);
    // The label ends at x = 1 + 80 = 81, just short of the arrow's left end at 83.
    EXPECT_EQ(label->getBounds(), Rectangle<int>(1, 1, 80, 22));

    const Image image = ImageProbe::Snapshot(box, kPaper);
    // The enabled arrow is drawn at 0.9 alpha, so the colour to search for is its blend over the
    // box's background, not the arrow colour itself.
    const Colour arrow = look.findColour(ComboBox::arrowColourId).withAlpha(0.9f);
    const Colour onBox = look.findColour(ComboBox::backgroundColourId).overlaidWith(arrow);
    const ImageProbe::Span columns = ImageProbe::ColumnsWith(image, onBox, 40);
    // The stroke's butt ends stick out a little beyond the end points at x = 83 and x = 92.
    EXPECT_GE(columns.first, 82);
    EXPECT_LE(columns.first, 83);
    EXPECT_GE(columns.last, 91);
    EXPECT_LE(columns.last, 93);
    box.setLookAndFeel(nullptr);
}

TEST(LookDrawing, DisabledComboBoxArrowIsFaint) {
    LookAndFeel_NW look(true);
    ComboBox box;
    box.setLookAndFeel(&look);
    box.setBounds(0, 0, 100, 24);
    box.setEnabled(false);
    const Image image = ImageProbe::Snapshot(box, kPaper);
    const Colour faint = look.findColour(ComboBox::backgroundColourId)
                             .overlaidWith(look.findColour(ComboBox::arrowColourId).withAlpha(0.2f));
    // A negative first column stands for no match, so this bound also proves that the faint arrow
    // is drawn at all. The next check relies on the same convention to show that no white is
    // found.
    EXPECT_GE(ImageProbe::ColumnsWith(image, faint, 6).first, 82);
    EXPECT_LT(ImageProbe::ColumnsWith(image, Colours::white, 40).first, 0);
    box.setLookAndFeel(nullptr);
}

TEST(LookDrawing, HorizontalSliderThumbIsAnUprightBarOnASquareEndedTrack) {
    LookAndFeel_NW look(true);
    Slider slider(Slider::LinearHorizontal, Slider::NoTextBox);
    slider.setLookAndFeel(&look);
    slider.setRange(0.0, 1.0);
    slider.setValue(0.5);
    slider.setBounds(0, 0, 200, 40);

    const Image image = ImageProbe::Snapshot(slider, kPaper);
    const Rectangle<int> track = look.getSliderLayout(slider).sliderBounds;
    // The value is the middle of the range, so the thumb sits clear of both track ends and the
    // right half of the track keeps its background colour.
    const int thumbX = roundToInt(slider.getPositionOfValue(0.5));
    const int centreY = track.getY() + track.getHeight() / 2;
    const Colour thumb = look.findColour(Slider::thumbColourId);

    // Radius 12: a bar 0.5 r = 6 wide and 1.3 r = 15.6 high.
    const ImageProbe::Span rows = ImageProbe::RowsWithInColumn(image, thumbX, thumb);
    EXPECT_NEAR(rows.last - rows.first + 1, 15, 1);
    // Six rows above the centre is still inside the bar, whose half height is 7.8, so the row
    // crosses its full width.
    const ImageProbe::Span columns = ImageProbe::ColumnsInRow(image, centreY - 6, thumb);
    EXPECT_NEAR(columns.last - columns.first + 1, 6, 1);

    // Butt ends: nothing of the track beyond its end points.
    const Colour trackBackground = look.findColour(Slider::backgroundColourId);
    // Two pixels inside the right end shows track and two pixels outside shows paper, which
    // brackets the end without depending on the antialiased pixel at the edge.
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(track.getRight() - 2, centreY), trackBackground));
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(track.getRight() + 2, centreY), kPaper));
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(track.getX() - 2, centreY), kPaper));
    slider.setLookAndFeel(nullptr);
}

TEST(LookDrawing, VerticalSliderThumbIsAFlatBar) {
    LookAndFeel_NW look(false);
    Slider slider(Slider::LinearVertical, Slider::NoTextBox);
    slider.setLookAndFeel(&look);
    slider.setRange(0.0, 1.0);
    slider.setValue(0.5);
    slider.setBounds(0, 0, 40, 200);
    const Image image = ImageProbe::Snapshot(slider, kPaper);
    const int thumbY = roundToInt(slider.getPositionOfValue(0.5));
    const ImageProbe::Span columns = ImageProbe::ColumnsInRow(image, thumbY, look.findColour(Slider::thumbColourId));
    // Here the bar's long side, 15.6, lies across the slider; the tolerance of 1 allows for its
    // partly covered edge pixels.
    EXPECT_NEAR(columns.last - columns.first + 1, 15, 1);
    slider.setLookAndFeel(nullptr);
}

TEST(LookDrawing, ResizerBarShowsOnlyWhenHoveredOrDragged) {
    LookAndFeel_NW look(true);
    const Colour accent = look.findColour(LookAndFeel_NW::Accent).withAlpha(static_cast<uint8>(0x80));
    const struct {
        bool over, dragging, visible;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        Image image = ImageProbe::Blank(6, 50, kPaper);
        {
            // The Graphics is scoped so that it is gone, with its drawing finished, before the
            // pixels are read.
            Graphics g(image);
            look.drawStretchableLayoutResizerBar(g, 6, 50, true, c.over, c.dragging);
        }
        const Colour expected = c.visible ? kPaper.overlaidWith(accent) : kPaper;
        EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(3, 25), expected, 2)) << c.over << c.dragging;
        // The corner has to match the centre, so the highlight fills the whole bar right to its
        // edges.
        EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(0, 0), expected, 2)) << c.over << c.dragging;
    }
}

TEST(LookDrawing, RadioGroupToggleIsACircleFilledWhenOn) {
    LookAndFeel_NW look(true);
    ToggleButton toggle("Choice");
    toggle.setLookAndFeel(&look);
    // A non-zero group id is what makes this a radio button; the V4 comparison test leaves it
    // unset.
    toggle.setRadioGroupId(1);
    toggle.setBounds(0, 0, 120, 20);
    const Colour tick = look.findColour(ToggleButton::tickColourId);

    // Font 15, indicator 16.5 at (4, 1.75): centre (12.25, 10).
    const Image off = ImageProbe::Snapshot(toggle, kPaper);
    EXPECT_TRUE(ImageProbe::Near(off.getPixelAt(12, 10), kPaper, 2));
    // The ring: marked rows at the top and bottom of the indicator's column only.
    int firstMarked = -1, lastMarked = -1;
    // The indicator runs from y = 1.75 to 18.25, so the first marked row may be 1 or 2 and the
    // last 17 or 18, depending on how strongly the ring tints its edge pixels.
    for (int y = 0; y < off.getHeight(); ++y)
        if (!ImageProbe::Near(off.getPixelAt(12, y), kPaper, 2)) {
            if (firstMarked < 0) firstMarked = y;
            lastMarked = y;
        }
    EXPECT_GE(firstMarked, 1);
    EXPECT_LE(firstMarked, 2);
    EXPECT_GE(lastMarked, 17);
    EXPECT_LE(lastMarked, 18);

    // The shrink of 5.125 leaves a dot from y = 6.875 to 13.125. Row 10 is therefore solid tick
    // colour, while row 4 lies in the gap between ring and dot.
    toggle.setToggleState(true, dontSendNotification);
    const Image on = ImageProbe::Snapshot(toggle, kPaper);
    EXPECT_TRUE(ImageProbe::Near(on.getPixelAt(12, 10), tick, 2));
    // Shrunk by 16.5 x 0.25 + 1: the dot's edge is about 5 pixels inside the ring.
    EXPECT_TRUE(ImageProbe::Near(on.getPixelAt(12, 4), kPaper, 2));
    toggle.setLookAndFeel(nullptr);
}

TEST(LookDrawing, ToggleWithoutRadioGroupIsDrawnLikeV4) {
    for (const bool dark : {true, false}) {
        LookAndFeel_NW look(dark);
        ThemedV4 plain(look);
        for (const bool on : {false, true}) {
            ToggleButton toggle("Check");
            toggle.setBounds(0, 0, 120, 20);
            toggle.setToggleState(on, dontSendNotification);
            // One toggle is drawn under both looks, so its state, text and bounds are identical,
            // and with the theme's colours copied a difference in the images comes from the
            // drawing code.
            toggle.setLookAndFeel(&look);
            const Image ours = ImageProbe::Snapshot(toggle, kPaper);
            toggle.setLookAndFeel(&plain);
            const Image v4 = ImageProbe::Snapshot(toggle, kPaper);
            toggle.setLookAndFeel(nullptr);
            EXPECT_TRUE(ImageProbe::SameImages(ours, v4)) << dark << on;
        }
    }
}

TEST(LookDrawing, TooltipFillsItsCornersAndMenuBarIsFlat) {
    LookAndFeel_NW look(true);
    // Starting from transparent makes an unfilled corner show: a rounded background would leave
    // pixel (0, 0) short of the full colour.
    Image tooltip = ImageProbe::Blank(120, 24, Colours::transparentBlack);
    {
        Graphics g(tooltip);
        look.drawTooltip(g, "Tip", 120, 24);
    }
    EXPECT_EQ(tooltip.getPixelAt(0, 0).getARGB(), look.findColour(TooltipWindow::backgroundColourId).getARGB());

    Image bar = ImageProbe::Blank(200, 24, kPaper);
    {
        Graphics g(bar);
        MenuBarComponent menuBar;
        look.drawMenuBarBackground(g, 200, 24, true, menuBar);
    }
    const Colour frame = look.findColour(LookAndFeel_NW::FrameBackground);
    // Top, middle and bottom rows must equal the frame colour exactly, which rules out a vertical
    // gradient or an edge line.
    for (const int y : {0, 12, 23}) EXPECT_EQ(bar.getPixelAt(100, y), frame) << y;
}

}  // namespace cantelo
