/*
 * Moves the quantize grid through a fixed table of ten rows. Each change stores the new row first
 * and calls the listeners after, so a callback that reads the status sees the new grid.
 */
#include "app/songeditor/ControlPanelStatus.h"

const std::array<ControlPanelStatus::QuantizeValue, ControlPanelStatus::kNumQuantizeValues>&
ControlPanelStatus::QuantizeTable() {
    // A row's ticks are 3840 divided by its division, cut to two thirds for a triplet: division 8
    // gives 480, its triplet 320.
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

void ControlPanelStatus::SetQuantize(int index) {
    if (index < 0 || index >= kNumQuantizeValues) return;
    if (QuantizeTable()[static_cast<size_t>(index)].id == quantize.id) return;
    quantize = QuantizeTable()[static_cast<size_t>(index)];
    quantizationListeners.call([this](QuantizationListener& l) { l.QuantizationChanged(*this); });
}

void ControlPanelStatus::SelectNextQuantize() {
    // Row ids run 1-10, so the id is the index of the next row.
    quantize = QuantizeTable()[static_cast<size_t>(quantize.id % kNumQuantizeValues)];
    quantizationListeners.call([this](QuantizationListener& l) { l.QuantizationChanged(*this); });
}

void ControlPanelStatus::SelectPreviousQuantize() {
    // Adding the row count keeps the sum positive before the modulo: id 1 gives 9, the last row,
    // and id 10 gives 18 % 10 = 8.
    quantize = QuantizeTable()[static_cast<size_t>((quantize.id + kNumQuantizeValues - 2) % kNumQuantizeValues)];
    quantizationListeners.call([this](QuantizationListener& l) { l.QuantizationChanged(*this); });
}
