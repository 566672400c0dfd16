#include "app/host/HostCommandIDs.h"

juce::String HostCommandIDs::ShortNameOf(juce::CommandID command) {
    switch (command) {
        case Play: return "Play";
        case Stop: return "Stop";
        case ReturnToZero: return "Return to Zero";
        case Loop: return "Loop";
        case Metronome: return "Metronome";
        default: return {};
    }
}
