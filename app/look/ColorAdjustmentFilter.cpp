/*
 * Turns percent settings into factors and rewrites a window's rendered pixels with them before
 * drawing. Brightness and contrast are folded into one 256-entry table, rebuilt when either
 * changes, so a repaint costs one lookup per channel. Saturation needs all three channels at once
 * and is worked out per pixel, before the lookup.
 */
#include "app/look/ColorAdjustmentFilter.h"

#include <algorithm>

#include "app/common/Config.h"

namespace cantelo {

namespace {

// 1/255 as single precision; the tables depend on this exact constant and order of steps.
constexpr float kInverse255 = 0.003921569f;
constexpr float kMinFactor = 0.0f;
constexpr float kMaxFactor = 2.0f;
constexpr double kSaturationPerPercent = 0.01;
// Half the saturation step: 100 % gives a tone factor of 1.5 and -100 % gives 0.5, while
// saturation reaches 2 and 0.
constexpr double kToneFactorPerPercent = 0.005;

float ClampFactor(float factor) {
    return std::clamp(factor, kMinFactor, kMaxFactor);
}

// Truncates rather than rounds, so 0.5 gives 127. Callers clamp to 0..1 first, as larger values
// would not fit a byte.
juce::uint8 ToByte(float zeroToOne) {
    return static_cast<juce::uint8>(static_cast<int>(zeroToOne * 255.0f));
}

}  // namespace

ColorAdjustmentFilter::ColorAdjustmentFilter() {
    // The setters return early at the default factor of 1, so without this the table would stay
    // all zero.
    UpdateTables();
}

ColorAdjustmentFilter::~ColorAdjustmentFilter() = default;

void ColorAdjustmentFilter::SetSaturation(float factor) {
    if (factor == saturation) return;
    saturation = ClampFactor(factor);
}

void ColorAdjustmentFilter::SetBrightness(float factor) {
    if (factor == brightness) return;
    brightness = ClampFactor(factor);
    UpdateTables();
}

void ColorAdjustmentFilter::SetContrast(float factor) {
    if (factor == contrast) return;
    contrast = ClampFactor(factor);
    UpdateTables();
}

void ColorAdjustmentFilter::UpdateTables() {
    std::array<juce::uint8, 256> contrastTable{};
    for (int i = 0; i < 256; ++i) {
        // Contrast scales the distance from mid-grey, so a factor of 0 sends every value to 127.
        const float v = ((static_cast<float>(i) * kInverse255 - 0.5f) * contrast) + 0.5f;
        contrastTable[static_cast<size_t>(i)] = ToByte(std::clamp(v, 0.0f, 1.0f));
    }
    for (int i = 0; i < 256; ++i) {
        const float v = (static_cast<float>(i) * kInverse255) * brightness;
        // Brightness first, then contrast: with factors 0.5 and 1.5, 101 darkens to 50, and
        // contrastTable takes 50 to 11.
        table[static_cast<size_t>(i)] = contrastTable[ToByte(std::clamp(v, 0.0f, 1.0f))];
    }
    ++tableBuilds;
}

void ColorAdjustmentFilter::ApplySettings(double saturationPercent, double brightnessPercent, double contrastPercent) {
    SetSaturation(ClampFactor(static_cast<float>(1.0 + saturationPercent * kSaturationPerPercent)));
    // Clamped here already because the setter compares with the stored, clamped value: a raw 3
    // would never equal the stored 2 and would rebuild the table each time.
    SetBrightness(ClampFactor(static_cast<float>(1.0 + brightnessPercent * kToneFactorPerPercent)));
    SetContrast(ClampFactor(static_cast<float>(1.0 + contrastPercent * kToneFactorPerPercent)));
}

// The window keeps only a pointer to this filter, so the filter must stay alive while it is
// installed.
void ColorAdjustmentFilter::ApplyUserSettings(juce::Component& window) {
    Config& config = Config::GetInstance();
    const double s = config.GetSaturation(), b = config.GetBrightness(), c = config.GetContrast();
    ApplySettings(s, b, c);
    if (!IsNeeded(s, b, c))
        window.setComponentEffect(nullptr);
    else if (window.getComponentEffect() == nullptr)
        window.setComponentEffect(this);
}

bool ColorAdjustmentFilter::IsNeeded(double saturationPercent, double brightnessPercent, double contrastPercent) {
    return saturationPercent != 0.0 || brightnessPercent != 0.0 || contrastPercent != 0.0;
}

void ColorAdjustmentFilter::AdjustColourBytes(juce::uint8* bgr) const {
    if (saturation != 1.0f) {
        const int blue = bgr[0], green = bgr[1], red = bgr[2];
        if (std::max({blue, green, red}) - std::min({blue, green, red}) > 0) {
            // Fixed point with 256 as 1. At saturation 1.5, s is 384 and the bytes 30, 60, 90 with
            // mean 60 become 15, 60, 105. Greys never get here, as each byte equals the mean.
            const int s = static_cast<int>(saturation * 256.0f);
            const int mean = (blue + green + red) / 3;
            for (int c = 0; c < 3; ++c)
                bgr[c] = static_cast<juce::uint8>(std::clamp(mean + ((s * (bgr[c] - mean)) >> 8), 0, 255));
        }
    }
    for (int c = 0; c < 3; ++c) bgr[c] = table[bgr[c]];
}

void ColorAdjustmentFilter::ApplyToImage(const juce::Image::BitmapData& pixels, float alpha) const {
    const juce::uint8 alphaByte = static_cast<juce::uint8>(static_cast<int>(alpha * 255.0f));
    for (int y = 0; y < pixels.height; ++y) {
        juce::uint8* pixel = pixels.getLinePointer(y);
        for (int x = 0; x < pixels.width; ++x, pixel += pixels.pixelStride) {
            AdjustColourBytes(pixel);
            pixel[3] = alphaByte;
        }
    }
}

// Writes no alpha, since in a three-byte format the fourth byte belongs to the next pixel.
void ColorAdjustmentFilter::ApplyToImage2(const juce::Image::BitmapData& pixels) const {
    for (int y = 0; y < pixels.height; ++y) {
        juce::uint8* pixel = pixels.getLinePointer(y);
        for (int x = 0; x < pixels.width; ++x, pixel += pixels.pixelStride) AdjustColourBytes(pixel);
    }
}

void ColorAdjustmentFilter::applyEffect(juce::Image& image, juce::Graphics& g, float, float alpha) {
    if (!(saturation == 1.0f && brightness == 1.0f && contrast == 1.0f) && image.isValid()) {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
        if (image.getFormat() == juce::Image::ARGB)
            ApplyToImage(pixels, alpha);
        else if (image.getFormat() == juce::Image::RGB)
            ApplyToImage2(pixels);
    }
    if (image.isNull() || g.isClipEmpty()) return;
    g.drawImageAt(image, 0, 0);
}

}  // namespace cantelo
