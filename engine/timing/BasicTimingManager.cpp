/*
 * Answers which phoneme and state a frame falls in and how many frames a state lasts, reading the
 * source's rows only for phonemes not yet held. A lookup tries the calling thread's recent spans,
 * then the owner table, and last a walk that generates phonemes one after another until one covers
 * the frame. Each generated row passes through row_ into the owner table and the span table.
 * Releasing the cache resets both tables and changes the generation number, so that spans
 * remembered by threads no longer match.
 */
#include "engine/timing/BasicTimingManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/StreamInterfaces.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"

namespace nwsinger2 {

namespace {

using TimingInfo = ITimingInfoGetter::TimingInfo;

// The 0 must stay equal to kNoOwner, since lookups take that value to mean that the frame has no
// phoneme yet.
void ClearOwner(uint32_t& owner) {
    owner = 0;
}

}  // namespace

// rowView_ is built over row_'s storage, so row_ has to be declared before it and must never be
// resized. With 5 states a row has 6 values.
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
    // Released after the source is closed, so that phonemes generated by a lookup just before the
    // close are dropped as well.
    ReleaseCache();
}

template <typename Mutex>
void BasicTimingManager<Mutex>::ReleaseCache() {
    std::lock_guard<Mutex> owners(ownerMutex_);
    // Covers everything between the lowest and highest owned frame: phonemes at frames 100 to 149
    // and 400 to 419 clear 100 to 419. With nothing generated, ownedFrom_ is the largest value and
    // the loop does not run.
    for (uint64_t frame = ownedFrom_; frame < std::min(ownedTo_, owners_.GetSize()); ++frame)
        ClearOwner(owners_[frame]);
    owners_.ShrinkReset(0);
    ownedFrom_ = kNotGenerated;
    ownedTo_ = 0;
    std::lock_guard<Mutex> spans(spanMutex_);
    const uint64_t storedTo = std::min<uint64_t>(storedTo_, spans_.size());
    for (uint64_t slot = storedFrom_; slot < storedTo; ++slot) spans_[slot] = {kNoFrame, kNoFrame};
    storedFrom_ = kNotGenerated;
    storedTo_ = 0;
    // Stored while both mutexes are held, so no thread can copy spans of the old cache and
    // remember them under the new number.
    generation_.store(RecentPhonemeSpans::NewGeneration(), std::memory_order_release);
}

template <typename Mutex>
uint64_t BasicTimingManager<Mutex>::GetRecordCapacity() {
    std::lock_guard<Mutex> owners(ownerMutex_);
    return owners_.GetCapacity();
}

template <typename Mutex>
ITimingInfoGetter::TimingInfo BasicTimingManager<Mutex>::GetTimingInfo(uint64_t frame) {
    if (GetLabel() == nullptr) ThrowNoLabel();
    if constexpr (kShared) {
        const uint64_t generation = generation_.load(std::memory_order_acquire);
        const RecentPhonemeSpans::Phoneme* recent = RecentPhonemeSpans::OfThisThread().Find(generation, frame);
        if (recent != nullptr) return RecordOf(frame, recent->index, recent->spans.data(), recent->states);
    }
    {
        std::lock_guard<Mutex> owners(ownerMutex_);
        const uint32_t owner = OwnerLocked(frame);
        if (owner != kNoOwner) return RecordLocked(frame, owner);
    }
    // The owner mutex has been given up by now; keeping it would reverse the lock order and could
    // deadlock with a thread that is generating.
    std::lock_guard<Mutex> generation(generationMutex_);
    return FindRecord(frame);
}

template <typename Mutex>
ITimingInfoGetter::TimingInfo BasicTimingManager<Mutex>::RecordLocked(uint64_t frame, uint32_t owner) {
    const uint64_t n = statesPerPhoneme_;
    // The owner must not be kNoOwner, or the subtraction would wrap.
    const uint64_t phoneme = owner - 1;
    const uint64_t first = phoneme * n;
    // The spans change only under the owner mutex too.
    if (first + n > spans_.size() || spans_[first].first == kNoFrame) return {};
    const TimingInfo record = RecordOf(frame, phoneme, &spans_[first], n);
    if constexpr (kShared) {
        if (record.IsFilled()) {
            // A relaxed load is enough, because the number changes only under the owner mutex,
            // which the caller holds.
            RecentPhonemeSpans::OfThisThread().Remember(generation_.load(std::memory_order_relaxed), phoneme,
                                                        &spans_[first], n);
        }
    }
    return record;
}

// Spans include their begin frame but not their end frame, so a state of no frames never matches.
// For spans 10-12, 12-12 and 12-15, frame 13 gives state 2, frame 3 of 5 in the phoneme and frame
// 1 of 3 in the state, counted from 0. A frame outside every span gives an unfilled record.
template <typename Mutex>
ITimingInfoGetter::TimingInfo BasicTimingManager<Mutex>::RecordOf(uint64_t frame, uint64_t phoneme,
                                                                  const Span* states, uint64_t n) {
    TimingInfo record;
    const uint64_t begin = states[0].first;
    for (uint64_t s = 0; s < n; ++s) {
        const Span& state = states[s];
        if (frame < state.first || frame >= state.second) continue;
        record.phonemeIndex = static_cast<uint16_t>(phoneme);
        record.stateIndex = static_cast<uint8_t>(s);
        record.frameInPhoneme = static_cast<uint32_t>(frame - begin);
        record.frameInState = static_cast<uint32_t>(frame - state.first);
        record.phonemeLength = static_cast<uint32_t>(states[n - 1].second - begin);
        record.stateLength = static_cast<uint32_t>(state.second - state.first);
        record.stateCount = static_cast<uint8_t>(n);
        break;
    }
    return record;
}

template <typename Mutex>
ITimingInfoGetter::TimingInfo BasicTimingManager<Mutex>::FindRecord(uint64_t frame) {
    if (statesPerPhoneme_ == 0) return {};
    uint64_t candidate = 0;
    bool fromPrevious = false;
    {
        std::lock_guard<Mutex> owners(ownerMutex_);
        // Looked up again, as another thread may have generated the frame while this one waited
        // for the generation mutex.
        const uint32_t owner = OwnerLocked(frame);
        if (owner != kNoOwner) return RecordLocked(frame, owner);
        if (frame > 0) {
            // An owner is its phoneme + 1, so the 4 stored for phoneme 3 is already the index of
            // the next one.
            const uint32_t previous = OwnerLocked(frame - 1);
            if (previous != kNoOwner) {
                // The phoneme after the previous frame's.
                candidate = previous;
                fromPrevious = true;
            }
        }
    }
    const ILabel* label = GetLabel();
    if (label == nullptr) return {};
    const uint64_t phonemes = label->GetSize();
    if (phonemes == 0) return {};
    if (!fromPrevious) candidate = FirstCandidate(*label, frame);

    // Rows that contradicted each other could send the walk back and forth.
    const uint64_t maximumSteps = 2 * phonemes + 2;
    // Each step moves one phoneme towards the frame; passing the last phoneme ends the walk with
    // an empty record.
    for (uint64_t step = 0; candidate < phonemes && step < maximumSteps; ++step) {
        if (!GeneratePhonemeTimingInfo(candidate)) return {};
        Span bounds;
        {
            // The bounds come from spans_ and not from row_, which still holds some other phoneme
            // when this one was already generated.
            std::lock_guard<Mutex> spans(spanMutex_);
            const uint64_t first = candidate * statesPerPhoneme_;
            const uint64_t last = first + statesPerPhoneme_ - 1;
            if (last >= spans_.size() || spans_[first].first == kNoFrame || spans_[last].first == kNoFrame)
                return {};  // released meanwhile
            bounds = {spans_[first].first, spans_[last].second};
        }
        if (frame < bounds.first) {
            if (candidate == 0) return {};
            --candidate;
        } else if (frame < bounds.second) {
            // The owner is read anew because a release does not wait for the generation mutex and
            // may have emptied the table since.
            std::lock_guard<Mutex> owners(ownerMutex_);
            const uint32_t owner = OwnerLocked(frame);
            return owner != kNoOwner ? RecordLocked(frame, owner) : TimingInfo();
        } else {
            ++candidate;
        }
    }
    return {};
}

// The last phoneme that starts a note before the first note that ends after
// the frame: only a first guess, the walk moves from there.
template <typename Mutex>
uint64_t BasicTimingManager<Mutex>::FirstCandidate(const ILabel& label, uint64_t frame) {
    const auto* timed = dynamic_cast<const ILabelWithTime*>(&label);
    if (timed == nullptr) return 0;
    uint64_t candidate = 0;
    const double time = static_cast<double>(frame);
    // Negative times are passed over. With begin times 0, -1, 50 and end times -1, 50, 120, frame
    // 30 gives phoneme 0 and frame 60 gives phoneme 2.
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
        if (phoneme * n < spans_.size() && spans_[phoneme * n].first != kNoFrame) return true;
    }
    // Read before the owner mutex is taken, so lookups of frames already generated need not wait
    // for the source.
    if (!ReadRow(phoneme)) return false;
    const ILabel* label = GetLabel();
    const uint64_t phonemes = label != nullptr ? label->GetSize() : 0;
    const uint64_t begin = row_[0];
    const uint64_t end = row_[n];
    std::lock_guard<Mutex> owners(ownerMutex_);
    if (owners_.GetSize() < end) {
        // The shared manager grows to exactly the end frame, the other at least doubles: from 100
        // frames, an end of 130 gives 200.
        owners_.Resize(kShared ? end : std::max(2 * owners_.GetSize(), end), ClearOwner);
    }
    // A phoneme of no frames owns none; its begin frame is the next one's.
    if (begin < end && owners_[begin] == kNoOwner) FillOwners(phoneme);
    // The owner mutex is still held here, so no lookup can see the new owners before their spans
    // are stored.
    std::lock_guard<Mutex> spans(spanMutex_);
    StoreSpans(phoneme, phonemes);
    return true;
}

template <typename Mutex>
bool BasicTimingManager<Mutex>::ReadRow(uint64_t phoneme) {
    // Seek takes a signed 32-bit offset, so a larger index is refused before the cast could change
    // it.
    const bool seekable = phoneme <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (!seekable || source_->Seek(static_cast<int32_t>(phoneme), FROM_BEGIN) != static_cast<int64_t>(phoneme))
        throw SynthesizerException("TimingManager::GeneratePhonemeTimingInfo() Failed to seek.");
    if (source_->Read(1, rowView_) != 1) return false;
    // Frames that ran backwards would describe no song, and a record counts
    // frames in 32 bits; refuse such rows like a short read.
    for (uint64_t s = 0; s < statesPerPhoneme_; ++s) {
        // Equal neighbours are allowed: 10, 12, 12, 15 passes with an empty middle state, while
        // 10, 12, 11, 15 is refused.
        if (row_[s + 1] < row_[s]) return false;
    }
    // The last value is the largest by now, so this one test keeps the whole row below the
    // kNoFrame mark and within 32 bits.
    if (row_[statesPerPhoneme_] >= kNoFrame) return false;
    return true;
}

template <typename Mutex>
void BasicTimingManager<Mutex>::FillOwners(uint64_t phoneme) {
    // The largest index is refused too, since adding 1 would wrap to kNoOwner.
    if (phoneme >= std::numeric_limits<uint32_t>::max())
        throw SynthesizerException("TimingManager::GeneratePhonemeTimingInfo() Too many phonemes.");
    const auto owner = static_cast<uint32_t>(phoneme + 1);
    for (uint64_t frame = row_[0]; frame < row_[statesPerPhoneme_]; ++frame) owners_[frame] = owner;
    ownedFrom_ = std::min(ownedFrom_, row_[0]);
    ownedTo_ = std::max(ownedTo_, row_[statesPerPhoneme_]);
}

template <typename Mutex>
void BasicTimingManager<Mutex>::StoreSpans(uint64_t phoneme, uint64_t phonemes) {
    const uint64_t n = statesPerPhoneme_;
    const uint64_t needed = phoneme * n + n;
    if (spans_.size() < needed) {
        // A label of 40 phonemes with 5 states gets 200 slots at first; without a label, the room
        // needed for this phoneme decides.
        const uint64_t room = spans_.empty() ? phonemes * n : 2 * spans_.size();
        spans_.resize(std::max(room, needed), {kNoFrame, kNoFrame});
    }
    for (uint64_t s = 0; s < n; ++s) {
        // Neighbouring row values become one span: 10, 12, 15 gives 10-12 and 12-15.
        spans_[phoneme * n + s] = {static_cast<uint32_t>(row_[s]), static_cast<uint32_t>(row_[s + 1])};
    }
    storedFrom_ = std::min(storedFrom_, phoneme * n);
    storedTo_ = std::max(storedTo_, needed);
}

template <typename Mutex>
uint64_t BasicTimingManager<Mutex>::GetPdfDuration(uint64_t phoneme, uint64_t state) {
    const uint64_t n = statesPerPhoneme_;
    if (state >= n) throw SynthesizerException("TimingManager::GetPdfDuration() PDF index is invalid.");
    const uint64_t index = phoneme * n + state;
    bool generated;
    {
        std::lock_guard<Mutex> spans(spanMutex_);
        generated = phoneme * n < spans_.size() && spans_[phoneme * n].first != kNoFrame;
    }
    if (!generated) {
        std::lock_guard<Mutex> generation(generationMutex_);
        if (!GeneratePhonemeTimingInfo(phoneme))
            throw SynthesizerException("TimingManager::GetPdfDuration() Unknown error.");
    }
    // The lock was dropped after generating, so a release may have come between; kNotGenerated is
    // then returned instead of a length.
    std::lock_guard<Mutex> spans(spanMutex_);
    if (index >= spans_.size() || spans_[index].first == kNoFrame) return kNotGenerated;
    return spans_[index].second - spans_[index].first;
}

// The member bodies are only in this source file, so another mutex type needs its own
// instantiation here.
template class BasicTimingManager<NoMutex>;
template class BasicTimingManager<std::mutex>;

}  // namespace nwsinger2
