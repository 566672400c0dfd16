#pragma once

#include "engine/labels/LabelTime.h"

namespace nwsinger2 {

class AnalyzedLabel;

// An entry's times as the graph reads them: the begin, end and duration in
// frames, the auxiliary time (cents) as a log F0 step. Negative begins and
// ends stay as they are, a negative duration becomes NoValue.
LabelTime LabelTimeInFrames(const LabelTime& seconds, double framesPerSecond);

// The same for every entry of the label, in place.
void SetTimesInFrames(AnalyzedLabel& label, double framesPerSecond);

}  // namespace nwsinger2
