/*
 * Holds the row colours of the piano-roll background and picks the five palettes for a given pair
 * of settings and a theme. FromSettings fills the fade palettes first, since one of the score-edit
 * types reuses them for its rows, then chooses the score rows and last the adjustment rows. A
 * scheme holds copies of the palettes, so changing one scheme leaves the shared constants alone.
 */
#include "app/pianoroll/BackgroundPalettes.h"

namespace cantelo {

namespace BackgroundPalettes {

// Colours are 0xAARRGGBB, all fully opaque. Against the minor palette below, degree 0 is 7B615A
// here and 5F4639 there, and degree 9 is 365261 here and 537080 there.
const RowPalette RainbowDarkMajor{0xFF7B615A, 0xFF382E34, 0xFF5B3949, 0xFF372F3C, 0xFF523F5E, 0xFF473C5D,
                                  0xFF2F2E3E, 0xFF3E3C64, 0xFF2D303F, 0xFF365261, 0xFF2E373C, 0xFF4C5D44};
const RowPalette RainbowDarkMinor{0xFF5F4639, 0xFF382E34, 0xFF5B3949, 0xFF372F3C, 0xFF523F5E, 0xFF473C5D,
                                  0xFF2F2E3E, 0xFF3E3C64, 0xFF2D303F, 0xFF537080, 0xFF2E373C, 0xFF4C5D44};
// Degrees 1, 3, 6, 8 and 10 share the darker shade and the others the lighter one, except the
// marked degree 0.
const RowPalette SimpleDarkMajor{0xFF484854, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF303038,
                                 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038};
const RowPalette SimpleDarkMinor{0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF303038,
                                 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF484854, 0xFF19191F, 0xFF303038};
// The simple dark pattern with no marked row: degrees 0 and 9 both have the plain lighter shade,
// so it favours neither major nor minor.
const RowPalette DefaultDark{0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF303038,
                             0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038, 0xFF19191F, 0xFF303038};
const RowPalette RainbowLightMajor{0xFFF7EFE5, 0xFFA78C90, 0xFFDCB5C9, 0xFFA48EA8, 0xFFD1BCE3, 0xFFC3B9E2,
                                   0xFF8F8DAE, 0xFFB8B9EA, 0xFF8893B3, 0xFFAED4E7, 0xFF8AA7A7, 0xFFC9E2C3};
const RowPalette RainbowLightMinor{0xFFE1C6B4, 0xFFA78C90, 0xFFDCB5C9, 0xFFA48EA8, 0xFFD1BCE3, 0xFFC3B9E2,
                                   0xFF8F8DAE, 0xFFB8B9EA, 0xFF8893B3, 0xFFD8F4F9, 0xFF8AA7A7, 0xFFC9E2C3};
const RowPalette SimpleLightMajor{0xFFFAFAFA, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFDEE3EF,
                                  0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF};
const RowPalette SimpleLightMinor{0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFDEE3EF,
                                  0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFFAFAFA, 0xFFA6A9B4, 0xFFDEE3EF};
const RowPalette DefaultLight{0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFDEE3EF,
                              0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF, 0xFFA6A9B4, 0xFFDEE3EF};
const RowPalette GrayMajor{0xFFD0D0D0, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFC2C2C2,
                           0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2};
const RowPalette GrayMinor{0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFC2C2C2,
                           0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFBBBBBB, 0xFFB3B3B3, 0xFFC2C2C2};
const RowPalette GrayPlain{0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFC2C2C2,
                           0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2, 0xFFB3B3B3, 0xFFC2C2C2};

}  // namespace BackgroundPalettes

namespace {
// Setting values that are compared by name. A score-edit type that is neither of the two falls
// through to rainbow, and an adjustment type other than gray gives the default palette.
constexpr int kScoreEditGray = 1;
constexpr int kScoreEditSimple = 2;
constexpr int kAdjustGray = 1;
}  // namespace

BackgroundScheme BackgroundScheme::FromSettings(int scoreEditType, int adjustType, bool dark) {
    using namespace BackgroundPalettes;
    BackgroundScheme scheme;
    // The fades are the simple palettes of the theme whatever the score-edit type is.
    scheme.majorFade = dark ? SimpleDarkMajor : SimpleLightMajor;
    scheme.minorFade = dark ? SimpleDarkMinor : SimpleLightMinor;
    if (scoreEditType == kScoreEditGray) {
        // Gray has one set for both themes, so the dark flag changes only the fades here.
        scheme.majorRow = GrayMajor;
        scheme.minorRow = GrayMinor;
    } else if (scoreEditType == kScoreEditSimple) {
        // Rows and fades are equal for the simple type, so a blend between them shows no change.
        scheme.majorRow = scheme.majorFade;
        scheme.minorRow = scheme.minorFade;
    } else {
        scheme.majorRow = dark ? RainbowDarkMajor : RainbowLightMajor;
        scheme.minorRow = dark ? RainbowDarkMinor : RainbowLightMinor;
    }
    scheme.adjustRow = adjustType == kAdjustGray ? GrayPlain : (dark ? DefaultDark : DefaultLight);
    return scheme;
}

BackgroundScheme BackgroundScheme::Initial() {
    using namespace BackgroundPalettes;
    // Equal to FromSettings(0, 0, true). The values are matched by position and must keep the
    // order in which the struct declares its members.
    return {RainbowDarkMajor, RainbowDarkMinor, SimpleDarkMajor, SimpleDarkMinor, DefaultDark};
}

}  // namespace cantelo
