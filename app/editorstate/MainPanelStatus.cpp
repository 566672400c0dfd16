/*
 * Stores the bulk-selected tick range and reports real changes; clearing uses the same setter.
 */
#include "app/editorstate/MainPanelStatus.h"

namespace cantelo {

void MainPanelStatus::SetCollectiveSelectedRange(int start, int end) {
    if (start == collectiveStart && end == collectiveEnd) return;
    // Both ends are stored first, so listeners reading them back see the new range.
    collectiveStart = start;
    collectiveEnd = end;
    rangeListeners.call(
        [start, end](CollectiveSelectedRangeListener& l) { l.CollectiveSelectedRangeChanged(start, end); });
}

void MainPanelStatus::ClearCollectiveSelectedRange() {
    if (!HasCollectiveSelectedRange()) return;
    SetCollectiveSelectedRange(-1, -1);
}

}  // namespace cantelo
