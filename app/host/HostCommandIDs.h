#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The host's transport commands and their short names.
namespace HostCommandIDs {

enum : juce::CommandID {
    Play = 0x2005,
    Stop = 0x2006,
    ReturnToZero = 0x2007,
    Loop = 0x2009,
    Metronome = 0x2012,
};

// The short name the command table gives the command; used while the command manager
// does not know it.
juce::String ShortNameOf(juce::CommandID command);

}  // namespace HostCommandIDs
