#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "app/common/ValueTreeBinaryReader.h"
#include "app/songview/EditorStatusTrees.h"

namespace cantelo {

// Any bytes as a song track's editor status tree: the main panel's and the adjust tool
// bar's readers give only finite numbers and real edit modes, the shown panels read
// only stored booleans, and what they read survives being written and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    if (!read.Succeeded()) return 0;
    juce::ValueTree status = read.tree;

    const auto panel = EditorStatusTrees::ReadMainPanel(status);
    for (const auto& value : {panel.horizontalZoom, panel.verticalZoom, panel.scrollX, panel.scrollY})
        if (value && !std::isfinite(*value)) __builtin_trap();
    const auto bar = EditorStatusTrees::ReadAdjustToolBar(status);
    if (bar.editMode && (*bar.editMode < -1 || *bar.editMode > 12)) __builtin_trap();
    if (bar.shownMask && (*bar.shownMask < 0 || *bar.shownMask > 127)) __builtin_trap();

    EditorStatusTrees::WriteMainPanel(status, panel.horizontalZoom.value_or(5.0), panel.verticalZoom.value_or(0.5),
                                      panel.scrollX.value_or(0.0), panel.scrollY.value_or(0.0));
    EditorStatusTrees::WriteAdjustToolBar(status, bar.editMode.value_or(-1), bar.shownMask.value_or(1));
    const auto again = EditorStatusTrees::ReadMainPanel(status);
    if (again.horizontalZoom.value_or(-1.0) != panel.horizontalZoom.value_or(5.0)) __builtin_trap();
    const auto barAgain = EditorStatusTrees::ReadAdjustToolBar(status);
    if (barAgain.editMode != bar.editMode.value_or(-1)) __builtin_trap();

    const auto flags = EditorStatusTrees::ReadPanelController(status);
    std::array<bool, EditorStatusTrees::kNumPanelFlags> shown{};
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = flags[i].value_or(i % 2 == 0);
    EditorStatusTrees::WritePanelController(status, shown);
    EditorStatusTrees::WriteSongEditor(status, 1024, 576);
    const auto flagsAgain = EditorStatusTrees::ReadPanelController(status);
    for (size_t i = 0; i < shown.size(); ++i)
        if (flagsAgain[i] != shown[i]) __builtin_trap();
    if (!EditorStatusTrees::HasSongEditor(status)) __builtin_trap();
    return 0;
}

}  // namespace cantelo
