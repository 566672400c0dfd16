/*
 * Answers duration requests from a list of frames given at construction, so the results depend on
 * no voice model. Each request is noted in calls, and Open and Close are counted, while the two
 * result flags let a test make Open or a fitting report failure.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "engine/synthesizer/LabelHolder.h"
#include "engine/timing/IDurationDecider.h"

namespace nwsinger2::testing {

// Every state lasts its given frames; remembers what it was asked.
class FixedDurations : public IDurationDecider {
public:
    struct Call {
        uint64_t first;
        uint64_t count;
        uint64_t target;
    };

    FixedDurations(ILabelHolder* labelHolder, std::vector<uint64_t> frames)
        : labelHolder_(labelHolder), frames_(std::move(frames)) {}

    const ILabel* GetLabel() override { return labelHolder_->GetLabel(); }
    bool Open() override {
        ++opens;
        return openResult;
    }
    void Close() override { ++closes; }
    bool DecideDuration(uint64_t first, uint64_t count, uint64_t target, std::vector<uint64_t>& frames) override {
        calls.push_back({first, count, target});
        // The request is already in calls here, so a refused one is still recorded.
        if (!decideResult) return false;
        // With frames_ {2, 3, 4, 5}, first 1 and count 2 give {3, 4}; first + count must stay
        // within the list.
        frames.assign(frames_.begin() + first, frames_.begin() + first + count);
        return true;
    }

    bool openResult = true;
    bool decideResult = true;
    int opens = 0;
    int closes = 0;
    std::vector<Call> calls;

private:
    ILabelHolder* labelHolder_;
    std::vector<uint64_t> frames_;
};

}  // namespace nwsinger2::testing
