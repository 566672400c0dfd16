#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/StatusCode.h"

namespace nwsinger2 {

// A synthesis job announces its output rate, hands over its samples block by
// block (doubles on the 16-bit full scale) and ends with its status.
class ISynthesisBeginEndNotifier {
public:
    virtual ~ISynthesisBeginEndNotifier() = default;
    virtual void Begin(uint64_t frequency) = 0;
    virtual void End(const StatusCode& status) = 0;
    // Comes just before End when the job ended without delivering its whole
    // range although nothing failed (it was stopped, or its start could not
    // be reached), so that a receiver does not take a cut output for a
    // complete one.
    virtual void Stopped() {}
};

class ISynthesisNotifier : public ISynthesisBeginEndNotifier {
public:
    // Returns how many samples the receiver wants in the next block; 0 asks
    // the job to stop.
    virtual uint64_t Write(const std::vector<double>& samples) = 0;
    // Comes after Begin: about how many samples the job will deliver, so
    // that a receiver keeping them can make room once instead of growing.
    virtual void Expect(uint64_t) {}
};

}  // namespace nwsinger2
