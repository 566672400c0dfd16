#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace cantelo {

// The piano roll's lane colours, one ARGB value per pitch class (0 = C ... 11 = B).
using LanePalette = std::array<juce::uint32, 12>;

namespace LanePalettes {

extern const LanePalette DarkLanesC;
extern const LanePalette DarkLanesA;
extern const LanePalette DarkLanes;
extern const LanePalette LightLanesC;
extern const LanePalette LightLanesA;
extern const LanePalette LightLanes;
extern const LanePalette GreyLanesC;
extern const LanePalette GreyLanesA;
extern const LanePalette GreyLanes;
extern const LanePalette ColourDarkLanesC;
extern const LanePalette ColourDarkLanesA;
extern const LanePalette ColourLightLanesC;
extern const LanePalette ColourLightLanesA;

// A C-emphasised and an A-emphasised palette.
struct Pair {
    const LanePalette* c;
    const LanePalette* a;
};

// The score-editing screen's lanes for the setting score_edit_screen_background_type:
// 1 grey, 2 plain, anything else coloured.
Pair ForScoreEditScreen(int backgroundType, bool dark);
// The plain lanes of the theme.
Pair Plain(bool dark);
// The adjustment screen's lanes for the setting adjust_screen_background_type: 1 grey,
// anything else the theme's plain lanes.
const LanePalette& ForAdjustScreen(int backgroundType, bool dark);

}  // namespace LanePalettes

}  // namespace cantelo
