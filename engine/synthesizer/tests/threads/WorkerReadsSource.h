#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/synthesizer/tests/threads/CountingSource.h"

namespace nwsinger2::testing {

// A counting source that notes each read made on any thread but the one that made
// the source (the test's): its first frame and length, in order.
class WorkerReadsSource : public CountingSource {
public:
    using CountingSource::CountingSource;

    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        const uint64_t first = GetPosition();
        const uint64_t read = CountingSource::Read(count, out);
        if (std::this_thread::get_id() != reader_ && read != 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            workerReads_.emplace_back(first, read);
        }
        return read;
    }

    std::vector<std::pair<uint64_t, uint64_t>> WorkerReads() {
        std::lock_guard<std::mutex> lock(mutex_);
        return workerReads_;
    }
    // The frames up to which the worker has read.
    uint64_t WorkerReachedFrame() {
        std::lock_guard<std::mutex> lock(mutex_);
        uint64_t reached = 0;
        for (const auto& [first, count] : workerReads_) reached = std::max(reached, first + count);
        return reached;
    }

private:
    const std::thread::id reader_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<std::pair<uint64_t, uint64_t>> workerReads_;
};

}  // namespace nwsinger2::testing
