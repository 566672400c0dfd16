#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <tuple>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StopSignal.h"
#include "engine/core/SynthesizerException.h"
#include "engine/core/TaskManager.h"
#include "engine/synthesizer/AsyncTaskSlot.h"
#include "engine/synthesizer/IAsyncGenerator.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/WindowParameterCache.h"

namespace nwsinger2 {

// Computes frames ahead of the reading position on a worker, up to a horizon,
// so that the reader finds them cached. A blocking reader waits for a worker
// that is computing the frames it asks for and computes them itself when none
// is; a non-blocking one takes only what is cached (possibly nothing) and
// reads again later.
//
// The position mutex guards the position, the known end and the prefetch
// window; the task mutex guards the task. They are never held together: the
// reader and the worker meet in the embedded cache, which locks itself, and
// in the task slot's signal of each step.
template <typename T>
class ParameterPrefetcher : public IRandomAccessParameter<T>, public IAsyncGenerator, public IParameterCacheReleaser {
public:
    ParameterPrefetcher(IRandomAccessParameter<T>* upper, uint64_t dimension, TaskManager* taskManager,
                        uint64_t horizon, std::string name = {})
        : upper_(upper), cache_(upper, dimension), horizon_(horizon), task_(taskManager), name_(std::move(name)) {}
    ~ParameterPrefetcher() override { Reset(); }

    const ILabel* GetLabel() override { return upper_->GetLabel(); }

    bool Open() override {
        Reset();
        if (!upper_->Open()) return false;
        std::lock_guard<std::mutex> lock(positionMutex_);
        UpdateWindowLocked();
        return true;
    }

    void Close() override {
        Reset();
        upper_->Close();
    }

    int64_t Seek(int32_t offset, int32_t origin) override {
        const uint64_t current = GetPosition();
        const uint64_t target = CalculateSeekPosition(current, offset, origin);
        if (target == current) return static_cast<int64_t>(target);
        bool cached = false;
        bool worthATask = false;
        {
            std::lock_guard<std::mutex> lock(positionMutex_);
            position_ = target;
            readSinceSeek_ = 0;
            UpdateWindowLocked();
            const auto [begin, end] = cache_.GetRange();
            cached = begin <= target && target < end;
            if (!cached) rampStep_ = kMinStep;
            worthATask = windowBegin_ < windowEnd_;
        }
        // A blocking reader that seeks where nothing is cached computes its
        // first frames at once itself, without a worker between: its read
        // starts the worker on what follows.
        if (worthATask && (cached || !IsBlockingRead())) StartTask();
        return static_cast<int64_t>(target);
    }

    uint64_t GetPosition() override {
        std::lock_guard<std::mutex> lock(positionMutex_);
        return position_;
    }

    uint64_t Read(uint64_t count, IParameters<T>& out) override {
        if (count == 0) return 0;
        if (out.GetDimension() != cache_.GetDimension()) {
            throw SynthesizerException("ParameterPrefetcher::Read() Vector length is wrong.");
        }
        task_.RethrowError();
        const uint64_t start = GetPosition();
        bool workerReaches = false;
        {
            std::lock_guard<std::mutex> lock(positionMutex_);
            // A worker pass as long as the frames the reader is short of.
            const uint64_t ahead = windowBegin_ > position_ ? windowBegin_ - position_ : 0;
            step_ = std::clamp(ahead >= count ? ahead : count, shortestStep_, longestStep_);
            workerReaches = start + count <= windowEnd_;
        }
        uint64_t asked = count;
        {
            std::unique_lock<std::mutex> lock(task_.Mutex());
            while (true) {
                const auto [begin, end] = cache_.GetRange();
                const bool cached = begin <= start && start < end;
                if (cached && count <= end - start) break;
                if (!blocking_) {
                    asked = cached ? std::min(end - start, count) : 0;
                    break;
                }
                // A worker already computing towards these frames is waited
                // for: stopping it would leave the reader to compute them
                // alone while the worker idles. A task still queued is taken
                // back, as no worker may be free to run it.
                if (workerReaches && workerRunning_ && task_.PendingId() != 0 && aheadOfBlockingReads_) {
                    const uint64_t seen = task_.ProgressLocked();
                    lock.unlock();
                    task_.WaitForProgress(seen);
                    lock.lock();
                    continue;
                }
                task_.StopLocked(lock);
                break;
            }
        }
        const uint64_t read = asked == 0 ? 0 : cache_.Get(start, asked, out, true);
        bool worthATask = false;
        {
            std::lock_guard<std::mutex> lock(positionMutex_);
            position_ += read;
            readSinceSeek_ = SaturatingAdd(readSinceSeek_, read);
            if (read < asked) {
                // A read cut short because the pass it serves was stopped
                // (on this thread, see StopSignal) is not the song's end.
                if (!StopSignal::Current().Requested()) knownEnd_ = position_;
                return read;
            }
            UpdateWindowLocked();
            // With the window covered there is nothing to wake a worker for.
            worthATask = windowBegin_ < windowEnd_;
        }
        if (worthATask) StartTask();
        return read;
    }

    // Drops the cached frames; the task, if any, goes on.
    void ReleaseCache() override { cache_.ReleaseCache(); }
    void StopGeneration() override { task_.Stop(); }
    void RequestStop() override { task_.RequestStop(); }
    void HoldTasks(bool held) override { task_.Hold(held); }

    void SetBlockingRead(bool blocking) {
        std::lock_guard<std::mutex> lock(task_.Mutex());
        blocking_ = blocking;
    }
    // Whether a worker computes ahead of a blocking reader too (it does unless
    // told otherwise). Without, a blocking reader computes its frames itself
    // and a worker runs only for non-blocking reads: for a source whose work a
    // worker cannot share out, a handoff per pass only slows a whole render.
    void SetAheadOfBlockingReads(bool ahead) {
        std::lock_guard<std::mutex> lock(task_.Mutex());
        aheadOfBlockingReads_ = ahead;
    }
    bool IsBlockingRead() {
        std::lock_guard<std::mutex> lock(task_.Mutex());
        return blocking_;
    }
    // Frames per worker pass, kMinStep to kMaxStep unless set: longer passes
    // for a source whose reads share out their work over workers.
    void SetStepRange(uint64_t shortest, uint64_t longest) {
        std::lock_guard<std::mutex> lock(positionMutex_);
        shortestStep_ = std::max<uint64_t>(shortest, 1);
        longestStep_ = std::max(longest, shortestStep_);
        step_ = std::clamp(step_, shortestStep_, longestStep_);
    }
    // Whether, after an open or a seek, the reader computes its first
    // kReadAloneAfterSeek frames alone and the worker then runs only as far
    // ahead as the reader has read since, up to the horizon. For a reader
    // that waits for its frames and may stop after a few (an edit heard at
    // the playhead): handing those few to workers only delays them, and a
    // second of work it will not take holds the cores and the next stop. One
    // that reads on soon has the whole horizon again.
    void SetHorizonGrowsWithReads(bool grows) {
        std::lock_guard<std::mutex> lock(positionMutex_);
        horizonGrows_ = grows;
    }
    // The frames the graph's own reader has read since its last seek, for a
    // prefetcher inside the graph: while the horizon grows with reads, its
    // worker waits until that reader, not only this node's, has read its
    // first frames alone. A node read in long runs (a segment and its
    // overlap) passes the count with its first read, and its worker would
    // compute seconds ahead while the reader still waits for its first
    // block. Null for the graph's outermost prefetcher, which counts its own.
    void SetGraphReadsSinceSeek(const std::atomic<uint64_t>* reads) {
        std::lock_guard<std::mutex> lock(positionMutex_);
        graphReadsSinceSeek_ = reads;
    }
    void SetReleaseOnRewind(bool release) {
        std::lock_guard<std::mutex> lock(positionMutex_);
        releaseOnRewind_ = release;
    }
    const std::string& GetName() const { return name_; }
    // How many frames ahead of the reader it computes.
    uint64_t GetHorizon() const { return horizon_; }
    uint64_t GetDimension() { return cache_.GetDimension(); }

private:
    static constexpr uint64_t kNoEnd = std::numeric_limits<uint64_t>::max();
    // Frames per worker pass: as far ahead as the reader's requests go.
    static constexpr uint64_t kMinStep = 10;
    static constexpr uint64_t kMaxStep = 50;
    static constexpr uint64_t kReadAloneAfterSeek = kMaxStep;

    void Reset() {
        StopGeneration();
        task_.ClearError();
        {
            std::lock_guard<std::mutex> lock(positionMutex_);
            position_ = 0;
            readSinceSeek_ = 0;
            knownEnd_ = kNoEnd;
            windowBegin_ = 0;
            windowEnd_ = 0;
            rampStep_ = kMinStep;
        }
        cache_.ReleaseCache();
    }

    void StartTask() {
        std::lock_guard<std::mutex> lock(task_.Mutex());
        if (blocking_ && !aheadOfBlockingReads_) return;
        task_.StartLocked(this, &ParameterPrefetcher::RunTask);
    }

    // The frames still to prefetch: from the end of what is cached (or the
    // position) to the horizon, never past a known end.
    void UpdateWindowLocked() {
        auto [begin, end] = cache_.GetRange();
        const bool readingAlone = readSinceSeek_ < kReadAloneAfterSeek ||
                                  (graphReadsSinceSeek_ != nullptr &&
                                   graphReadsSinceSeek_->load(std::memory_order_relaxed) < kReadAloneAfterSeek);
        const uint64_t horizon = !horizonGrows_ ? horizon_ : readingAlone ? 0 : std::min(horizon_, readSinceSeek_);
        const uint64_t horizonEnd = SaturatingAdd(position_, horizon);
        if (position_ < begin) {
            if (releaseOnRewind_) {
                cache_.ReleaseCache();
                std::tie(begin, end) = cache_.GetRange();
            }
            windowBegin_ = position_;
            windowEnd_ = horizonEnd < begin ? horizonEnd : std::max(horizonEnd, end);
        } else {
            windowBegin_ = std::max(position_, end);
            windowEnd_ = std::max(horizonEnd, end);
        }
        if (knownEnd_ < position_) knownEnd_ = kNoEnd;
        windowEnd_ = std::min(windowEnd_, knownEnd_);
    }

    void RunTask() {
        // Work nested in the pass, on this thread, may give up once the pass
        // is stopped.
        const StopSignal::Scope pass(task_.Stops());
        {
            std::lock_guard<std::mutex> lock(task_.Mutex());
            workerRunning_ = true;
        }
        std::exception_ptr error = AsyncTaskSlot::Catch([this] { PrefetchWindow(); });
        std::lock_guard<std::mutex> lock(task_.Mutex());
        workerRunning_ = false;
        task_.ClearLocked();
        task_.EndTaskLocked(std::move(error));
        task_.NotifyProgressLocked();
    }

    // Caches one step after another until the window is covered, the upper
    // node ends or the task is stopped; a waiting reader hears of each step.
    void PrefetchWindow() {
        while (true) {
            {
                std::lock_guard<std::mutex> lock(task_.Mutex());
                task_.NotifyProgressLocked();
                if (task_.PendingId() == 0) return;
            }
            uint64_t from = 0;
            uint64_t target = 0;
            {
                std::lock_guard<std::mutex> lock(positionMutex_);
                UpdateWindowLocked();
                if (windowBegin_ >= windowEnd_) return;
                // After a seek the passes start short and grow, so that the
                // frames the reader asks for next come first and a stop need
                // not wait for a long pass.
                const uint64_t step = std::min(step_, rampStep_);
                rampStep_ = std::min(SaturatingAdd(rampStep_, rampStep_), longestStep_);
                target = std::min(SaturatingAdd(windowBegin_, step), windowEnd_);
                from = position_;
            }
            if (target <= from || cache_.CacheRange(from, target - from) != target - from) return;
        }
    }

    static uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > kNoEnd - b ? kNoEnd : a + b; }

    IRandomAccessParameter<T>* upper_;
    ExclusiveParameterCache<T> cache_;
    uint64_t horizon_;
    bool releaseOnRewind_ = true;
    uint64_t position_ = 0;
    uint64_t knownEnd_ = kNoEnd;
    uint64_t readSinceSeek_ = 0;
    bool horizonGrows_ = false;
    const std::atomic<uint64_t>* graphReadsSinceSeek_ = nullptr;
    uint64_t windowBegin_ = 0;
    uint64_t windowEnd_ = 0;
    uint64_t shortestStep_ = kMinStep;
    uint64_t longestStep_ = kMaxStep;
    uint64_t step_ = kMinStep;
    // The longest pass the worker may make next: kMinStep after an open or a
    // seek to frames not cached, doubling with each pass.
    uint64_t rampStep_ = kMinStep;
    std::mutex positionMutex_;
    AsyncTaskSlot task_;
    // Under the task mutex: a worker is inside RunTask.
    bool workerRunning_ = false;
    bool blocking_ = true;
    bool aheadOfBlockingReads_ = true;
    std::string name_;
};

}  // namespace nwsinger2
