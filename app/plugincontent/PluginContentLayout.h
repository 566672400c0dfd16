#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace cantelo {

// Where the plug-in song editor puts its parts for a size: the voice box and the tool
// column at the left, the top bar with its buttons and the adjust tool bar, the side
// column at the right with the panels that are switched on, the status line at the
// bottom and the main panel in the rest.
namespace PluginContentLayout {

constexpr int kLeftColumnWidth = 100;
constexpr int kVoiceBoxHeight = 58;
constexpr int kTopBarHeight = 34;
constexpr int kTopMargin = 8;
constexpr int kWideButtonWidth = 34;
constexpr int kButtonWidth = 26;
constexpr int kRightGap = 13;
constexpr int kSideColumnWidth = 270;
constexpr int kAdjustBarHeight = 26;
constexpr int kTabMinimum = 50;
constexpr int kTabSlack = 10;
constexpr int kTabLength = 100;
constexpr int kSimplifiedBarWidth = 100;

// The side panels, in the order they stack from the top.
enum SidePanel { GlobalParameterSide = 0, LyricSide, PropertySide, kNumSidePanels };
// The top bar's small buttons.
enum BarButton { TempoBar = 0, BeatBar, KeyBar, DynamicsBar, GlobalParameterBar, LyricBar, PropertyBar, kNumBarButtons };

struct Input {
    int width = 0;
    int height = 0;
    int statusBarHeight = 22;
    int numAdjustTabs = 7;
    bool hasNewsButton = true;
    std::array<bool, kNumSidePanels> sideShown{};
};

struct Result {
    juce::Rectangle<int> overlay;
    juce::Rectangle<int> statusBar;
    juce::Rectangle<int> voiceBox;
    juce::Rectangle<int> controlPanel;
    juce::Rectangle<int> menuButton;
    juce::Rectangle<int> newsButton;
    std::array<juce::Rectangle<int>, kNumBarButtons> barButtons;
    bool fullAdjustBar = false;
    juce::Rectangle<int> adjustBar;
    // Empty for a panel that is switched off.
    std::array<juce::Rectangle<int>, kNumSidePanels> sidePanels;
    juce::Rectangle<int> mainPanel;
};

// The status line's height for a content of this height: one and a half lines of the
// default 15-unit font.
int StatusBarHeight(int height);
Result Compute(const Input& input);

}  // namespace PluginContentLayout

}  // namespace cantelo
