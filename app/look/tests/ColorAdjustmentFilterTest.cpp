/*
 * Checks an image filter at two levels: the lookup table it builds from brightness and contrast,
 * and the pixels it leaves behind. Saturation stays out of the table and is worked out per pixel,
 * around the mean of the three channels, before the result is looked up. The table tests call the
 * setters and then read GetTable or GetTableBuildCount; the pixel tests send a one-pixel image
 * through applyEffect.
 */
#include <gtest/gtest.h>

#include "app/look/ColorAdjustmentFilter.h"

namespace cantelo {

namespace {

using namespace juce;

Image OnePixel(Image::PixelFormat format, Colour colour) {
    Image image(format, 1, 1, true);
    image.setPixelAt(0, 0, colour);
    return image;
}

// The colour of a pixel after the filter has drawn the image onto a fresh canvas.
Colour Filtered(ColorAdjustmentFilter& filter, Image image, float alpha = 1.0f) {
    // Copies of a JUCE image share their pixels, and the colour is read back from the image passed
    // in, not from the canvas, so what a test sees is the filter's change in place.
    Image canvas(Image::ARGB, image.getWidth(), image.getHeight(), true);
    Graphics g(canvas);
    filter.applyEffect(image, g, 1.0f, alpha);
    return image.getPixelAt(0, 0);
}

}  // namespace

TEST(ColorAdjustmentFilter, NeutralTableLosesOneStepBelowFortyEight) {
    const ColorAdjustmentFilter filter;
    const auto& table = filter.GetTable();
    EXPECT_EQ(table[0], 0);
    for (int i = 1; i <= 47; ++i) EXPECT_EQ(table[static_cast<size_t>(i)], i - 1) << i;
    for (int i = 48; i <= 255; ++i) EXPECT_EQ(table[static_cast<size_t>(i)], i) << i;
}

TEST(ColorAdjustmentFilter, BrightnessAndContrastTables) {
    const struct {
        float brightness, contrast;
        int input, output;
    } cases[] = {
        {1.5f, 1.0f, 100, 150}, {1.5f, 1.0f, 170, 255}, {1.5f, 1.0f, 255, 255}, {1.0f, 0.5f, 0, 63},
        {1.0f, 0.5f, 128, 127}, {1.0f, 0.5f, 255, 191}, {1.0f, 2.0f, 0, 0},     {1.0f, 2.0f, 255, 255},
    };
    // The contrast rows fit a stretch about 127.5 with the fraction dropped: 128 at 0.5 gives
    // 127.75, so 127. Brightness 1.5 takes 255 to 382.5, which is held at 255.
    for (const auto& c : cases) {
        ColorAdjustmentFilter filter;
        filter.SetBrightness(c.brightness);
        filter.SetContrast(c.contrast);
        EXPECT_EQ(filter.GetTable()[static_cast<size_t>(c.input)], c.output)
            << "brightness " << c.brightness << " contrast " << c.contrast << " input " << c.input;
    }
}

TEST(ColorAdjustmentFilter, FactorsAreClampedAndUnchangedOnesDoNotRebuild) {
    ColorAdjustmentFilter filter;
    // Later counts are compared with this baseline, as construction may already have built the
    // table.
    const int builds = filter.GetTableBuildCount();
    filter.SetBrightness(1.0f);
    filter.SetContrast(1.0f);
    filter.SetSaturation(1.0f);
    EXPECT_EQ(filter.GetTableBuildCount(), builds);

    filter.SetSaturation(1.7f);
    EXPECT_EQ(filter.GetTableBuildCount(), builds);
    // The clamped 2.0 still differs from the old 1.0, so exactly one rebuild follows.
    filter.SetBrightness(2.5f);
    EXPECT_EQ(filter.GetBrightness(), 2.0f);
    EXPECT_EQ(filter.GetTableBuildCount(), builds + 1);
    filter.SetContrast(-1.0f);
    EXPECT_EQ(filter.GetContrast(), 0.0f);
    EXPECT_EQ(filter.GetTableBuildCount(), builds + 2);
    filter.SetSaturation(3.0f);
    EXPECT_EQ(filter.GetSaturation(), 2.0f);
}

TEST(ColorAdjustmentFilter, SettingsBecomeFactors) {
    ColorAdjustmentFilter filter;
    // A setting of -100 takes saturation from 1 down to 0, while 100 either way moves brightness
    // and contrast by just 0.5.
    filter.ApplySettings(-100.0, 100.0, -100.0);
    EXPECT_FLOAT_EQ(filter.GetSaturation(), 0.0f);
    EXPECT_FLOAT_EQ(filter.GetBrightness(), 1.5f);
    EXPECT_FLOAT_EQ(filter.GetContrast(), 0.5f);
    const int builds = filter.GetTableBuildCount();
    filter.ApplySettings(-100.0, 100.0, -100.0);
    EXPECT_EQ(filter.GetTableBuildCount(), builds);

    // IsNeeded takes settings, where 0 is neutral, not factors, where 1 is.
    EXPECT_FALSE(ColorAdjustmentFilter::IsNeeded(0.0, 0.0, 0.0));
    EXPECT_TRUE(ColorAdjustmentFilter::IsNeeded(0.0, 0.0, 1.0));
    EXPECT_TRUE(ColorAdjustmentFilter::IsNeeded(-5.0, 0.0, 0.0));
}

TEST(ColorAdjustmentFilter, NeutralFactorsLeaveTheImageUntouched) {
    ColorAdjustmentFilter filter;
    // The red channel is 30, which the neutral table would turn into 29, and the effect's alpha is
    // 0.5. An unchanged colour therefore shows that neutral factors skip the whole pixel pass.
    const Colour colour(0xFF1E5A3C);
    EXPECT_EQ(Filtered(filter, OnePixel(Image::ARGB, colour), 0.5f), colour);
}

TEST(ColorAdjustmentFilter, ZeroSaturationGivesTheIntegerMeanThenTheTable) {
    ColorAdjustmentFilter filter;
    filter.SetSaturation(0.0f);
    // Mean of 200, 100 and 51 is 117 (integer division); the neutral table keeps 117.
    EXPECT_EQ(Filtered(filter, OnePixel(Image::ARGB, Colour(200, 100, 51))), Colour(117, 117, 117));
    // A grey pixel only goes through the table: 30 becomes 29.
    EXPECT_EQ(Filtered(filter, OnePixel(Image::ARGB, Colour(30, 30, 30))), Colour(29, 29, 29));
}

TEST(ColorAdjustmentFilter, DoubleSaturationStretchesAwayFromTheMean) {
    ColorAdjustmentFilter filter;
    filter.SetSaturation(2.0f);
    // Mean 100: 150 -> 200, 100 -> 100, 50 -> 0; then the neutral table.
    EXPECT_EQ(Filtered(filter, OnePixel(Image::RGB, Colour(150, 100, 50))), Colour(200, 100, 0));
    // Clamped at both ends: mean 110 of 250, 70, 10 gives 390 -> 255, 30 -> 29, -90 -> 0.
    EXPECT_EQ(Filtered(filter, OnePixel(Image::RGB, Colour(250, 70, 10))), Colour(255, 29, 0));
}

TEST(ColorAdjustmentFilter, AlphaOfTheEffectIsWrittenIntoEveryArgbPixel) {
    ColorAdjustmentFilter filter;
    // A factor off neutral is needed for the pixels to be written at all. The input is opaque, so
    // 127 can come only from the effect's alpha: 0.5 * 255 is 127.5, fraction dropped.
    filter.SetBrightness(1.5f);
    const Colour result = Filtered(filter, OnePixel(Image::ARGB, Colour(100, 100, 100)), 0.5f);
    EXPECT_EQ(result.getAlpha(), 127);
}

TEST(ColorAdjustmentFilter, FilteredImageIsDrawnOntoTheTarget) {
    ColorAdjustmentFilter filter;
    filter.SetBrightness(1.5f);
    Image image = OnePixel(Image::RGB, Colour(100, 100, 100));
    Image canvas(Image::RGB, 1, 1, true);
    {
        // The context ends before the canvas is read, so drawing it might hold back has reached
        // the pixels.
        Graphics g(canvas);
        filter.applyEffect(image, g, 1.0f, 1.0f);
    }
    EXPECT_EQ(canvas.getPixelAt(0, 0), Colour(150, 150, 150));
}

}  // namespace cantelo
