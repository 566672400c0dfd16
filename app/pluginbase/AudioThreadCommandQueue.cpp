/*
 * Passes each command through a slot of a fixed ring: CommandRecieved fills one and DrainInto
 * empties them until none is left.
 */
#include "app/pluginbase/AudioThreadCommandQueue.h"

namespace cantelo {

void AudioThreadCommandQueue::CommandRecieved(ProcessorCommandIDs::CommandID id) {
    // The slot becomes readable when the scope ends, after the id is stored.
    const auto scope = fifo.write(1);
    if (scope.blockSize1 > 0) slots[static_cast<size_t>(scope.startIndex1)] = id;
}

void AudioThreadCommandQueue::DrainInto(ProcessorCommandIDBroadcaster& broadcaster) {
    for (;;) {
        const auto scope = fifo.read(1);
        if (scope.blockSize1 == 0) return;
        broadcaster.SendCommand(slots[static_cast<size_t>(scope.startIndex1)]);
    }
}

}  // namespace cantelo
