/*
 * Pins the lane colours, twelve to a palette and indexed by pitch class, and the rules that pick
 * palettes for the two screens. The first two tests compare colour values, the keyed palettes by a
 * rule and the coloured ones entry by entry. The last two compare addresses, so the choosing
 * functions must hand out the shared palettes themselves, not equal copies.
 */
#include <gtest/gtest.h>

#include "app/look/LanePalettes.h"

namespace cantelo {

namespace {

using juce::uint32;

// One palette and the few colours its twelve entries are expected to be built from.
struct KeyedPalette {
    const char* name;
    const LanePalette& palette;
    uint32 white, black;
    // A pitch class counted in semitones from C, so 0 is C and 9 is A. The value -1 equals no
    // index in the loop, which leaves the emphasis colour unused.
    int emphasised;  // -1 for none
    uint32 emphasis;
};

// The emphasis is given per row because it is not the same within a family: GreyLanesC lifts C to
// D0 above the white keys' C2, while GreyLanesA lowers A to BB.
const KeyedPalette kKeyedPalettes[] = {
    {"DarkLanesC", LanePalettes::DarkLanesC, 0xFF303038, 0xFF19191F, 0, 0xFF484854},
    {"DarkLanesA", LanePalettes::DarkLanesA, 0xFF303038, 0xFF19191F, 9, 0xFF484854},
    {"DarkLanes", LanePalettes::DarkLanes, 0xFF303038, 0xFF19191F, -1, 0},
    {"LightLanesC", LanePalettes::LightLanesC, 0xFFDEE3EF, 0xFFA6A9B4, 0, 0xFFFAFAFA},
    {"LightLanesA", LanePalettes::LightLanesA, 0xFFDEE3EF, 0xFFA6A9B4, 9, 0xFFFAFAFA},
    {"LightLanes", LanePalettes::LightLanes, 0xFFDEE3EF, 0xFFA6A9B4, -1, 0},
    {"GreyLanesC", LanePalettes::GreyLanesC, 0xFFC2C2C2, 0xFFB3B3B3, 0, 0xFFD0D0D0},
    {"GreyLanesA", LanePalettes::GreyLanesA, 0xFFC2C2C2, 0xFFB3B3B3, 9, 0xFFBBBBBB},
    {"GreyLanes", LanePalettes::GreyLanes, 0xFFC2C2C2, 0xFFB3B3B3, -1, 0},
};

bool IsBlackKey(int pitchClass) {
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

}  // namespace

TEST(LanePalettes, KeyPalettesShareWhiteAndBlackColoursWithOneEmphasis) {
    for (const KeyedPalette& p : kKeyedPalettes) {
        for (int i = 0; i < 12; ++i) {
            // The emphasis is tested before the key colour. For GreyLanesA, index 9 expects
            // 0xFFBBBBBB, index 10 the black-key 0xFFB3B3B3 and index 11 the white-key 0xFFC2C2C2.
            const uint32 expected = i == p.emphasised ? p.emphasis : (IsBlackKey(i) ? p.black : p.white);
            EXPECT_EQ(p.palette[static_cast<size_t>(i)], expected) << p.name << " pitch class " << i;
        }
    }
}

TEST(LanePalettes, ColouredPalettesHaveOneColourPerPitchClass) {
    const LanePalette darkC = {0xFF7B615A, 0xFF382E34, 0xFF5B3949, 0xFF372F3C, 0xFF523F5E, 0xFF473C5D,
                               0xFF2F2E3E, 0xFF3E3C64, 0xFF2D303F, 0xFF365261, 0xFF2E373C, 0xFF4C5D44};
    // The A palette is the C palette with two entries changed: C becomes dimmer and A brighter,
    // and the other ten must stay equal. The light pair below follows the same pattern.
    LanePalette darkA = darkC;
    darkA[0] = 0xFF5F4639;
    darkA[9] = 0xFF537080;
    const LanePalette lightC = {0xFFF7EFE5, 0xFFA78C90, 0xFFDCB5C9, 0xFFA48EA8, 0xFFD1BCE3, 0xFFC3B9E2,
                                0xFF8F8DAE, 0xFFB8B9EA, 0xFF8893B3, 0xFFAED4E7, 0xFF8AA7A7, 0xFFC9E2C3};
    LanePalette lightA = lightC;
    lightA[0] = 0xFFE1C6B4;
    lightA[9] = 0xFFD8F4F9;
    EXPECT_EQ(LanePalettes::ColourDarkLanesC, darkC);
    EXPECT_EQ(LanePalettes::ColourDarkLanesA, darkA);
    EXPECT_EQ(LanePalettes::ColourLightLanesC, lightC);
    EXPECT_EQ(LanePalettes::ColourLightLanesA, lightA);
}

TEST(LanePalettes, ScoreEditScreenChoosesByBackgroundTypeAndTheme) {
    // Type 1 gives grey lanes in both themes and type 2 the keyed lanes of the theme. Types 0 and
    // 7 stand for the remaining values, which get the coloured lanes.
    const struct {
        int type;
        bool dark;
        const LanePalette* c;
        const LanePalette* a;
    } cases[] = {
        {1, true, &LanePalettes::GreyLanesC, &LanePalettes::GreyLanesA},
        {1, false, &LanePalettes::GreyLanesC, &LanePalettes::GreyLanesA},
        {2, true, &LanePalettes::DarkLanesC, &LanePalettes::DarkLanesA},
        {2, false, &LanePalettes::LightLanesC, &LanePalettes::LightLanesA},
        {0, true, &LanePalettes::ColourDarkLanesC, &LanePalettes::ColourDarkLanesA},
        {7, false, &LanePalettes::ColourLightLanesC, &LanePalettes::ColourLightLanesA},
    };
    for (const auto& c : cases) {
        // The pair holds pointers, so these checks compare which palette was chosen, not its
        // colours.
        const LanePalettes::Pair pair = LanePalettes::ForScoreEditScreen(c.type, c.dark);
        EXPECT_EQ(pair.c, c.c) << c.type << " " << c.dark;
        EXPECT_EQ(pair.a, c.a) << c.type << " " << c.dark;
    }
}

// This screen gets a single palette without emphasis instead of a C and A pair, and types 0 and 3
// both follow the theme.
TEST(LanePalettes, AdjustScreenIsGreyForTypeOneElsePlainOfTheTheme) {
    EXPECT_EQ(&LanePalettes::ForAdjustScreen(1, true), &LanePalettes::GreyLanes);
    EXPECT_EQ(&LanePalettes::ForAdjustScreen(0, true), &LanePalettes::DarkLanes);
    EXPECT_EQ(&LanePalettes::ForAdjustScreen(3, false), &LanePalettes::LightLanes);
}

}  // namespace cantelo
