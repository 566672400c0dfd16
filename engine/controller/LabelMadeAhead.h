#pragma once

#include <cstdint>

#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

// The label of an analysed score made before it is set, so that the making
// runs while the synthesizer goes on rendering, with the label kind of the
// voice it was made for.
struct LabelMadeAhead {
    AnalyzedLabel label;
    uint32_t kind = 0;
};

}  // namespace nwsinger2
