#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// The main panel's and the adjust tool bar's children of a song track's editor status
// tree. Stored trees come from project files and plug-in states, so every read value
// is checked: a value that is not a finite number, or out of its range, counts as
// missing.
namespace EditorStatusTrees {

extern const juce::Identifier kMainPanelStatus;
extern const juce::Identifier kAdjustToolBarStatus;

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

}  // namespace EditorStatusTrees
