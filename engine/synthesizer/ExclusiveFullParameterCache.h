#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/AsyncParameterCache.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/SeekTogether.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

// Keeps every frame it ever computed, from frame 0, in one contiguous block
// with one bit per frame. Readers copy only frames whose bit is set; the
// block is reallocated only under both mutexes, so a worker writes frames
// whose bit is still clear without the data mutex.
template <typename T>
class ExclusiveFullParameterCache : public AsyncParameterCache<T> {
public:
    // taskSpan: how far ahead one missed read sends the worker, in frames.
    ExclusiveFullParameterCache(IRandomAccessParameter<T>* upper, uint64_t dimension, TaskManager* taskManager,
                                uint64_t taskSpan)
        : AsyncParameterCache<T>(upper, dimension, taskManager, "ExclusiveFullParameterCache"), taskSpan_(taskSpan) {}
    ~ExclusiveFullParameterCache() override { this->StopGeneration(); }

    void ReleaseCache() override {
        this->StopGeneration();
        this->task_.ClearError();
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        std::lock_guard<std::mutex> data(this->dataMutex_);
        cached_.clear();
        cached_.shrink_to_fit();
        frames_.clear();
        frames_.shrink_to_fit();
    }

    uint64_t CacheRange(uint64_t start, uint64_t count) override {
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            if (CountCachedLocked(start, count) == count) return count;
        }
        const uint64_t end = start + count;
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        if (end > cached_.size()) {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            // Room grows by doubling, but only frames up to the end asked are
            // made: the rest of the room is never touched.
            if (end * this->dimension_ > frames_.capacity()) {
                frames_.reserve(std::max<uint64_t>(end * this->dimension_, 2 * frames_.capacity()));
            }
            frames_.resize(end * this->dimension_);
            cached_.resize(end, false);
        }
        return this->CacheMissingRuns(
            start, end, [this](uint64_t frame) { return cached_[frame]; },
            [this](uint64_t runStart, uint64_t runLength) { return CacheParameters(runStart, runLength); });
    }

    uint64_t Get(uint64_t start, uint64_t count, IParameters<T>& out, bool generate) override {
        if (count == 0) return 0;
        this->task_.RethrowError();
        uint64_t available = 0;
        if (generate) {
            available = CacheRange(start, count);
            if (available == 0) return 0;
        }
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            // Only frames whose bit is set are copied, even if the cache was
            // released since CacheRange made them.
            available = CountCachedLocked(start, generate ? available : count);
            for (uint64_t i = 0; i < available; ++i) {
                std::memcpy(out.GetVector(i), &frames_[(start + i) * this->dimension_], sizeof(T) * this->dimension_);
            }
        }
        if (available < count) {
            this->ScheduleTask(start + available, start + available + std::min(taskSpan_, count - available));
        }
        return available;
    }

private:
    uint64_t CountCachedLocked(uint64_t start, uint64_t count) const {
        uint64_t cached = 0;
        while (cached < count && start + cached < cached_.size() && cached_[start + cached]) ++cached;
        return cached;
    }

    uint64_t CacheParameters(uint64_t start, uint64_t count) {
        SeekInputTo(this->upper_, start, "FullParameterCache::CacheParameters() Failed to seek upper layer.");
        VectorParameterWrapper<T> all(frames_.data(), this->dimension_);
        ParameterAccessor<T> run(all, start, 0, this->dimension_);
        const uint64_t read = this->upper_->Read(count, run);
        std::lock_guard<std::mutex> data(this->dataMutex_);
        std::fill(cached_.begin() + start, cached_.begin() + start + read, true);
        return read;
    }

    uint64_t taskSpan_;
    std::vector<bool> cached_;
    std::vector<T> frames_;
};

}  // namespace nwsinger2
