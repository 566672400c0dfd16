#include "app/songview/MainPanelStates.h"

namespace cantelo {

namespace {

constexpr int kNote = -1;
constexpr int kPitch = 8;
constexpr int kVibrato = 9;
constexpr float kBehind = 0.5f;

PanelState Front() {
    return {true, true, true, 1.0f};
}
PanelState Behind(bool visible) {
    return {visible, false, false, kBehind};
}

}  // namespace

PanelState PanelState::For(int kind, int editMode, const std::function<bool(int)>& shown, bool vibratoDetailed) {
    if (kind == kPitchWithVibrato) {
        if (editMode == kPitch) return Behind(shown(kVibrato) && vibratoDetailed);
        if (editMode == kNote) return Behind(false);
        return Behind(shown(kPitch));
    }
    if (kind == editMode) return Front();
    // Pitch behind another mode shows only under Vibrato; elsewhere the
    // pitch-with-vibrato view stands in for it.
    if (kind == kPitch) return Behind(editMode == kVibrato && shown(kPitch));
    return Behind(editMode != kNote && shown(kind));
}

}  // namespace cantelo
