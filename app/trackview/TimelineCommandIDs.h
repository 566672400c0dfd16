#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace cantelo {

// The track view's zoom commands, which its buttons trigger; the host's command table
// names them.
namespace TimelineCommandIDs {

enum : juce::CommandID {
    ZoomInHorizontal = 0x200E,
    ZoomOutHorizontal = 0x200F,
    ZoomInVertical = 0x2010,
    ZoomOutVertical = 0x2011,
};

}  // namespace TimelineCommandIDs

}  // namespace cantelo
