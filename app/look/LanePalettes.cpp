/*
 * Builds the lane colour tables, twelve entries indexed by pitch class with C at 0, and picks
 * among them by background type and theme. The plain and grey tables come from a white key colour,
 * a black key colour and an optional emphasised entry, while the coloured ones are listed in full.
 * The selectors hand out pointers or references to these constant tables, the C-emphasised one
 * first in a pair, so nothing is copied.
 */
#include "app/look/LanePalettes.h"

namespace cantelo {

namespace LanePalettes {

namespace {

constexpr int kC = 0;
constexpr int kA = 9;
// Lies outside 0 to 11, so it cannot be taken for a pitch class.
constexpr int kNoEmphasis = -1;

// Expects a pitch class already reduced to 0 to 11; 13 would count as a white key.
constexpr bool IsBlackKey(int pitchClass) {
    return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
}

// The emphasis is written after the loop and so replaces the key's colour: DarkLanesA holds
// 0xFF484854 at entry 9, not 0xFF303038.
constexpr LanePalette KeyPalette(juce::uint32 white, juce::uint32 black, int emphasised = kNoEmphasis,
                                 juce::uint32 emphasis = 0) {
    LanePalette palette{};
    for (int i = 0; i < 12; ++i) palette[static_cast<size_t>(i)] = IsBlackKey(i) ? black : white;
    if (emphasised != kNoEmphasis) palette[static_cast<size_t>(emphasised)] = emphasis;
    return palette;
}

// Works on its own copy of the palette, so calls can be nested to change several entries and the
// source stays as it was.
constexpr LanePalette WithEntry(LanePalette palette, int pitchClass, juce::uint32 colour) {
    palette[static_cast<size_t>(pitchClass)] = colour;
    return palette;
}

constexpr juce::uint32 kDarkWhite = 0xFF303038, kDarkBlack = 0xFF19191F, kDarkEmphasis = 0xFF484854;
constexpr juce::uint32 kLightWhite = 0xFFDEE3EF, kLightBlack = 0xFFA6A9B4, kLightEmphasis = 0xFFFAFAFA;
constexpr juce::uint32 kGreyWhite = 0xFFC2C2C2, kGreyBlack = 0xFFB3B3B3;

}  // namespace

// These initialisers are constant expressions, so the tables are filled before any code that runs
// at start-up can read them.
const LanePalette DarkLanesC = KeyPalette(kDarkWhite, kDarkBlack, kC, kDarkEmphasis);
const LanePalette DarkLanesA = KeyPalette(kDarkWhite, kDarkBlack, kA, kDarkEmphasis);
const LanePalette DarkLanes = KeyPalette(kDarkWhite, kDarkBlack);
const LanePalette LightLanesC = KeyPalette(kLightWhite, kLightBlack, kC, kLightEmphasis);
const LanePalette LightLanesA = KeyPalette(kLightWhite, kLightBlack, kA, kLightEmphasis);
const LanePalette LightLanes = KeyPalette(kLightWhite, kLightBlack);
// Grey takes a different emphasis colour for C and for A, where dark and light share one.
const LanePalette GreyLanesC = KeyPalette(kGreyWhite, kGreyBlack, kC, 0xFFD0D0D0);
const LanePalette GreyLanesA = KeyPalette(kGreyWhite, kGreyBlack, kA, 0xFFBBBBBB);
const LanePalette GreyLanes = KeyPalette(kGreyWhite, kGreyBlack);

namespace {

constexpr LanePalette kColourDarkC = {0xFF7B615A, 0xFF382E34, 0xFF5B3949, 0xFF372F3C, 0xFF523F5E, 0xFF473C5D,
                                      0xFF2F2E3E, 0xFF3E3C64, 0xFF2D303F, 0xFF365261, 0xFF2E373C, 0xFF4C5D44};
constexpr LanePalette kColourLightC = {0xFFF7EFE5, 0xFFA78C90, 0xFFDCB5C9, 0xFFA48EA8, 0xFFD1BCE3, 0xFFC3B9E2,
                                       0xFF8F8DAE, 0xFFB8B9EA, 0xFF8893B3, 0xFFAED4E7, 0xFF8AA7A7, 0xFFC9E2C3};

}  // namespace

// The A-emphasised coloured lanes differ from the C-emphasised ones at C and A only.
const LanePalette ColourDarkLanesC = kColourDarkC;
const LanePalette ColourDarkLanesA = WithEntry(WithEntry(kColourDarkC, kC, 0xFF5F4639), kA, 0xFF537080);
const LanePalette ColourLightLanesC = kColourLightC;
const LanePalette ColourLightLanesA = WithEntry(WithEntry(kColourLightC, kC, 0xFFE1C6B4), kA, 0xFFD8F4F9);

Pair Plain(bool dark) {
    return dark ? Pair{&DarkLanesC, &DarkLanesA} : Pair{&LightLanesC, &LightLanesA};
}

// Type 1 ignores the theme, and any value other than 1 or 2 gets the coloured lanes.
Pair ForScoreEditScreen(int backgroundType, bool dark) {
    switch (backgroundType) {
        case 1: return {&GreyLanesC, &GreyLanesA};
        case 2: return Plain(dark);
        default:
            return dark ? Pair{&ColourDarkLanesC, &ColourDarkLanesA} : Pair{&ColourLightLanesC, &ColourLightLanesA};
    }
}

// Gives one palette with no emphasised entry; every type but 1 gets the plain lanes, never the
// coloured ones.
const LanePalette& ForAdjustScreen(int backgroundType, bool dark) {
    if (backgroundType == 1) return GreyLanes;
    return dark ? DarkLanes : LightLanes;
}

}  // namespace LanePalettes

}  // namespace cantelo
