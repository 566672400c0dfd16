#pragma once

#include <juce_core/juce_core.h>

#include <array>

#include "app/trackplayer/ProcessorCommandIDs.h"

namespace cantelo {

// Carries the commands the audio thread raises to the message thread: the audio thread
// only writes into a ring allocated up front (a full ring drops the command), and the
// message thread hands them to the editors' listeners.
class AudioThreadCommandQueue : public ProcessorCommandIDListener {
public:
    static constexpr int kCapacity = 256;

    // The audio thread's side: what it would broadcast, queued instead.
    void CommandRecieved(ProcessorCommandIDs::CommandID id) override;
    // The message thread's side: sends every queued command in order.
    void DrainInto(ProcessorCommandIDBroadcaster& broadcaster);

private:
    juce::AbstractFifo fifo{kCapacity};
    std::array<ProcessorCommandIDs::CommandID, kCapacity> slots{};
};

}  // namespace cantelo
