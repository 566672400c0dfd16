#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {

// What an application receives of one synthesis: the output rate, the
// samples block by block (doubles on the 16-bit full scale), and the result
// code. Calls come on the singer's own thread for an asynchronous synthesis,
// on the caller's thread for a synchronous one; they must not call back into
// a locked operation of the same singer.
class INWNotifier {
public:
    virtual ~INWNotifier() = default;
    virtual void NotifyBegin(uint64_t samplingFrequency) = 0;
    // Returns how many samples to deliver in the next block; 0 stops.
    virtual uint64_t NotifyData(const std::vector<double>& samples) = 0;
    virtual void NotifyEnd(int code) = 0;
    // Comes just before NotifyEnd(0) when the synthesis ended before its
    // whole range was delivered: it was stopped (by Stop or by any change to
    // the singer), or its start could not be reached.
    virtual void NotifyStopped() {}
};

}  // namespace nwsinger2
