#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/AsyncParameterCache.h"
#include "engine/synthesizer/ColumnReads.h"
#include "engine/synthesizer/ParameterAccessor.h"
#include "engine/synthesizer/SeekTogether.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

// Keeps the frames it computed in chunks of kChunkFrames frames with one bit
// per frame, and may give back the chunks that lie wholly further behind the
// latest request than the keep-behind margin (unlimited as built: every frame
// stays until released). The chunk slots start at a base that follows the
// chunks kept, so that they too stay as many as the chunks. Readers copy only
// frames whose bit is set; chunks are made and given back only under both
// mutexes, so a worker writes frames whose bit is still clear without the
// data mutex.
template <typename T>
class ExclusiveFullParameterCache : public AsyncParameterCache<T>, public IColumnCache<T> {
public:
    static constexpr uint64_t Unlimited = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kChunkFrames = 256;

    // taskSpan: how far ahead one missed read sends the worker, in frames.
    ExclusiveFullParameterCache(IRandomAccessParameter<T>* upper, uint64_t dimension, TaskManager* taskManager,
                                uint64_t taskSpan)
        : AsyncParameterCache<T>(upper, dimension, taskManager, "ExclusiveFullParameterCache"), taskSpan_(taskSpan) {}
    ~ExclusiveFullParameterCache() override { this->StopGeneration(); }

    void SetKeepBehind(uint64_t frames) {
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        keepBehind_ = frames;
    }

    // Frames held now, for tests and measurements.
    uint64_t CountHeldFrames() {
        std::lock_guard<std::mutex> data(this->dataMutex_);
        uint64_t chunks = 0;
        for (const auto& chunk : chunks_) chunks += chunk != nullptr ? 1 : 0;
        return chunks * kChunkFrames;
    }

    // Chunk slots held now (made or not), for tests and measurements.
    uint64_t CountChunkSlots() {
        std::lock_guard<std::mutex> data(this->dataMutex_);
        return chunks_.size();
    }

    // Until told otherwise, every release keeps the frames before `before`
    // and those from `from` on: those an upper change left as they were.
    // (0, Unlimited) keeps none.
    void KeepOnRelease(uint64_t before, uint64_t from) {
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        keptBeforeOnRelease_ = before;
        keptFromOnRelease_ = std::max(before, from);
    }

    void ReleaseCache() override {
        this->StopGeneration();
        this->task_.ClearError();
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        std::lock_guard<std::mutex> data(this->dataMutex_);
        DropLocked(keptBeforeOnRelease_, keptFromOnRelease_);
        while (!chunks_.empty() && chunks_.back() == nullptr) {
            chunks_.pop_back();
            cached_.pop_back();
        }
        if (chunks_.empty()) {
            cached_.clear();
            cached_.shrink_to_fit();
            chunks_.clear();
            chunks_.shrink_to_fit();
            chunkBase_ = 0;
            lowestHeld_ = Unlimited;
        }
    }

    uint64_t CacheRange(uint64_t start, uint64_t count) override {
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            if (CountCachedLocked(start, count) == count) return count;
        }
        std::lock_guard<std::mutex> generation(this->generationMutex_);
        const uint64_t available = FillLocked(start, count);
        std::lock_guard<std::mutex> data(this->dataMutex_);
        KeepOnlyFrom(start);
        return available;
    }

    uint64_t Get(uint64_t start, uint64_t count, IParameters<T>& out, bool generate) override {
        return GetColumns(start, count, 0, this->dimension_, out, generate);
    }

    uint64_t GetColumns(uint64_t start, uint64_t count, uint64_t begin, uint64_t length, IParameters<T>& out,
                        bool generate) override {
        if (begin > this->dimension_ || length > this->dimension_ - begin)
            throw SynthesizerException("ExclusiveFullParameterCache::GetColumns() Columns beyond the frame.");
        if (count == 0) return 0;
        this->task_.RethrowError();
        uint64_t available = 0;
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            available = CountCachedLocked(start, count);
            if (available == count || !generate) CopyLocked(start, available, begin, length, out);
        }
        if (available < count && generate) {
            // Copied before anything behind the request is given back, so
            // that a worker further on cannot take these frames first.
            std::lock_guard<std::mutex> generation(this->generationMutex_);
            const uint64_t filled = FillLocked(start, count);
            std::lock_guard<std::mutex> data(this->dataMutex_);
            available = CountCachedLocked(start, filled);
            CopyLocked(start, available, begin, length, out);
            KeepOnlyFrom(start);
            if (available == 0) return 0;
        }
        if (available < count) {
            this->ScheduleTask(start + available, start + available + std::min(taskSpan_, count - available));
        }
        return available;
    }

private:
    T* FrameLocked(uint64_t frame) {
        return chunks_[frame / kChunkFrames - chunkBase_].get() + (frame % kChunkFrames) * this->dimension_;
    }

    bool CachedLocked(uint64_t frame) const {
        const uint64_t chunk = frame / kChunkFrames;
        return chunk >= chunkBase_ && chunk - chunkBase_ < cached_.size() &&
               cached_[chunk - chunkBase_][frame % kChunkFrames];
    }

    // A chunk the count passes whole is tested by one look at all its bits
    // rather than a test per frame.
    uint64_t CountCachedLocked(uint64_t start, uint64_t count) const {
        uint64_t cached = 0;
        while (cached < count) {
            const uint64_t frame = start + cached;
            const uint64_t chunk = frame / kChunkFrames;
            if (chunk < chunkBase_ || chunk - chunkBase_ >= cached_.size()) break;
            const ChunkBits& bits = cached_[chunk - chunkBase_];
            const uint64_t offset = frame % kChunkFrames;
            const uint64_t run = std::min(count - cached, kChunkFrames - offset);
            if (run == kChunkFrames && bits.all()) {
                cached += run;
                continue;
            }
            uint64_t set = 0;
            while (set < run && bits[offset + set]) ++set;
            cached += set;
            if (set < run) break;
        }
        return cached;
    }

    // Makes the chunks [first, end), moving the base back when first lies
    // before it.
    void MakeChunksLocked(uint64_t first, uint64_t end) {
        if (chunks_.empty()) chunkBase_ = first;
        if (first < chunkBase_) {
            std::vector<std::unique_ptr<T[]>> added(chunkBase_ - first);
            chunks_.insert(chunks_.begin(), std::make_move_iterator(added.begin()),
                           std::make_move_iterator(added.end()));
            cached_.insert(cached_.begin(), chunkBase_ - first, ChunkBits());
            chunkBase_ = first;
        }
        if (end - chunkBase_ > chunks_.size()) {
            chunks_.resize(end - chunkBase_);
            cached_.resize(end - chunkBase_);
        }
        for (uint64_t c = first; c < end; ++c) {
            std::unique_ptr<T[]>& chunk = chunks_[c - chunkBase_];
            if (chunk == nullptr) chunk = std::make_unique<T[]>(kChunkFrames * this->dimension_);
        }
    }

    // A chunk's frames lie end to end, so a run of them inside one chunk is
    // found once; frames laid end to end in out are written the same way,
    // without a virtual call per frame.
    void CopyLocked(uint64_t start, uint64_t count, uint64_t begin, uint64_t length, IParameters<T>& out) {
        // Frames of no columns may have no storage at all, and memcpy must not
        // be given a null pointer even to copy nothing.
        if (length == 0) return;
        auto* contiguous = dynamic_cast<VectorParameterWrapper<T>*>(&out);
        for (uint64_t i = 0; i < count;) {
            const uint64_t frame = start + i;
            const uint64_t run = std::min(count - i, kChunkFrames - frame % kChunkFrames);
            const T* from = FrameLocked(frame) + begin;
            if (contiguous == nullptr) {
                CopyRun(from, run, length, out, i);
            } else if (length < kFixedRunCopies.size()) {
                (this->*kFixedRunCopies[length])(from, run, *contiguous, i);
            } else {
                CopyRun(from, run, length, *contiguous, i);
            }
            i += run;
        }
    }

    // Block: the type of out, so that a final one's frames are found inline.
    template <typename Block>
    void CopyRun(const T* from, uint64_t frames, uint64_t length, Block& out, uint64_t first) const {
        for (uint64_t f = 0; f < frames; ++f) {
            std::memcpy(out.GetVector(first + f), from + f * this->dimension_, sizeof(T) * length);
        }
    }

    // With its length known when compiled, each frame's copy becomes a few
    // moves rather than a call.
    template <uint64_t Length>
    void CopyRunOf(const T* from, uint64_t frames, VectorParameterWrapper<T>& out, uint64_t first) const {
        T* to = out.GetVector(first);
        const uint64_t toStride = out.GetDimension();
        const uint64_t fromStride = this->dimension_;
        for (uint64_t f = 0; f < frames; ++f) std::memcpy(to + f * toStride, from + f * fromStride, sizeof(T) * Length);
    }

    using FixedRunCopy = void (ExclusiveFullParameterCache::*)(const T*, uint64_t, VectorParameterWrapper<T>&,
                                                               uint64_t) const;
    template <uint64_t... Lengths>
    static constexpr std::array<FixedRunCopy, sizeof...(Lengths)> FixedRunCopies(
        std::integer_sequence<uint64_t, Lengths...>) {
        return {&ExclusiveFullParameterCache::CopyRunOf<Lengths>...};
    }
    // Runs of up to this many columns, the usual reads of a few values per
    // frame, are copied by a copy of their own length.
    static constexpr uint64_t kMostFixedColumns = 16;
    static constexpr std::array<FixedRunCopy, kMostFixedColumns + 1> kFixedRunCopies =
        FixedRunCopies(std::make_integer_sequence<uint64_t, kMostFixedColumns + 1>());

    // Computes the missing frames of [start, start + count) under the
    // generation mutex; returns how many frames from start are there.
    uint64_t FillLocked(uint64_t start, uint64_t count) {
        const uint64_t end = start + count;
        {
            std::lock_guard<std::mutex> data(this->dataMutex_);
            MakeChunksLocked(start / kChunkFrames, (end + kChunkFrames - 1) / kChunkFrames);
            lowestHeld_ = std::min(lowestHeld_, start / kChunkFrames);
        }
        return this->CacheMissingRuns(
            start, end, [this](uint64_t frame) { return CachedLocked(frame); },
            [this](uint64_t runStart, uint64_t runLength) { return CacheParameters(runStart, runLength); });
    }

    // Reads a run chunk by chunk, each chunk's frames in one read.
    uint64_t CacheParameters(uint64_t start, uint64_t count) {
        SeekInputTo(this->upper_, start, "FullParameterCache::CacheParameters() Failed to seek upper layer.");
        uint64_t read = 0;
        while (read < count) {
            const uint64_t frame = start + read;
            const uint64_t piece = std::min(count - read, kChunkFrames - frame % kChunkFrames);
            VectorParameterWrapper<T> chunk(FrameLocked(frame), this->dimension_);
            const uint64_t got = this->upper_->Read(piece, chunk);
            {
                std::lock_guard<std::mutex> data(this->dataMutex_);
                ChunkBits& bits = cached_[frame / kChunkFrames - chunkBase_];
                for (uint64_t f = frame; f < frame + got; ++f) bits.set(f % kChunkFrames);
            }
            read += got;
            if (got < piece) break;
        }
        return read;
    }

    // Forgets the frames [begin, end) and gives back the chunks that then
    // hold none.
    void DropLocked(uint64_t begin, uint64_t end) {
        const uint64_t held = (chunkBase_ + chunks_.size()) * kChunkFrames;
        begin = std::max(begin, chunkBase_ * kChunkFrames);
        end = std::min(end, held);
        for (uint64_t frame = begin; frame < end;) {
            const uint64_t slot = frame / kChunkFrames - chunkBase_;
            const uint64_t stop = std::min(end, (frame / kChunkFrames + 1) * kChunkFrames);
            if (stop - frame == kChunkFrames) {
                cached_[slot].reset();
            } else {
                for (uint64_t f = frame; f < stop; ++f) cached_[slot].reset(f % kChunkFrames);
            }
            if (cached_[slot].none()) chunks_[slot].reset();
            frame = stop;
        }
    }

    // Gives back the chunks wholly before the keep-behind margin of start.
    void KeepOnlyFrom(uint64_t start) {
        if (keepBehind_ >= start) return;
        const uint64_t firstKept =
            std::min<uint64_t>((start - keepBehind_) / kChunkFrames, chunkBase_ + chunks_.size());
        if (lowestHeld_ >= firstKept) return;
        for (uint64_t c = std::max(lowestHeld_, chunkBase_); c < firstKept; ++c) {
            chunks_[c - chunkBase_].reset();
            cached_[c - chunkBase_].reset();
        }
        lowestHeld_ = firstKept;
        // The slots of chunks given back go once they are many.
        if (firstKept > chunkBase_ + kChunkSlotSlack) {
            const auto gone = static_cast<std::ptrdiff_t>(firstKept - chunkBase_);
            chunks_.erase(chunks_.begin(), chunks_.begin() + gone);
            cached_.erase(cached_.begin(), cached_.begin() + gone);
            chunkBase_ = firstKept;
        }
    }

    using ChunkBits = std::bitset<kChunkFrames>;
    static constexpr uint64_t kChunkSlotSlack = 16;

    uint64_t taskSpan_;
    uint64_t keepBehind_ = Unlimited;
    uint64_t keptBeforeOnRelease_ = 0;
    uint64_t keptFromOnRelease_ = Unlimited;
    // No chunk below this one is held (under the data mutex).
    uint64_t lowestHeld_ = Unlimited;
    // Chunk slots from chunkBase_ on, each chunk's frames and their bits.
    uint64_t chunkBase_ = 0;
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::vector<ChunkBits> cached_;
};

}  // namespace nwsinger2
