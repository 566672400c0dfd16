#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <optional>

namespace cantelo {

// The main panel's and the adjust tool bar's children of a song track's editor status
// tree. Stored trees come from project files and plug-in states, so every read value
// is checked: a value that is not a finite number, or out of its range, counts as
// missing.
namespace EditorStatusTrees {

extern const juce::Identifier kMainPanelStatus;
extern const juce::Identifier kAdjustToolBarStatus;
extern const juce::Identifier kSongEditor;
extern const juce::Identifier kPanelControllerStatus;

struct MainPanelValues {
    std::optional<double> horizontalZoom;
    std::optional<double> verticalZoom;
    std::optional<double> scrollX;
    std::optional<double> scrollY;
};
// Reads the child MainPanelStatus; an older tree's ScaleX (an inverse zoom) stands in
// for a missing ScaleX_V2.
MainPanelValues ReadMainPanel(const juce::ValueTree& editorStatus);
// Replaces the child MainPanelStatus by one holding the values, after every other child.
void WriteMainPanel(juce::ValueTree& editorStatus, double horizontalZoom, double verticalZoom, double scrollX,
                    double scrollY);

struct AdjustToolBarValues {
    std::optional<int> editMode;   // a stored 10 (vibrato with pitch) reads as 9
    std::optional<int> shownMask;  // bit i for row i of the edit-mode table
};
AdjustToolBarValues ReadAdjustToolBar(const juce::ValueTree& editorStatus);
void WriteAdjustToolBar(juce::ValueTree& editorStatus, int editMode, int shownMask);

// The seven panels the song editor's panel buttons show, in their stored order.
enum PanelFlag {
    TempoPanel = 0,
    BeatPanel,
    KeyPanel,
    DynamicsPanel,
    GlobalParamPanel,
    LyricPanel,
    PropertyPanel,
    kNumPanelFlags
};
const juce::Identifier& PanelFlagName(int flag);
using PanelFlags = std::array<std::optional<bool>, kNumPanelFlags>;
// From the child PanelControllerStatus, else (older trees) from MainPanelStatus; only
// values stored as booleans count.
PanelFlags ReadPanelController(const juce::ValueTree& editorStatus);
void WritePanelController(juce::ValueTree& editorStatus, const std::array<bool, kNumPanelFlags>& shown);

// The child SongEditor marks a tree that holds editor status; its size is kept for
// reference only.
bool HasSongEditor(const juce::ValueTree& editorStatus);
void WriteSongEditor(juce::ValueTree& editorStatus, int width, int height);

}  // namespace EditorStatusTrees

}  // namespace cantelo
