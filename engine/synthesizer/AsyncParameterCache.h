#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>

#include "engine/core/SynthesizerException.h"
#include "engine/core/TaskManager.h"
#include "engine/synthesizer/AsyncTaskSlot.h"
#include "engine/synthesizer/IAsyncGenerator.h"
#include "engine/synthesizer/IParameterCache.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

// A cache shared by the reading thread and worker tasks that fill it ahead:
// a read that finds frames missing queues a task for [next, target), which
// computes a block and queues itself again until the target is reached. The
// upper node is read only under the generation mutex; the stored frames are
// read and published under the data mutex, taken inside the generation mutex.
template <typename T>
class AsyncParameterCache : public IParameterCache<T>, public IAsyncGenerator {
public:
    AsyncParameterCache(IRandomAccessParameter<T>* upper, uint64_t dimension, TaskManager* taskManager,
                        const char* className)
        : upper_(upper), dimension_(dimension), task_(taskManager), className_(className) {}
    ~AsyncParameterCache() override { StopGeneration(); }

    uint64_t GetDimension() override { return dimension_; }
    void StopGeneration() override { task_.Stop(); }
    void RequestStop() override { task_.RequestStop(); }
    void HoldTasks(bool held) override { task_.Hold(held); }

    // A vector may move or go while a worker fills the cache.
    const T* GetCachedParameterVector(uint64_t) override {
        throw SynthesizerException(std::string(className_) +
                                   "::GetCachedParameterVector() This function is not thread safe. Dont call!");
    }

protected:
    // A worker pass computes at least this many frames, so that queueing
    // stays cheap, and at most that many, so that a newer request or a stop
    // gets its turn soon.
    static constexpr uint64_t kMinTaskBlock = 50;
    static constexpr uint64_t kMaxTaskBlock = 200;

    // Subclasses stop the task in their destructor, before their own members
    // go, as the task calls their CacheRange.
    void ScheduleTask(uint64_t next, uint64_t target) {
        if (!task_.HasManager()) return;
        std::lock_guard<std::mutex> lock(task_.Mutex());
        task_.Range().Set(next, target);
        task_.StartLocked(this, &AsyncParameterCache::RunTask);
    }

    // Computes each run of missing frames of [start, end) with cacheRun
    // (run start, run length) -> frames obtained, holding the generation
    // mutex; isCached is asked under the data mutex. Returns how many frames
    // from start are there: up to the end of the last frame obtained.
    template <typename IsCached, typename CacheRun>
    uint64_t CacheMissingRuns(uint64_t start, uint64_t end, IsCached isCached, CacheRun cacheRun) {
        uint64_t frame = start;
        while (frame < end) {
            uint64_t runStart = 0;
            {
                std::lock_guard<std::mutex> data(dataMutex_);
                while (frame < end && isCached(frame)) ++frame;
                runStart = frame;
                while (frame < end && !isCached(frame)) ++frame;
            }
            if (runStart == frame) break;
            const uint64_t read = cacheRun(runStart, frame - runStart);
            if (read < frame - runStart) return runStart + read - start;
        }
        return end - start;
    }

    IRandomAccessParameter<T>* upper_;
    uint64_t dimension_;
    AsyncTaskSlot task_;
    std::mutex generationMutex_;
    std::mutex dataMutex_;

private:
    const char* className_;

    void RunTask() {
        uint64_t from = 0;
        uint64_t block = 0;
        {
            std::lock_guard<std::mutex> lock(task_.Mutex());
            const uint64_t next = task_.Range().GetBegin();
            const uint64_t target = task_.Range().GetEnd();
            if (task_.PendingId() == 0 || next >= target) {
                // Nothing left to do: nothing stays pending either, or a
                // stop would wait for a task that never comes.
                task_.ClearLocked();
                task_.EndTaskLocked();
                return;
            }
            from = next;
            block = std::clamp(target - next, kMinTaskBlock, kMaxTaskBlock);
        }
        uint64_t cached = 0;
        std::exception_ptr error = AsyncTaskSlot::Catch([&] { cached = this->CacheRange(from, block); });
        std::lock_guard<std::mutex> lock(task_.Mutex());
        ParameterRange& range = task_.Range();
        if (!error && task_.PendingId() != 0) {
            // A reader may have moved the range meanwhile; then its own
            // request counts, not this pass.
            if (range.GetBegin() == from) range.Set(from + cached, range.GetEnd());
            const bool more = cached > 0 && range.GetBegin() < range.GetEnd();
            if (!more || !task_.AddLocked(this, &AsyncParameterCache::RunTask)) task_.ClearLocked();
        }
        task_.EndTaskLocked(std::move(error));
    }
};

}  // namespace nwsinger2
