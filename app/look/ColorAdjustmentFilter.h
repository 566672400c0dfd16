#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace cantelo {

// Tunes a whole window's colours at display time: the window renders into an
// image, the filter rewrites its pixels (saturation per pixel, then one table
// combining brightness and contrast per channel) and draws it.
class ColorAdjustmentFilter : public juce::ImageEffectFilter {
public:
    ColorAdjustmentFilter();
    ~ColorAdjustmentFilter() override;

    // Factors from 0 to 2, 1 leaving the colours unchanged; stored clamped.
    void SetSaturation(float factor);
    void SetBrightness(float factor);
    void SetContrast(float factor);
    void UpdateTables();

    // The factors of the saturation, brightness and contrast settings (-100 to 100 %).
    void ApplySettings(double saturation, double brightness, double contrast);
    // Whether a window with these settings needs the filter at all.
    static bool IsNeeded(double saturation, double brightness, double contrast);
    // The user's colour settings on a window: the factors stored, and the filter made the
    // window's image effect when a setting is not 0 (unless one is installed already),
    // removed when all are 0.
    void ApplyUserSettings(juce::Component& window);

    float GetSaturation() const { return saturation; }
    float GetBrightness() const { return brightness; }
    float GetContrast() const { return contrast; }
    const std::array<juce::uint8, 256>& GetTable() const { return table; }
    // How often the table was built, for checking that unchanged factors cost nothing.
    int GetTableBuildCount() const { return tableBuilds; }

    void applyEffect(juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha) override;

    // Pixel rewriting of the two window image formats.
    void ApplyToImage(const juce::Image::BitmapData& pixels, float alpha) const;
    void ApplyToImage2(const juce::Image::BitmapData& pixels) const;

private:
    void AdjustColourBytes(juce::uint8* blueGreenRed) const;

    float saturation = 1.0f;
    float brightness = 1.0f;
    float contrast = 1.0f;
    std::array<juce::uint8, 256> table{};
    int tableBuilds = 0;
};

}  // namespace cantelo
