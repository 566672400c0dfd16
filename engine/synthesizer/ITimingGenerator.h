#pragma once

#include "engine/synthesizer/ILabelHolder.h"

namespace nwsinger2 {

// Base of the timing managers, which also answer ITimingInfoGetter.
class ITimingGenerator : public IParameterOpener {};

}  // namespace nwsinger2
