#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingGenerator.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/timing/RecentPhonemeSpans.h"
#include "engine/timing/StaticAddressVector.h"

namespace nwsinger2 {

// A mutex that does nothing, for the manager that serves one thread.
struct NoMutex {
    void lock() {}
    void unlock() {}
};

// Turns the phoneme rows of the decided timing (begin frame, then the end
// frames of the N states) into a record per frame. Phonemes are generated on
// demand, one at a time, and kept until the cache is released: the frames and
// states of each as spans, and for each frame only the phoneme it belongs to,
// from which its record is made when asked.
//
// With real mutexes any number of threads may look frames up at once: the
// source is read only under the generation mutex, the frames' phonemes only
// under the owner mutex, taken in that order before the span mutex. The state
// spans change only under both the owner and the span mutex, so either lets
// them be read. A frame of a phoneme the same thread found lately is answered
// from that thread's copy of its spans without any lock, as long as the cache
// has not been released since: workers reading frame after frame would
// otherwise take turns on the locks for every one.
template <typename Mutex>
class BasicTimingManager : public ITimingGenerator, public ITimingInfoGetter, public IParameterCacheReleaser {
public:
    // The source is not owned.
    BasicTimingManager(IRandomAccessParameter<uint64_t>* source, uint64_t statesPerPhoneme);

    const ILabel* GetLabel() override { return source_->GetLabel(); }
    bool Open() override;
    void Close() override;
    void ReleaseCache() override;

    // Frames past the end of the song give an empty record, by value, and
    // grow nothing.
    TimingInfo GetTimingInfo(uint64_t frame) override;
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override;

    // False when the source has no row for the phoneme. The caller holds the
    // generation mutex.
    bool GeneratePhonemeTimingInfo(uint64_t phoneme);

    // Frames whose phoneme can be held without growing.
    uint64_t GetRecordCapacity();

protected:
    [[noreturn]] virtual void ThrowNoLabel() const = 0;

private:
    static constexpr uint64_t kNotGenerated = ~uint64_t{0};
    // A frame's owner is its phoneme + 1; 0 for a frame not generated.
    static constexpr uint32_t kNoOwner = 0;
    // Begin frame and end frame; a state not generated begins at kNoFrame.
    using Span = RecentPhonemeSpans::Span;
    static constexpr uint32_t kNoFrame = ~uint32_t{0};

    static constexpr bool kShared = !std::is_same_v<Mutex, NoMutex>;

    TimingInfo FindRecord(uint64_t frame);
    // The record of a frame of the given owner, under the owner mutex; the
    // shared manager lets the calling thread keep the owner's spans.
    TimingInfo RecordLocked(uint64_t frame, uint32_t owner);
    static TimingInfo RecordOf(uint64_t frame, uint64_t phoneme, const Span* states, uint64_t n);
    uint32_t OwnerLocked(uint64_t frame) const { return frame < owners_.GetSize() ? owners_[frame] : kNoOwner; }
    bool ReadRow(uint64_t phoneme);
    void FillOwners(uint64_t phoneme);
    // Room is made for the spans of every phoneme of the label at once.
    void StoreSpans(uint64_t phoneme, uint64_t phonemes);
    uint64_t FirstCandidate(const ILabel& label, uint64_t frame);

    IRandomAccessParameter<uint64_t>* source_;
    uint64_t statesPerPhoneme_;
    std::vector<uint64_t> row_;
    VectorParameterWrapper<uint64_t> rowView_;
    StaticAddressVector<uint32_t> owners_;
    std::vector<Span> spans_;
    // The frames given an owner and the span slots stored since the last
    // release, which resets only them: a long song's edit generates a few.
    uint64_t ownedFrom_ = kNotGenerated;
    uint64_t ownedTo_ = 0;
    uint64_t storedFrom_ = kNotGenerated;
    uint64_t storedTo_ = 0;
    Mutex generationMutex_;
    Mutex ownerMutex_;
    Mutex spanMutex_;
    // Changes, under the owner and the span mutex, whenever the cache is
    // released; on a line of its own, which lock-free readers only read.
    alignas(64) std::atomic<uint64_t> generation_{RecentPhonemeSpans::NewGeneration()};
};

extern template class BasicTimingManager<NoMutex>;
extern template class BasicTimingManager<std::mutex>;

}  // namespace nwsinger2
