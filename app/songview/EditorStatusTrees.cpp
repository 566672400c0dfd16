/*
 * Translates between the editor's status tree and plain values, with one child tree for each group
 * of settings. The readers treat stored data as possibly partial or mistyped and leave such values
 * empty, so callers keep their own defaults. The writers build a complete new child and put it in
 * place of the old one, so properties they don't write are lost. No undo manager is passed, so
 * these writes can't be undone.
 */
#include "app/songview/EditorStatusTrees.h"

#include <cmath>

namespace cantelo {

namespace EditorStatusTrees {

const juce::Identifier kMainPanelStatus{"MainPanelStatus"};
const juce::Identifier kAdjustToolBarStatus{"AdjustToolBarStatus"};
const juce::Identifier kSongEditor{"SongEditor"};
const juce::Identifier kPanelControllerStatus{"PanelControllerStatus"};

namespace {

// ScaleX holds the inverse of the horizontal zoom and ScaleX_V2 the zoom itself; ReadMainPanel
// prefers the latter.
const juce::Identifier kScaleX{"ScaleX"};
const juce::Identifier kScaleXV2{"ScaleX_V2"};
const juce::Identifier kScaleY{"ScaleY"};
const juce::Identifier kScrollX{"ScrollX"};
const juce::Identifier kScrollY{"ScrollY"};
const juce::Identifier kMainPanel{"MainPanel"};
const juce::Identifier kSubPanel{"SubPanel"};
const juce::Identifier kEditorWidth{"EditorWidth"};
const juce::Identifier kEditorHeight{"EditorHeight"};
// Indexed by flag number when reading and writing, so a changed order would attach flags to the
// wrong names.
const juce::Identifier kPanelFlagNames[] = {"TempoPanel",       "BeatPanel",  "KeyPanel",     "DynamicsPanel",
                                            "GlobalParamPanel", "LyricPanel", "PropertyPanel"};

// Seven low bits, 127.
constexpr int kAllRowsMask = (1 << 7) - 1;
constexpr int kOldVibratoWithPitch = 10;
constexpr int kVibrato = 9;

// Accepts numbers and booleans only. A string is refused, although juce::var would convert it, and
// so are infinities and NaN.
std::optional<double> NumberOf(const juce::ValueTree& tree, const juce::Identifier& name) {
    const juce::var* value = tree.getPropertyPointer(name);
    if (value == nullptr || !(value->isInt() || value->isInt64() || value->isDouble() || value->isBool()))
        return std::nullopt;
    const double number = static_cast<double>(*value);
    if (!std::isfinite(number)) return std::nullopt;
    return number;
}

// Accepts whole numbers only: 3.0 gives 3, while 2.5 gives nothing. The bounds keep the cast
// within the range of a 32-bit int.
std::optional<int> IntOf(const juce::ValueTree& tree, const juce::Identifier& name) {
    const auto number = NumberOf(tree, name);
    if (!number || *number < -1.0e9 || *number > 1.0e9 || *number != std::floor(*number)) return std::nullopt;
    return static_cast<int>(*number);
}

bool IsEditMode(int mode) {
    return mode == -1 || mode == 1 || mode == 6 || mode == 7 || mode == 8 || mode == 9 || mode == 12;
}

// A stored tree may hold a type twice; after a write it holds the new child alone.
void Replace(juce::ValueTree& parent, juce::ValueTree child) {
    // Searches again after each removal until no child of the type is left. The new child must be
    // added after the loop, or the loop would remove it too.
    for (juce::ValueTree old = parent.getChildWithName(child.getType()); old.isValid();
         old = parent.getChildWithName(child.getType()))
        parent.removeChild(old, nullptr);
    parent.appendChild(child, nullptr);
}

}  // namespace

MainPanelValues ReadMainPanel(const juce::ValueTree& editorStatus) {
    MainPanelValues values;
    const juce::ValueTree tree = editorStatus.getChildWithName(kMainPanelStatus);
    if (!tree.isValid()) return values;
    values.horizontalZoom = NumberOf(tree, kScaleXV2);
    if (!values.horizontalZoom) {
        const auto inverse = NumberOf(tree, kScaleX);
        // A stored ScaleX of 0.25 gives a zoom of 4. Zero and negative values are refused, as are
        // values so small that their inverse overflows to infinity.
        if (inverse && *inverse > 0.0 && std::isfinite(1.0 / *inverse)) values.horizontalZoom = 1.0 / *inverse;
    }
    values.verticalZoom = NumberOf(tree, kScaleY);
    values.scrollX = NumberOf(tree, kScrollX);
    values.scrollY = NumberOf(tree, kScrollY);
    return values;
}

// Replaces the whole MainPanelStatus child, so a ScaleX or any panel flags stored there are gone
// afterwards. Flags that ReadPanelController would take from that child must be read before this
// call.
void WriteMainPanel(juce::ValueTree& editorStatus, double horizontalZoom, double verticalZoom, double scrollX,
                    double scrollY) {
    juce::ValueTree tree(kMainPanelStatus);
    tree.setProperty(kScaleXV2, horizontalZoom, nullptr);
    tree.setProperty(kScaleY, verticalZoom, nullptr);
    tree.setProperty(kScrollX, scrollX, nullptr);
    tree.setProperty(kScrollY, scrollY, nullptr);
    Replace(editorStatus, tree);
}

AdjustToolBarValues ReadAdjustToolBar(const juce::ValueTree& editorStatus) {
    AdjustToolBarValues values;
    const juce::ValueTree tree = editorStatus.getChildWithName(kAdjustToolBarStatus);
    if (!tree.isValid()) return values;
    if (auto mode = IntOf(tree, kMainPanel)) {
        // Must come before the IsEditMode test, which doesn't accept 10; a stored 10 is read as 9.
        if (*mode == kOldVibratoWithPitch) mode = kVibrato;
        if (IsEditMode(*mode)) values.editMode = mode;
    }
    // Drops bits above the seven rows: a stored 200 becomes 72, and -1 becomes 127, which shows
    // all rows.
    if (const auto mask = IntOf(tree, kSubPanel)) values.shownMask = *mask & kAllRowsMask;
    return values;
}

// Stores both values unchecked; a mode that IsEditMode refuses reads back as empty.
void WriteAdjustToolBar(juce::ValueTree& editorStatus, int editMode, int shownMask) {
    juce::ValueTree tree(kAdjustToolBarStatus);
    tree.setProperty(kMainPanel, editMode, nullptr);
    tree.setProperty(kSubPanel, shownMask, nullptr);
    Replace(editorStatus, tree);
}

const juce::Identifier& PanelFlagName(int flag) {
    // A flag out of range is clamped to the first or last name, so the index stays inside the
    // table.
    return kPanelFlagNames[juce::jlimit(0, kNumPanelFlags - 1, flag)];
}

PanelFlags ReadPanelController(const juce::ValueTree& editorStatus) {
    PanelFlags flags;
    juce::ValueTree source = editorStatus.getChildWithName(kPanelControllerStatus);
    // The main panel's child is used only when the panel controller's child is absent as a whole.
    // A single flag missing from the latter isn't looked up here.
    if (!source.isValid()) source = editorStatus.getChildWithName(kMainPanelStatus);
    if (!source.isValid()) return flags;
    for (int i = 0; i < kNumPanelFlags; ++i) {
        const juce::var* value = source.getPropertyPointer(kPanelFlagNames[i]);
        // Only a real boolean counts, so an integer 1 leaves the flag empty, and
        // ContentPanelButtons::Restore then leaves that button as it is.
        if (value != nullptr && value->isBool()) flags[static_cast<size_t>(i)] = static_cast<bool>(*value);
    }
    return flags;
}

// Writes the full set of flags, hidden panels as false, so a later read can tell a hidden panel
// from one never stored.
void WritePanelController(juce::ValueTree& editorStatus, const std::array<bool, kNumPanelFlags>& shown) {
    juce::ValueTree tree(kPanelControllerStatus);
    for (int i = 0; i < kNumPanelFlags; ++i)
        tree.setProperty(kPanelFlagNames[i], shown[static_cast<size_t>(i)], nullptr);
    Replace(editorStatus, tree);
}

// Tests only that the child exists, not that it holds a usable width and height.
bool HasSongEditor(const juce::ValueTree& editorStatus) {
    return editorStatus.getChildWithName(kSongEditor).isValid();
}

void WriteSongEditor(juce::ValueTree& editorStatus, int width, int height) {
    juce::ValueTree tree(kSongEditor);
    tree.setProperty(kEditorWidth, width, nullptr);
    tree.setProperty(kEditorHeight, height, nullptr);
    Replace(editorStatus, tree);
}

}  // namespace EditorStatusTrees

}  // namespace cantelo
