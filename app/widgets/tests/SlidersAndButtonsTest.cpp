/*
 * Renders sliders, scale bars and buttons onto a flat backdrop and finds their parts by searching
 * the pixels for theme colours, so the expected geometry is stated in pixels. A search returns a
 * span of first and last match, and a negative first means the colour was not found. Texts, names
 * and colour lookups are compared directly. The last test instead drives a button with mouse input
 * in a window, where each step depends on the state left by the one before.
 */
#include <gtest/gtest.h>

#include "app/look/LookAndFeel_NW.h"
#include "app/look/tests/ImageProbe.h"
#include "app/widgets/ScaleBar.h"
#include "app/widgets/SoloMuteButton.h"
#include "app/widgets/SymmetricSlider.h"
#include "app/widgets/TrackSliders.h"
#include "app/widgets/tests/GuiTestSupport.h"

namespace cantelo {

namespace {

using namespace juce;

// Opaque, so a translucent colour drawn over it blends to a value that a test can compute with
// overlaidWith.
const Colour kPaper(0xFF123456);

// The fixed size of 120 by 18 matters to the callers: pixel row 9 is the middle row and column 60
// is the centre of a pan slider.
template <typename SliderType>
void SetUpTrackSlider(SliderType& slider, LookAndFeel_NW& look, double minimum, double maximum, double step) {
    slider.setLookAndFeel(&look);
    slider.setSliderStyle(Slider::LinearBar);
    slider.setTextBoxStyle(Slider::NoTextBox, false, 0, 0);
    slider.setRange(minimum, maximum, step);
    slider.setBounds(0, 0, 120, 18);
}

// The level (track colour) columns in the middle row of a bar slider, away from the
// thumb, whose soft edges blend to the same colour.
ImageProbe::Span LevelColumns(Slider& slider, LookAndFeel_NW& look) {
    const Image image = ImageProbe::Snapshot(slider, kPaper);
    // The track colour is blended over the button background first, because the blend is what ends
    // up in the pixels.
    const Colour level =
        look.findColour(LookAndFeel_NW::ButtonBackground).overlaidWith(look.findColour(Slider::trackColourId));
    const float thumb = slider.getPositionOfValue(slider.getValue());
    ImageProbe::Span span;
    for (int x = 0; x < image.getWidth(); ++x) {
        // Skips every column within 4 pixels of the thumb position, so the nearest level column
        // that can be reported is about 5 pixels away. The callers' expected ends allow for this.
        if (std::abs(static_cast<float>(x) - thumb) <= 4.0f) continue;
        if (ImageProbe::Near(image.getPixelAt(x, slider.getHeight() / 2), level, 3)) {
            // Only the outermost matches are kept, so a gap inside the level would go unnoticed.
            // If nothing matches, first keeps its initial negative value.
            if (span.first < 0) span.first = x;
            span.last = x;
        }
    }
    return span;
}

}  // namespace

TEST(PanSlider, TextsReadLeftCentreRight) {
    PanSlider pan;
    // Values are rounded to whole per cents before a side is chosen: 0.004 is 0.4 per cent and
    // reads C, with no L0 or R0, while 0.006 is 0.6 per cent and reads R1.
    const struct {
        double value;
        const char* text;
    } cases[] = {{-0.5, "L50"}, {0.004, "C"}, {-0.004, "C"}, {0.006, "R1"}, {1.0, "R100"}, {-1.0, "L100"}};
    for (const auto& c : cases) EXPECT_EQ(pan.getTextFromValue(c.value), c.text) << c.value;
}

TEST(TrackSliders, VolumeAtMinimumAndPanAtCentreDrawNoLevel) {
    LookAndFeel_NW look(true);
    VolumeSlider volume;
    SetUpTrackSlider(volume, look, -100.0, 10.0, 0.1);
    volume.setValue(-100.0);
    EXPECT_LT(LevelColumns(volume, look).first, 0);
    volume.setValue(0.0);
    const ImageProbe::Span level = LevelColumns(volume, look);
    EXPECT_LE(level.first, 1);
    // The level runs from the left edge up to the thumb, and the 5 is the gap that LevelColumns
    // leaves beside the thumb.
    EXPECT_NEAR(level.last, volume.getPositionOfValue(0.0) - 5.0, 2.0);

    PanSlider pan;
    SetUpTrackSlider(pan, look, -1.0, 1.0, 0.01);
    pan.setValue(0.0);
    EXPECT_LT(LevelColumns(pan, look).first, 0);
    pan.setValue(-0.5);
    const ImageProbe::Span left = LevelColumns(pan, look);
    // Half left fills from the thumb to the centre, so the right end is at 120 / 2 = 60 and the
    // left end sits just right of the thumb.
    EXPECT_NEAR(left.last, 60, 2);
    EXPECT_NEAR(left.first, pan.getPositionOfValue(-0.5) + 5.0, 2.0);
    volume.setLookAndFeel(nullptr);
    pan.setLookAndFeel(nullptr);
}

TEST(TrackSliders, ThumbIsAFiveWideAccentBarOverTheTrackHeight) {
    LookAndFeel_NW look(false);
    VolumeSlider volume;
    SetUpTrackSlider(volume, look, -100.0, 10.0, 0.1);
    // This is the midpoint of the range, (-100 + 10) / 2 = -45, which keeps the thumb well away
    // from both ends.
    volume.setValue(-45.0);
    const Image image = ImageProbe::Snapshot(volume, kPaper);
    const Colour accent = look.findColour(LookAndFeel_NW::Accent);
    const ImageProbe::Span columns = ImageProbe::ColumnsInRow(image, 9, accent, 3);
    EXPECT_NEAR(columns.last - columns.first + 1, 5, 1);
    // The vertical search needs a column inside the thumb, so the middle of the span just found is
    // used and not a computed position.
    const int x = (columns.first + columns.last) / 2;
    const ImageProbe::Span rows = ImageProbe::RowsWithInColumn(image, x, accent, 3);
    const Rectangle<int> bounds = look.getSliderLayout(volume).sliderBounds;
    EXPECT_EQ(rows.first, bounds.getY() + 2);
    // getBottom() is one past the last row, so a margin of 2 pixels puts the last thumb row at
    // bottom - 3, matching the y + 2 at the top.
    EXPECT_EQ(rows.last, bounds.getBottom() - 3);
    volume.setLookAndFeel(nullptr);
}

TEST(SymmetricSlider, TrackThicknessFollowsTheHeight) {
    LookAndFeel_NW look(true);
    const struct {
        int height;
        int thickness;
    } cases[] = {{40, 6}, {16, 4}};
    for (const auto& c : cases) {
        SymmetricSlider slider;
        slider.setLookAndFeel(&look);
        slider.setTextBoxStyle(Slider::NoTextBox, false, 0, 0);
        slider.setRange(-100.0, 100.0, 1.0);
        // At the minimum the value track covers the left half only, so column 150 of 200 in the
        // right half shows the bare background track, whose thickness is measured below.
        slider.setValue(-100.0);
        slider.setBounds(0, 0, 200, c.height);
        const Image image = ImageProbe::Snapshot(slider, kPaper);
        const ImageProbe::Span rows =
            ImageProbe::RowsWithInColumn(image, 150, look.findColour(Slider::backgroundColourId), 3);
        EXPECT_EQ(rows.last - rows.first + 1, c.thickness) << c.height;
        slider.setLookAndFeel(nullptr);
    }
}

TEST(SymmetricSlider, ValueTrackGrowsFromTheMiddleAndEmptyRangeCentresTheThumb) {
    LookAndFeel_NW look(true);
    SymmetricSlider slider;
    slider.setLookAndFeel(&look);
    slider.setTextBoxStyle(Slider::NoTextBox, false, 0, 0);
    slider.setRange(-100.0, 100.0, 1.0);
    slider.setValue(50.0);
    slider.setBounds(0, 0, 200, 40);
    const Rectangle<int> bounds = look.getSliderLayout(slider).sliderBounds;
    // The value track is translucent over the background track, so its visible colour is the blend
    // of the two.
    const Colour value =
        look.findColour(Slider::backgroundColourId).overlaidWith(look.findColour(Slider::trackColourId));
    // Row 20 is the middle of the 40-pixel height. With a positive value the track starts at the
    // middle and extends right, so its first column is the middle of the slider bounds.
    const ImageProbe::Span track = ImageProbe::ColumnsInRow(ImageProbe::Snapshot(slider, kPaper), 20, value, 3);
    EXPECT_NEAR(track.first, bounds.getX() + bounds.getWidth() / 2, 1);

    SymmetricSlider empty;
    empty.setLookAndFeel(&look);
    empty.setTextBoxStyle(Slider::NoTextBox, false, 0, 0);
    // Minimum and maximum are equal, so the range has no length to divide by and the value has no
    // proportion. The thumb must then rest in the centre with no value track drawn.
    empty.setRange(5.0, 5.0, 0.0);
    empty.setBounds(0, 0, 200, 40);
    const Image image = ImageProbe::Snapshot(empty, kPaper);
    EXPECT_LT(ImageProbe::ColumnsInRow(image, 20, value, 3).first, 0);
    // Row 14 passes above the 6-pixel track around row 20 but still crosses the thumb, so only the
    // thumb is matched.
    const ImageProbe::Span thumb = ImageProbe::ColumnsInRow(image, 14, look.findColour(Slider::thumbColourId), 3);
    const Rectangle<int> emptyBounds = look.getSliderLayout(empty).sliderBounds;
    EXPECT_NEAR((thumb.first + thumb.last) / 2.0, emptyBounds.getX() + emptyBounds.getWidth() / 2.0, 1.0);
    slider.setLookAndFeel(nullptr);
    empty.setLookAndFeel(nullptr);
}

TEST(ScaleBar, VerticalThumbIsAFourPixelLineAcrossTheWidthLessOneEachSide) {
    LookAndFeel_NW look(true);
    ScaleBar bar(Slider::LinearVertical);
    bar.setLookAndFeel(&look);
    bar.setRange(0.0, 1.0);
    bar.setValue(0.25);
    bar.setBounds(0, 0, 16, 200);
    const Image image = ImageProbe::Snapshot(bar, kPaper);
    const int pos = roundToInt(bar.getPositionOfValue(0.25));
    const Colour thumb = look.findColour(Slider::thumbColourId);
    const ImageProbe::Span columns = ImageProbe::ColumnsInRow(image, pos, thumb, 3);
    // Columns count from 0 to 15 in a bar 16 wide, so one free pixel on each side leaves 1 to 14.
    EXPECT_EQ(columns.first, 1);
    EXPECT_EQ(columns.last, 14);
    // Column 2 is inside the thumb found above, so the rows matched there give its thickness.
    const ImageProbe::Span rows = ImageProbe::RowsWithInColumn(image, 2, thumb, 3);
    EXPECT_EQ(rows.last - rows.first + 1, 4);
    bar.setLookAndFeel(nullptr);
}

TEST(ScaleBar, HorizontalThumbIsAFourPixelLineDownTheHeightLessOneEachSide) {
    LookAndFeel_NW look(false);
    ScaleBar bar(Slider::LinearHorizontal);
    bar.setLookAndFeel(&look);
    bar.setRange(0.0, 1.0);
    bar.setValue(0.5);
    bar.setBounds(0, 0, 200, 16);
    const Image image = ImageProbe::Snapshot(bar, kPaper);
    const Colour thumb = look.findColour(Slider::thumbColourId);
    const ImageProbe::Span rows =
        ImageProbe::RowsWithInColumn(image, roundToInt(bar.getPositionOfValue(0.5)), thumb, 3);
    EXPECT_EQ(rows.first, 1);
    EXPECT_EQ(rows.last, 14);
    bar.setLookAndFeel(nullptr);
}

TEST(ScaleBarButton, IconFollowsTheThemeTextColour) {
    LookAndFeel_NW dark(true), light(false);
    ScaleBarButton button(true);
    button.setSize(24, 24);
    button.setLookAndFeel(&light);
    EXPECT_EQ(button.findColour(TextButton::buttonColourId).getARGB(), 0xFFC7CDDEu);
    Image image = ImageProbe::Snapshot(button, kPaper);
    // A first column of 0 or more only proves that some pixel has the colour. The wider tolerance
    // for black also accepts dark grey pixels of the icon.
    EXPECT_GE(ImageProbe::ColumnsWith(image, Colours::black, 60).first, 0);
    EXPECT_LT(ImageProbe::ColumnsWith(image, Colours::white, 20).first, 0);
    // The same button is given the other theme, so a background or icon colour held over from the
    // first one would fail the checks that follow.
    button.setLookAndFeel(&dark);
    EXPECT_EQ(button.findColour(TextButton::buttonColourId).getARGB(), 0xFF02020Au);
    image = ImageProbe::Snapshot(button, kPaper);
    EXPECT_GE(ImageProbe::ColumnsWith(image, Colours::white, 20).first, 0);
    button.setLookAndFeel(nullptr);
}

TEST(SoloMuteButton, NamesColoursAndImageBounds) {
    SoloMuteButton solo(true), mute(false);
    EXPECT_EQ(solo.getName(), "solo button");
    EXPECT_EQ(mute.getName(), "mute button");
    EXPECT_EQ(solo.getTooltip(), "Solo");
    EXPECT_EQ(mute.getTooltip(), "Mute");
    EXPECT_EQ(solo.findColour(DrawableButton::backgroundOnColourId).getARGB(), 0xFFFFC000u);
    EXPECT_EQ(mute.findColour(DrawableButton::backgroundOnColourId).getARGB(), 0xFFDA2A2Au);
    EXPECT_NE(solo.getNormalImage(), nullptr);
    mute.setSize(30, 20);
    // The image is inset by 4.5 on every side: 30 - 9 = 21 wide and 20 - 9 = 11 high.
    EXPECT_EQ(mute.getImageBounds(), Rectangle<float>(4.5f, 4.5f, 21.0f, 11.0f));
}

TEST(SoloMuteButton, PressedOnButtonContrastsAndDisabledOneIsHalfTransparent) {
    TestWindow window(200, 100);
    SoloMuteButton mute(false);
    mute.setClickingTogglesState(true);
    mute.setBounds(10, 10, 30, 20);
    window.addAndMakeVisible(mute);
    mute.setToggleState(true, dontSendNotification);
    // Focus (which a click may give) raises the saturation instead of lowering it.
    const auto on = [&mute] {
        // Evaluated afresh at each call, so the expected colour follows the focus the button has
        // at that moment.
        return Colour(0xFFDA2A2A).withMultipliedSaturation(mute.hasKeyboardFocus(true) ? 1.3f : 0.9f);
    };

    window.MouseMove(mute);
    EXPECT_EQ(mute.GetBackgroundColour(), on().contrasting(0.05f));
    window.MouseDown(mute);
    // Pressing contrasts more strongly than hovering, 0.2 against 0.05, and both start from the
    // colour of the switched-on state.
    EXPECT_EQ(mute.GetBackgroundColour(), on().contrasting(0.2f));
    window.MouseUp(mute);
    // The release completes a click, so the button is now off, and the disabled colour below is
    // built from the off colour.
    EXPECT_FALSE(mute.getToggleState());
    // The pointer has to leave first, or the hover contrast could alter the colour checked next.
    window.MouseAway();

    mute.setEnabled(false);
    const Colour off = Colour(0xFF505050).withMultipliedSaturation(0.9f).withMultipliedAlpha(0.5f);
    EXPECT_EQ(mute.GetBackgroundColour(), off);
    const Image image = ImageProbe::Snapshot(mute, kPaper);
    // Column 2 is left of the image, which starts at 4.5, so this pixel holds just the
    // half-transparent background over the backdrop.
    EXPECT_TRUE(ImageProbe::Near(image.getPixelAt(2, 10), kPaper.overlaidWith(off), 3));
}

}  // namespace cantelo
