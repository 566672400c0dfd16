#pragma once

#include <functional>

namespace cantelo {

// How one panel of the main panel's stack shows for an edit mode: the current mode's
// panel in front, the shown adjustment panels half transparent behind it.
struct PanelState {
    static constexpr int kPitchWithVibrato = 100;  // the read-only view, no edit mode of its own

    bool visible = false;
    bool enabled = false;
    bool onTop = false;
    float alpha = 1.0f;

    bool operator==(const PanelState& other) const {
        return visible == other.visible && enabled == other.enabled && onTop == other.onTop && alpha == other.alpha;
    }

    // kind: an adjustment edit mode (1, 6, 7, 8, 9, 12) or kPitchWithVibrato; shown
    // tells the shown flag of an edit mode.
    static PanelState For(int kind, int editMode, const std::function<bool(int)>& shown, bool vibratoDetailed);
};

}  // namespace cantelo
