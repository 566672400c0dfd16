#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ITimingGenerator.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/timing/StaticAddressVector.h"

namespace nwsinger2 {

// A mutex that does nothing, for the manager that serves one thread.
struct NoMutex {
    void lock() {}
    void unlock() {}
};

// Turns the phoneme rows of the decided timing (begin frame, then the end
// frames of the N states) into one record per frame. Phonemes are generated
// on demand, one at a time, and kept until the cache is released; records are
// reset, never freed, so references handed out stay valid.
//
// With real mutexes any number of threads may look frames up at once: the
// source is read only under the generation mutex, records only under the pool
// mutex, the state spans only under the span mutex, taken in that order.
template <typename Mutex>
class BasicTimingManager : public ITimingGenerator, public ITimingInfoGetter, public IParameterCacheReleaser {
public:
    // The source is not owned.
    BasicTimingManager(IRandomAccessParameter<uint64_t>* source, uint64_t statesPerPhoneme);

    const ILabel* GetLabel() override { return source_->GetLabel(); }
    bool Open() override;
    void Close() override;
    void ReleaseCache() override;

    // Frames past the end of the song give a shared empty record and grow
    // nothing.
    const TimingInfo& GetTimingInfo(uint64_t frame) override;
    uint64_t GetPdfDuration(uint64_t phoneme, uint64_t state) override;

    // False when the source has no row for the phoneme. The caller holds the
    // generation mutex.
    bool GeneratePhonemeTimingInfo(uint64_t phoneme);

    // Records the pool can hold without growing.
    uint64_t GetRecordCapacity();

protected:
    [[noreturn]] virtual void ThrowNoLabel() const = 0;

private:
    static constexpr uint64_t kNotGenerated = ~uint64_t{0};
    using Span = std::pair<uint64_t, uint64_t>;  // begin frame, end frame

    const TimingInfo* FindRecord(uint64_t frame);
    bool ReadRow(uint64_t phoneme);
    void FillRecords(uint64_t phoneme);
    void StoreSpans(uint64_t phoneme);
    // Begin and end frame of a generated phoneme.
    Span PhonemeBounds(uint64_t phoneme);
    uint64_t FirstCandidate(const ILabel& label, uint64_t frame);

    IRandomAccessParameter<uint64_t>* source_;
    uint64_t statesPerPhoneme_;
    std::vector<uint64_t> row_;
    VectorParameterWrapper<uint64_t> rowView_;
    StaticAddressVector<TimingInfo> pool_;
    std::vector<Span> spans_;
    const TimingInfo empty_{};
    Mutex generationMutex_;
    Mutex poolMutex_;
    Mutex spanMutex_;
};

extern template class BasicTimingManager<NoMutex>;
extern template class BasicTimingManager<std::mutex>;

}  // namespace nwsinger2
