/*
 * Swaps the editor-window children of a track's state tree for copies of those in a loaded tree,
 * leaving children of other types alone.
 */
#include "app/trackplayer/EditorStates.h"

#include <algorithm>
#include <iterator>

namespace cantelo {

namespace {

const juce::Identifier kEditorChildren[] = {"SongEditor", "PanelControllerStatus", "ControlPanelStatus",
                                            "AdjustToolBarStatus", "MainPanelStatus"};

bool IsEditorState(const juce::ValueTree& child) {
    return std::any_of(std::begin(kEditorChildren), std::end(kEditorChildren),
                       [&](const juce::Identifier& type) { return child.hasType(type); });
}

}  // namespace

void ReplaceEditorStates(juce::ValueTree& state, const juce::ValueTree& loaded) {
    // Counting down keeps the indices still to visit valid while children are removed.
    for (int i = state.getNumChildren(); --i >= 0;)
        if (IsEditorState(state.getChild(i))) state.removeChild(i, nullptr);
    // Copies are appended because a ValueTree node can have only one parent and these still belong
    // to the loaded tree.
    for (const juce::ValueTree& child : loaded)
        if (IsEditorState(child) && !state.getChildWithName(child.getType()).isValid())
            state.appendChild(child.createCopy(), nullptr);
}

}  // namespace cantelo
