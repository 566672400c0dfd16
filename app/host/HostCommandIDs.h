#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/trackview/TimelineCommandIDs.h"

namespace cantelo {

// The host's file, transport and time-line commands; its edit commands are JUCE's
// standard ones (delete to redo).
namespace HostCommandIDs {

enum : juce::CommandID {
    Save = 0x2001,
    SaveAs = 0x2002,
    NewProject = 0x2003,
    Open = 0x2004,
    Play = 0x2005,
    Stop = 0x2006,
    ReturnToZero = 0x2007,
    ReturnToStartPosition = 0x2008,
    Loop = 0x2009,
    FastForward = 0x200A,
    Rewind = 0x200B,
    MoveForwardOneMeasure = 0x200C,
    MoveBackOneMeasure = 0x200D,
    ZoomInHorizontalOnTimeline = TimelineCommandIDs::ZoomInHorizontal,
    ZoomOutHorizontalOnTimeline = TimelineCommandIDs::ZoomOutHorizontal,
    ZoomInVerticalOnTimeline = TimelineCommandIDs::ZoomInVertical,
    ZoomOutVerticalOnTimeline = TimelineCommandIDs::ZoomOutVertical,
    Metronome = 0x2012,
};

// The short name the command table gives the command; used while the command manager
// does not know it.
juce::String ShortNameOf(juce::CommandID command);

}  // namespace HostCommandIDs

}  // namespace cantelo
