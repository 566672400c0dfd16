#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace cantelo {

// Where the mark strip puts its lanes: the ruler on top, then each visible lane in
// the order tempo, time signature, key, dynamics, right of the title column.
namespace MarkStripLayout {

enum Lane { Tempo = 0, Beat = 1, Key = 2, Dynamics = 3 };
constexpr int kNumLanes = 4;
constexpr int kTitleWidth = 78;
constexpr int kRulerHeight = 24;
constexpr int kLaneHeight = 24;

using Visibility = std::array<bool, kNumLanes>;

// The bounds of each lane in the strip of the width; a hidden lane takes no room
// and gets empty bounds.
std::array<juce::Rectangle<int>, kNumLanes> LaneBounds(const Visibility& visible, int width);
// The ruler and one lane height per visible lane.
int Height(const Visibility& visible);

}  // namespace MarkStripLayout

}  // namespace cantelo
