#include "engine/timing/BasicTimingManager.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"

namespace nwsinger2 {

namespace {

using TimingInfo = ITimingInfoGetter::TimingInfo;

// An emptied record keeps its state count.
void ResetRecord(TimingInfo& record) {
    const uint8_t stateCount = record.stateCount;
    record = TimingInfo();
    record.stateCount = stateCount;
}

}  // namespace

template <typename Mutex>
BasicTimingManager<Mutex>::BasicTimingManager(IRandomAccessParameter<uint64_t>* source, uint64_t statesPerPhoneme)
    : source_(source),
      statesPerPhoneme_(statesPerPhoneme),
      row_(statesPerPhoneme + 1, 0),
      rowView_(row_.data(), statesPerPhoneme + 1) {}

template <typename Mutex>
bool BasicTimingManager<Mutex>::Open() {
    ReleaseCache();
    std::lock_guard<Mutex> generation(generationMutex_);
    return source_->Open();
}

template <typename Mutex>
void BasicTimingManager<Mutex>::Close() {
    {
        std::lock_guard<Mutex> generation(generationMutex_);
        source_->Close();
    }
    ReleaseCache();
}

template <typename Mutex>
void BasicTimingManager<Mutex>::ReleaseCache() {
    {
        std::lock_guard<Mutex> pool(poolMutex_);
        pool_.Resize(0, ResetRecord);
    }
    std::lock_guard<Mutex> spans(spanMutex_);
    spans_.clear();
}

template <typename Mutex>
uint64_t BasicTimingManager<Mutex>::GetRecordCapacity() {
    std::lock_guard<Mutex> pool(poolMutex_);
    return pool_.GetCapacity();
}

template <typename Mutex>
const ITimingInfoGetter::TimingInfo& BasicTimingManager<Mutex>::GetTimingInfo(uint64_t frame) {
    if (GetLabel() == nullptr) ThrowNoLabel();
    {
        std::lock_guard<Mutex> pool(poolMutex_);
        if (frame < pool_.GetSize() && pool_[frame].IsFilled()) return pool_[frame];
    }
    std::lock_guard<Mutex> generation(generationMutex_);
    const TimingInfo* record = FindRecord(frame);
    return record != nullptr ? *record : empty_;
}

template <typename Mutex>
const ITimingInfoGetter::TimingInfo* BasicTimingManager<Mutex>::FindRecord(uint64_t frame) {
    if (statesPerPhoneme_ == 0) return nullptr;
    uint64_t candidate = 0;
    bool fromPrevious = false;
    {
        std::lock_guard<Mutex> pool(poolMutex_);
        if (frame < pool_.GetSize() && pool_[frame].IsFilled()) return &pool_[frame];
        if (frame > 0 && frame - 1 < pool_.GetSize() && pool_[frame - 1].IsFilled()) {
            candidate = uint64_t{pool_[frame - 1].phonemeIndex} + 1;
            fromPrevious = true;
        }
    }
    const ILabel* label = GetLabel();
    if (label == nullptr) return nullptr;
    const uint64_t phonemes = label->GetSize();
    if (phonemes == 0) return nullptr;
    if (!fromPrevious) candidate = FirstCandidate(*label, frame);

    // Rows that contradicted each other could send the walk back and forth.
    const uint64_t maximumSteps = 2 * phonemes + 2;
    for (uint64_t step = 0; candidate < phonemes && step < maximumSteps; ++step) {
        if (!GeneratePhonemeTimingInfo(candidate)) return nullptr;
        Span bounds;
        {
            std::lock_guard<Mutex> spans(spanMutex_);
            const uint64_t first = candidate * statesPerPhoneme_;
            const uint64_t last = first + statesPerPhoneme_ - 1;
            if (last >= spans_.size() || spans_[first].first == kNotGenerated || spans_[last].first == kNotGenerated)
                return nullptr;  // released meanwhile
            bounds = {spans_[first].first, spans_[last].second};
        }
        if (frame < bounds.first) {
            if (candidate == 0) return nullptr;
            --candidate;
        } else if (frame < bounds.second) {
            std::lock_guard<Mutex> pool(poolMutex_);
            return frame < pool_.GetCapacity() ? &pool_[frame] : nullptr;
        } else {
            ++candidate;
        }
    }
    return nullptr;
}

// The last phoneme that starts a note before the first note that ends after
// the frame: only a first guess, the walk moves from there.
template <typename Mutex>
uint64_t BasicTimingManager<Mutex>::FirstCandidate(const ILabel& label, uint64_t frame) {
    const auto* timed = dynamic_cast<const ILabelWithTime*>(&label);
    if (timed == nullptr) return 0;
    uint64_t candidate = 0;
    const double time = static_cast<double>(frame);
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        if (timed->GetBeginTime(i) >= 0.0) candidate = i;
        const double end = timed->GetEndTime(i);
        if (end >= 0.0 && end > time) break;
    }
    return candidate;
}

template <typename Mutex>
bool BasicTimingManager<Mutex>::GeneratePhonemeTimingInfo(uint64_t phoneme) {
    const uint64_t n = statesPerPhoneme_;
    if (n == 0) return false;
    {
        std::lock_guard<Mutex> spans(spanMutex_);
        if (phoneme * n < spans_.size() && spans_[phoneme * n].first != kNotGenerated) return true;
    }
    if (!ReadRow(phoneme)) return false;
    const uint64_t begin = row_[0];
    const uint64_t end = row_[n];
    std::lock_guard<Mutex> pool(poolMutex_);
    if (pool_.GetSize() < end) {
        const bool exclusive = !std::is_same_v<Mutex, NoMutex>;
        pool_.Resize(exclusive ? end : std::max(2 * pool_.GetSize(), end), ResetRecord);
    }
    // A phoneme of no frames has no records; its begin frame is the next one's.
    if (begin < end && !pool_[begin].IsFilled()) FillRecords(phoneme);
    std::lock_guard<Mutex> spans(spanMutex_);
    StoreSpans(phoneme);
    return true;
}

template <typename Mutex>
bool BasicTimingManager<Mutex>::ReadRow(uint64_t phoneme) {
    const bool seekable = phoneme <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (!seekable || source_->Seek(static_cast<int32_t>(phoneme), FROM_BEGIN) != static_cast<int64_t>(phoneme))
        throw SynthesizerException("TimingManager::GeneratePhonemeTimingInfo() Failed to seek.");
    if (source_->Read(1, rowView_) != 1) return false;
    // Frames that ran backwards would describe no song; refuse them like a short read.
    for (uint64_t s = 0; s < statesPerPhoneme_; ++s) {
        if (row_[s + 1] < row_[s]) return false;
    }
    return true;
}

template <typename Mutex>
void BasicTimingManager<Mutex>::FillRecords(uint64_t phoneme) {
    const uint64_t n = statesPerPhoneme_;
    const uint64_t begin = row_[0];
    const auto phonemeLength = static_cast<uint32_t>(row_[n] - begin);
    for (uint64_t s = 0; s < n; ++s) {
        const auto stateLength = static_cast<uint32_t>(row_[s + 1] - row_[s]);
        for (uint64_t frame = row_[s]; frame < row_[s + 1]; ++frame) {
            TimingInfo& record = pool_[frame];
            record.phonemeIndex = static_cast<uint16_t>(phoneme);
            record.stateIndex = static_cast<uint8_t>(s);
            record.frameInPhoneme = static_cast<uint32_t>(frame - begin);
            record.frameInState = static_cast<uint32_t>(frame - row_[s]);
            record.phonemeLength = phonemeLength;
            record.stateLength = stateLength;
            record.stateCount = static_cast<uint8_t>(n);
        }
    }
}

template <typename Mutex>
void BasicTimingManager<Mutex>::StoreSpans(uint64_t phoneme) {
    const uint64_t n = statesPerPhoneme_;
    const uint64_t needed = phoneme * n + n;
    if (spans_.size() < needed) spans_.resize(std::max(2 * spans_.size(), needed), {kNotGenerated, kNotGenerated});
    for (uint64_t s = 0; s < n; ++s) spans_[phoneme * n + s] = {row_[s], row_[s + 1]};
}

template <typename Mutex>
uint64_t BasicTimingManager<Mutex>::GetPdfDuration(uint64_t phoneme, uint64_t state) {
    const uint64_t n = statesPerPhoneme_;
    if (state >= n) throw SynthesizerException("TimingManager::GetPdfDuration() PDF index is invalid.");
    const uint64_t index = phoneme * n + state;
    bool generated;
    {
        std::lock_guard<Mutex> spans(spanMutex_);
        generated = phoneme * n < spans_.size() && spans_[phoneme * n].first != kNotGenerated;
    }
    if (!generated) {
        std::lock_guard<Mutex> generation(generationMutex_);
        if (!GeneratePhonemeTimingInfo(phoneme))
            throw SynthesizerException("TimingManager::GetPdfDuration() Unknown error.");
    }
    std::lock_guard<Mutex> spans(spanMutex_);
    if (index >= spans_.size() || spans_[index].first == kNotGenerated) return kNotGenerated;
    return spans_[index].second - spans_[index].first;
}

template class BasicTimingManager<NoMutex>;
template class BasicTimingManager<std::mutex>;

}  // namespace nwsinger2
