#include "app/hosteditor/ProcessorMessageQueue.h"

namespace cantelo {

bool ProcessorMessageQueue::Push(int id) {
    // While any id waits, the last one pushed is still in the ring (the reader takes
    // from the front), so a repeated position change can be left out.
    if (id == kPositionChanged && lastPushed == kPositionChanged && fifo.getNumReady() > 0) return true;
    const juce::AbstractFifo::ScopedWrite write(fifo, 1);
    if (write.blockSize1 == 0) return false;
    ids[static_cast<size_t>(write.startIndex1)] = id;
    lastPushed = id;
    return true;
}

}  // namespace cantelo
