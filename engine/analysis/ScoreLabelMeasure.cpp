/*
 * Keeps the note count of a measure's end position equal to that of its span whenever either one
 * changes.
 */
#include "engine/analysis/ScoreLabelMeasure.h"

namespace nwsinger2 {

void ScoreLabelMeasure::AddSpan(const ScoreLabelPosition& position) {
    span_.Add(position);
    endPosition_.SetCount(span_.GetCount());
}

void ScoreLabelMeasure::SetEndPosition(const ScoreLabelPosition& position) {
    endPosition_ = position;
    endPosition_.SetCount(span_.GetCount());
}

}  // namespace nwsinger2
