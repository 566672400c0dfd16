#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace cantelo {

// The row colours of the piano-roll background, twelve per palette, indexed by
// scale degree (semitones above the tonic). A minor palette differs from its major
// one at degrees 0 and 9 only: in minor the tonic's row is the marked one.
using RowPalette = std::array<juce::uint32, 12>;

namespace BackgroundPalettes {

extern const RowPalette RainbowDarkMajor;
extern const RowPalette RainbowDarkMinor;
extern const RowPalette SimpleDarkMajor;
extern const RowPalette SimpleDarkMinor;
extern const RowPalette DefaultDark;
extern const RowPalette RainbowLightMajor;
extern const RowPalette RainbowLightMinor;
extern const RowPalette SimpleLightMajor;
extern const RowPalette SimpleLightMinor;
extern const RowPalette DefaultLight;
extern const RowPalette GrayMajor;
extern const RowPalette GrayMinor;
extern const RowPalette GrayPlain;

}  // namespace BackgroundPalettes

// The five palettes a background paints with.
struct BackgroundScheme {
    RowPalette majorRow;
    RowPalette minorRow;
    RowPalette majorFade;
    RowPalette minorFade;
    RowPalette adjustRow;

    // The scheme of the settings: the score-edit screen's type (0 rainbow, 1 gray,
    // 2 simple) and the adjustment screens' type (0 default, 1 gray) in a theme.
    static BackgroundScheme FromSettings(int scoreEditType, int adjustType, bool dark);
    // What a background starts with before it reads the settings.
    static BackgroundScheme Initial();
};

}  // namespace cantelo
