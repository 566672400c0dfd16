#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2::testing {

// A graph leaf whose frame f holds ValueOf(f, c) in column c, ending after
// `frames` frames. It counts how often each frame was read and notes the
// thread that read it last, and can be armed to fail from a given frame on. Like every node it is driven by one thread
// at a time; the caches above it lock around it.
class CountingSource : public IRandomAccessParameter<double> {
public:
    static constexpr uint64_t kNoFailure = UINT64_MAX;

    CountingSource(uint64_t frames, uint64_t dimension) : frames_(frames), dimension_(dimension), readCounts_(frames), readers_(frames) {}

    static double ValueOf(uint64_t frame, uint64_t column) { return static_cast<double>(frame) * 8 + column; }

    const ILabel* GetLabel() override { return nullptr; }
    bool Open() override {
        position_ = 0;
        return true;
    }
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override {
        position_ = CalculateSeekPosition(position_, offset, origin);
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }

    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        if (out.GetDimension() != dimension_) throw std::logic_error("CountingSource: wrong dimension");
        const uint64_t available = position_ < frames_ ? frames_ - position_ : 0;
        const uint64_t n = std::min(count, available);
        if (n > 0 && position_ + n > failFrom_.load()) throw std::runtime_error("CountingSource: failure on request");
        for (uint64_t i = 0; i < n; ++i) {
            double* frame = out.GetVector(i);
            for (uint64_t c = 0; c < dimension_; ++c) frame[c] = ValueOf(position_ + i, c);
            ++readCounts_[position_ + i];
            readers_[position_ + i] = std::this_thread::get_id();
        }
        position_ += n;
        return n;
    }

    // Reads from a frame at or after `frame` fail until disarmed.
    void FailFrom(uint64_t frame) { failFrom_ = frame; }

    // Valid once the caches above are stopped.
    const std::vector<int>& ReadCounts() const { return readCounts_; }
    int ReadsIn(uint64_t begin, uint64_t end) const {
        int reads = 0;
        for (uint64_t f = begin; f < end && f < frames_; ++f) reads += readCounts_[f];
        return reads;
    }
    std::thread::id ReaderOf(uint64_t frame) const { return readers_[frame]; }
    uint64_t GetDimension() const { return dimension_; }

private:
    uint64_t frames_;
    uint64_t dimension_;
    std::vector<int> readCounts_;
    std::vector<std::thread::id> readers_;
    uint64_t position_ = 0;
    std::atomic<uint64_t> failFrom_{kNoFailure};
};

// True when every frame of the block holds the source's values from `first`.
inline bool HoldsSourceFrames(const IParameters<double>& block, uint64_t first, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        for (uint64_t c = 0; c < block.GetDimension(); ++c) {
            if (block.GetVector(i)[c] != CountingSource::ValueOf(first + i, c)) return false;
        }
    }
    return true;
}

}  // namespace nwsinger2::testing
