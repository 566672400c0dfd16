#include "engine/timing/TimingDecider.h"

#include <algorithm>
#include <cstring>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kNotDecided = ITimingDecider::kNotDecided;

}  // namespace

TimingDecider::TimingDecider(IDurationDecider* durationDecider, uint64_t statesPerPhoneme, bool allowSkippingState,
                             ITimingDecider* overwriter)
    : durationDecider_(durationDecider),
      converter_(durationDecider),
      overwriter_(overwriter),
      statesPerPhoneme_(statesPerPhoneme),
      allowSkippingState_(allowSkippingState) {}

const ILabel* TimingDecider::GetLabel() {
    const ILabel* label = converter_.GetLabel();
    if (label == nullptr) throw SynthesizerException("TimingDecider::GetLabel() Label is nullptr.");
    return label;
}

bool TimingDecider::Open() {
    ReleaseCache();
    position_ = 0;
    if (!converter_.Open() || (overwriter_ != nullptr && !overwriter_->Open())) {
        keptGaps_.Forget();
        return false;
    }
    GetLabel();
    return true;
}

void TimingDecider::Close() {
    ReleaseCache();
    position_ = 0;
    converter_.Close();
    if (overwriter_ != nullptr) overwriter_->Close();
}

int64_t TimingDecider::Seek(int32_t offset, int32_t origin) {
    position_ = CalculateSeekPosition(position_, offset, origin);
    return static_cast<int64_t>(position_);
}

void TimingDecider::EnableShortenedSilence(const LabelContextExtractor& phonemeName) {
    shortenedSilence_ = true;
    phonemeName_ = phonemeName;
}

uint64_t TimingDecider::Read(uint64_t count, IParameters<uint64_t>& rows) {
    const ILabel* label = GetLabel();
    if (count == 0) return 0;
    const uint64_t n = statesPerPhoneme_;
    if (rows.GetDimension() == 0) throw SynthesizerException("TimingDecider::Read() ParameterVectorLength is zero.");
    if (rows.GetDimension() < n + 1)
        throw SynthesizerException("TimingDecider::Read() ParameterVectorLength is too small.");
    const uint64_t phonemes = label->GetSize();
    count = position_ < phonemes ? std::min(count, phonemes - position_) : 0;
    if (count == 0) return 0;

    const uint64_t total = phonemes * n;
    if (endFrames_.empty()) {
        DecideKnownFrames(*label, total);
        if (position_ + count == phonemes) {
            if (!DecideWholeSong(*label)) return 0;
        } else {
            LayOutKnownFrames();
        }
    }
    if (!DecideUpTo((position_ + count) * n)) return 0;

    for (uint64_t j = 0; j < count; ++j) {
        const uint64_t* phoneme = &endFrames_[(position_ + j) * n];
        std::copy(phoneme, phoneme + n + 1, rows.GetVector(j));
    }
    position_ += count;
    return count;
}

bool TimingDecider::ReadEndFrames(std::vector<uint64_t>& endFrames) {
    const uint64_t* frames = nullptr;
    uint64_t count = 0;
    if (!ViewEndFrames(frames, count)) return false;
    endFrames.assign(frames, frames + count);
    return true;
}

bool TimingDecider::ViewEndFrames(const uint64_t*& frames, uint64_t& count) {
    const ILabel* label = GetLabel();
    const uint64_t total = label->GetSize() * statesPerPhoneme_;
    frames = nullptr;
    count = 0;
    if (total == 0) return true;
    if (endFrames_.empty()) {
        DecideKnownFrames(*label, total);
        if (!DecideWholeSong(*label)) return false;
    }
    if (!DecideUpTo(total)) return false;
    frames = endFrames_.data() + 1;
    count = endFrames_.size() - 1;
    return true;
}

void TimingDecider::DecideKnownFrames(const ILabel& label, uint64_t total) {
    if (overwriter_ != nullptr) {
        if (!overwriter_->DecideTiming(0, total, known_))
            throw SynthesizerException("TimingDecider::Read() Failed to get parameters for overwriting.");
        roomlessPhonemes_ = CountRoomlessPhonemes(known_);
        MinimumTimingRules rules;
        rules.statesPerPhoneme = statesPerPhoneme_;
        rules.phonemes = label.GetSize();
        rules.allowSkippingState = allowSkippingState_;
        rules.roomlessPhonemes = roomlessPhonemes_;
        if (shortenedSilence_ && rules.phonemes > 0) {
            rules.firstIsShortSilence = IsSilence(label, 0);
            rules.lastIsShortSilence = IsSilence(label, rules.phonemes - 1);
        }
        keptMinimumTimings_.Enforce(rules, known_);
        known_.resize(total, kNotDecided);
    } else {
        roomlessPhonemes_ = 0;
        known_.assign(total, kNotDecided);
    }
    if (durationDecider_ != nullptr) durationDecider_->SetRoomlessPhonemes(roomlessPhonemes_);
    decidedUpTo_ = 0;
}

void TimingDecider::LayOutKnownFrames() {
    if (!endFrames_.empty()) return;
    endFrames_.reserve(known_.size() + 1);
    endFrames_.push_back(0);
    endFrames_.insert(endFrames_.end(), known_.begin(), known_.end());
}

// A read of the whole song decides it in one go, its windows reading the
// song's duration rows as one reading, and takes the gaps that did not
// change since the last such decision from it: the unchanged start and end
// of the song each in one piece, the gaps between one by one.
bool TimingDecider::DecideWholeSong(const ILabel& label) {
    // However the decision ends, even by an exception, the song's frames
    // stand laid out for the reads after it.
    struct LaidOutAtExit {
        TimingDecider& decider;
        ~LaidOutAtExit() { decider.LayOutKnownFrames(); }
    };
    const LaidOutAtExit laidOut{*this};
    // With every end frame known there is no gap to fit: the duration rows
    // go unread and the kept gaps stay as the last fitting left them.
    if (IsEveryEndFrameKnown()) {
        LayOutKnownFrames();
        return DecideUpTo(endFrames_.size() - 1);
    }
    struct WholeSong {
        IDurationDecider* decider;
        ~WholeSong() {
            if (decider != nullptr) decider->EndWholeSong();
        }
    };
    IDurationDecider::SongReading reading;
    const bool read = durationDecider_ != nullptr && durationDecider_->ReadWholeSong(reading);
    const WholeSong ending{read ? durationDecider_ : nullptr};
    if (!read) {
        keptGaps_.Forget();
        LayOutKnownFrames();
        return DecideUpTo(endFrames_.size() - 1);
    }
    decidedUpTo_ = keptGaps_.Begin(known_, label.GetSize(), statesPerPhoneme_, reading, roomlessPhonemes_, endFrames_);
    // A decision left half made, by a failure or an exception, must not
    // record the reads after it against this reading.
    bool decided = false;
    try {
        decided = DecideUpTo(endFrames_.size() - 1);
    } catch (...) {
        keptGaps_.Forget();
        throw;
    }
    if (!decided) {
        keptGaps_.Forget();
        return false;
    }
    keptGaps_.Finish(endFrames_);
    return true;
}

// Known and in order: no gap between two of them, none overtaken.
bool TimingDecider::IsEveryEndFrameKnown() const {
    for (uint64_t i = 0; i < known_.size(); ++i) {
        if (known_[i] == kNotDecided || (i > 0 && known_[i] < known_[i - 1])) return false;
    }
    return true;
}

// Fills the gaps between known boundaries in song order, from the last one
// decided up to the first known boundary at or after the one the read needs;
// with no known boundary after it, the rest of the song follows the model.
// Gaps are never decided out of order: a gap whose states cannot be squeezed
// into it moves its end frame later, and the gaps after it must start from
// where it really ends.
bool TimingDecider::DecideUpTo(uint64_t needed) {
    const uint64_t total = endFrames_.size() - 1;
    uint64_t known = decidedUpTo_;
    if (known >= needed) return true;
    const auto takeUnchangedEnd = [this, total](uint64_t at) {
        if (!keptGaps_.TakeUnchangedEnd(at, endFrames_)) return false;
        decidedUpTo_ = total;
        return true;
    };
    if (takeUnchangedEnd(known)) return true;
    for (uint64_t i = known + 1; i <= total; ++i) {
        if (endFrames_[i] == kNotDecided) continue;
        // A known end frame that a moved one overtook is decided anew from no
        // frames to spare rather than from a negative span.
        const bool overtaken = endFrames_[i] < endFrames_[known];
        if (i > known + 1 || overtaken) {
            const uint64_t target = overtaken ? 0 : endFrames_[i] - endFrames_[known];
            if (!FillGap(known, i, target)) return false;
        }
        known = i;
        decidedUpTo_ = i;
        if (takeUnchangedEnd(i) || i >= needed) return true;
    }
    if (!FillGap(known, total, IDurationDecider::kNoTarget)) return false;
    decidedUpTo_ = total;
    return true;
}

// Decides the states between boundary from and boundary to (states from ..
// to - 1) starting at from's frame.
bool TimingDecider::FillGap(uint64_t from, uint64_t to, uint64_t target) {
    if (from == to) return true;
    if (keptGaps_.Take(from, to, target, endFrames_)) return true;
    converter_.SetStartFrame(endFrames_[from]);
    converter_.SetTargetLength(target);
    if (!converter_.DecideTiming(from, to - from, decided_)) return false;
    const uint64_t decided = std::min<uint64_t>(decided_.size(), to - from);
    std::copy(decided_.begin(), decided_.begin() + decided, endFrames_.begin() + from + 1);
    keptGaps_.Fitted(to, target, decided == to - from);
    return true;
}

bool TimingDecider::IsSilence(const ILabel& label, uint64_t phoneme) const {
    return std::strcmp(phonemeName_.Extract(label.GetContexts(phoneme)), "sil") == 0;
}

// The phonemes up to a first known end frame of 0: the consonants of a note at
// time 0, which the song leaves no room before it. endFrames has no leading 0.
uint64_t TimingDecider::CountRoomlessPhonemes(const std::vector<uint64_t>& endFrames) const {
    const auto firstKnown =
        std::find_if(endFrames.begin(), endFrames.end(), [](uint64_t frame) { return frame != kNotDecided; });
    if (statesPerPhoneme_ == 0 || firstKnown == endFrames.end() || *firstKnown != 0) return 0;
    return static_cast<uint64_t>(firstKnown - endFrames.begin()) / statesPerPhoneme_ + 1;
}

}  // namespace nwsinger2
