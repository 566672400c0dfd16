/*
 * Keeps the quantize grid, the edit mode and the shown flags of the adjustment panels, and tells
 * listeners when they change. Quantize changes copy a row of a fixed table and notify the
 * quantization listeners. Mode and panel changes go through ShownFlag, which maps a mode to its
 * flag or to null, and notify the display-panel listeners. State is stored before listeners are
 * called, so they can read the new values from the status they are handed.
 */
#include "app/editorstate/ControlPanelStatus.h"

#include <algorithm>

namespace cantelo {

// A plain row has 3840 / division ticks and a triplet row two thirds of that: 3840 / 2 = 1920, and
// 1920 * 2 / 3 = 1280. Being a local static, the table is built on first use, so the default of
// the quantize member can read it at any time.
const std::array<ControlPanelStatus::QuantizeValue, ControlPanelStatus::kNumQuantizeValues>&
ControlPanelStatus::QuantizeTable() {
    static const std::array<QuantizeValue, kNumQuantizeValues> table{{
        {1, 1, 3840, false},
        {2, 2, 1920, false},
        {3, 2, 1280, true},
        {4, 4, 960, false},
        {5, 4, 640, true},
        {6, 8, 480, false},
        {7, 8, 320, true},
        {8, 16, 240, false},
        {9, 16, 160, true},
        {10, 32, 120, false},
    }};
    return table;
}

// The mode values have gaps (-1, 1, 6 to 9, 12), so a range check would not do.
bool ControlPanelStatus::IsEditMode(int mode) {
    switch (mode) {
        case Note:
        case Timing:
        case Age:
        case Volume:
        case Pitch:
        case Vibrato:
        case Husky: return true;
        default: return false;
    }
}

void ControlPanelStatus::SetQuantize(int index) {
    if (index < 0 || index >= kNumQuantizeValues) return;
    if (QuantizeTable()[static_cast<size_t>(index)].id == quantize.id) return;
    quantize = QuantizeTable()[static_cast<size_t>(index)];
    NotifyQuantization();
}

void ControlPanelStatus::StepEditMode(int direction) {
    static constexpr std::array<int, 7> kTabOrder = {Note, Timing, Volume, Pitch, Vibrato, Age, Husky};
    const auto found = std::find(kTabOrder.begin(), kTabOrder.end(), editMode);
    if (found == kTabOrder.end()) return;
    const int count = static_cast<int>(kTabOrder.size());
    // The remainder of a negative number is negative in C++, hence the added count: from Note, -1
    // % 7 is -1, plus 7 is 6, which is Husky.
    const int index = ((static_cast<int>(found - kTabOrder.begin()) + direction) % count + count) % count;
    SetEditMode(kTabOrder[static_cast<size_t>(index)]);
}

void ControlPanelStatus::SelectNextQuantize() {
    // Row ids run 1-10, so the id is the index of the next row.
    quantize = QuantizeTable()[static_cast<size_t>(quantize.id % kNumQuantizeValues)];
    NotifyQuantization();
}

void ControlPanelStatus::SelectPreviousQuantize() {
    // One of the 2 turns the id into an index, the other steps back: id 8 gives 16 % 10 = 6, the
    // row with id 7, and id 1 gives 9, the last row.
    quantize = QuantizeTable()[static_cast<size_t>((quantize.id + kNumQuantizeValues - 2) % kNumQuantizeValues)];
    NotifyQuantization();
}

bool* ControlPanelStatus::ShownFlag(int mode) {
    // Casting const away is legal because this overload runs on a non-const object.
    return const_cast<bool*>(static_cast<const ControlPanelStatus&>(*this).ShownFlag(mode));
}

const bool* ControlPanelStatus::ShownFlag(int mode) const {
    switch (mode) {
        case Timing: return &shown[0];
        case Volume: return &shown[1];
        case Pitch: return &shown[2];
        case Vibrato: return &shown[3];
        case Age: return &shown[4];
        case Husky: return &shown[5];
        default: return nullptr;
    }
}

void ControlPanelStatus::SetEditMode(int mode) {
    if (mode == editMode || !IsEditMode(mode)) return;
    // Note has no flag, so switching to it leaves the adjustment flags as they were for the
    // return.
    if (bool* flag = ShownFlag(mode)) {
        if (!*flag) shown.fill(false);
        *flag = true;
        // Must follow the fill above, which would otherwise clear Pitch again.
        if (mode == Vibrato) *ShownFlag(Pitch) = true;
    }
    editMode = mode;
    NotifyDisplayPanel();
}

void ControlPanelStatus::ShowPanel(int mode, bool notify) {
    bool* flag = ShownFlag(mode);
    if (flag == nullptr || *flag) return;
    *flag = true;
    // With notify false, several flags can be set first and announced once through
    // NotifyDisplayPanelListeners.
    if (notify) NotifyDisplayPanel();
}

void ControlPanelStatus::HidePanel(int mode) {
    bool* flag = ShownFlag(mode);
    if (mode == editMode || flag == nullptr || !*flag) return;
    *flag = false;
    NotifyDisplayPanel();
}

bool ControlPanelStatus::IsPanelShown(int mode) const {
    // Flags may still be set during note editing, but only Note counts as shown then.
    if (editMode == Note) return mode == Note;
    const bool* flag = ShownFlag(mode);
    return flag != nullptr && *flag;
}

void ControlPanelStatus::NotifyQuantization() {
    quantizationListeners.call([this](QuantizationListener& l) { l.QuantizationChanged(*this); });
}

void ControlPanelStatus::NotifyDisplayPanel() {
    displayPanelListeners.call([this](DisplayPanelListener& l) { l.DisplayPanelChanged(*this); });
}

}  // namespace cantelo
