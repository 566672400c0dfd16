/*
 * Owns a synthesizer and the two stages its samples are read through, and delivers a time range of
 * them block by block. Initialize builds the chain; without it, calls that need the synthesizer
 * throw std::logic_error. A changed label reopens the resampler, and the label's end time is kept
 * for ExpectedSamples. Positions count samples at the resampler's output rate, not the
 * synthesizer's. No lock is taken here although jobs share block_, so callers have to keep them
 * apart.
 */
#include "engine/controller/SynthesizerEntity.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/SynthesizerException.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/SampleFrameConverter.h"
#include "engine/synthesizer/SynthesizerResampler.h"
#include "engine/voice/ISynthesizerCreator.h"

namespace nwsinger2 {

namespace {

// Serves both for no end given and for an end too late to count; Synthesize then runs until the
// source is empty or a receiver stops it.
constexpr uint64_t kNoLastSample = std::numeric_limits<uint64_t>::max();
// 2^64: the first sample count that no longer fits.
constexpr double kSampleCountLimit = 18446744073709551616.0;
// Room kept past the label's end when a job's length is foreseen.
constexpr double kExpectedSpareSeconds = 1.0;

// The sample at a time, rounded to the nearest; times too late for any count
// (or not a number) give the largest count instead of an undefined conversion.
uint64_t SampleAt(uint64_t rate, double seconds) {
    const double sample = static_cast<double>(rate) * seconds + 0.5;
    return sample < kSampleCountLimit ? static_cast<uint64_t>(sample) : kNoLastSample;
}

}  // namespace

void SynthesizerEntity::Condition::SetBeginTime(double seconds) {
    // Zero is allowed. Negative values are kept out because Synthesize reads them as not given.
    if (seconds < 0.0) throw std::invalid_argument("SynthesizerEntity::SetBeginTime() Given time has to be plus.");
    beginTime_ = seconds;
}

void SynthesizerEntity::Condition::SetEndTime(double seconds) {
    if (seconds < 0.0) throw std::invalid_argument("SynthesizerEntity::SetEndTime() Given time has to be plus.");
    endTime_ = seconds;
}

SynthesizerEntity::SynthesizerEntity() = default;

SynthesizerEntity::~SynthesizerEntity() {
    Release();
}

void SynthesizerEntity::Release() {
    // Each stage was built on a plain pointer to the next one down, so the chain is taken apart
    // from the top.
    resampler_.reset();
    converter_.reset();
    synthesizer_.reset();
}

StatusCode SynthesizerEntity::Initialize(ISynthesizerCreator& creator, const Configuration& options) {
    // The old chain goes first, so after a failed creation the entity is empty and does not fall
    // back to the previous voice.
    Release();
    std::unique_ptr<ISynthesizer> synthesizer(creator.CreateSynthesizer(options));
    if (!synthesizer) return StatusCode::UnknownError;
    synthesizer_ = std::move(synthesizer);
    converter_ = std::make_unique<SampleFrameConverter>(synthesizer_.get());
    resampler_ = std::make_unique<SynthesizerResampler>(converter_.get());
    // Output starts at the synthesizer's own rate, until SetSamplingFrequency changes it.
    return resampler_->Initialize(synthesizer_->GetSamplingFrequency());
}

void SynthesizerEntity::Finalize() {
    Release();
}

ISynthesizer& SynthesizerEntity::Synthesizer() const {
    if (!synthesizer_) throw std::logic_error("Synthesizer is not initialized.");
    return *synthesizer_;
}

uint64_t SynthesizerEntity::GetSamplingFrequency() const {
    if (!resampler_) throw std::logic_error("Resampler is not initialized.");
    return resampler_->GetSamplingFrequency();
}

bool SynthesizerEntity::SetSamplingFrequency(uint64_t hz) {
    // Such a synthesizer keeps its rate; the caller gets false and nothing changes.
    if (Synthesizer().IsRealtimeSpeedControlled()) return false;
    return resampler_ && resampler_->SetSamplingFrequency(hz);
}

bool SynthesizerEntity::SetLabel(const ILabelWithTime& label) {
    bool changed = false;
    // A refused label leaves labelEnd_ as it was.
    if (!Synthesizer().SetLabel(label, &changed)) return false;
    return HoldLabelEnd(LastEndTime(label), changed);
}

bool SynthesizerEntity::TakeLabel(AnalyzedLabel&& label) {
    // The label's times are the synthesizer's once it is taken.
    const double end = LastEndTime(label);
    bool changed = false;
    if (!Synthesizer().TakeLabel(std::move(label), &changed)) return false;
    return HoldLabelEnd(end, changed);
}

double SynthesizerEntity::LastEndTime(const ILabelWithTime& label) {
    double end = 0.0;
    // Walks back from the last entry to the first positive end time, as later entries may have
    // none: ends of 1.0, 2.5 and 0 give 2.5. An empty label gives 0.
    for (uint64_t entry = label.GetSize(); entry-- > 0 && end <= 0.0;) end = label.GetEndTime(entry);
    return end;
}

bool SynthesizerEntity::HoldLabelEnd(double end, bool changed) {
    // The end is stored even for an unchanged label, while the resampler is reopened only for a
    // changed one.
    labelEnd_ = end;
    if (!changed) return true;
    return resampler_ && resampler_->Open();
}

// Returns true when the range was delivered or the source ran out before its end, and false when
// the start cannot be reached or the receiver answered 0. SynthesisProcess passes the false on to
// the receivers as Stopped.
bool SynthesizerEntity::Synthesize(const Condition& condition, INotifier& notifier) {
    ISynthesizer& synthesizer = Synthesizer();
    const uint64_t rate = GetSamplingFrequency();
    uint64_t first = condition.GetBeginTime() >= 0.0 ? SampleAt(rate, condition.GetBeginTime()) : 0;
    uint64_t last = condition.GetEndTime() >= 0.0 ? SampleAt(rate, condition.GetEndTime()) : kNoLastSample;
    synthesizer.SetBlockingRead(condition.GetWaitForParameters());
    // The first block is one frame long; after that the receiver's answers set the length.
    uint64_t blockLength = resampler_->GetFramePeriod();
    if (blockLength == 0) throw SynthesizerException("SynthesizerEntity::Synthesize() Frame length is zero.");
    if (synthesizer.IsRealtimeSpeedControlled()) {
        // Both ends move down to a block border: with blocks of 240, a range from 1000 to 2000
        // becomes 960 to 1920.
        first -= first % blockLength;
        last -= last % blockLength;
    }
    // Seeks take a 32-bit offset: a start beyond it cannot be reached.
    if (first > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    if (static_cast<uint64_t>(resampler_->Seek(static_cast<int32_t>(first), FROM_BEGIN)) != first) return false;

    const std::vector<double>* input = condition.GetInputSamples();
    // Counts from the start of the range, so the first input sample belongs to the sample at
    // first, not to the start of the song.
    uint64_t inputOffset = 0;
    uint64_t position = first;
    while (position < last) {
        const uint64_t wanted = std::min(last - position, blockLength);
        // Where the input ends before the block does, the zeros stay and count as input.
        block_.assign(wanted, 0.0);
        uint64_t given = 0;
        if (input != nullptr) {
            // The input has its own bound because a short read leaves it ahead of position. In a
            // range of 480, reads of 239 and 240 samples for 240 wanted put position at 479 past
            // first but inputOffset at 480: the last block wants 1 sample and gives 0.
            given = std::min({last - inputOffset - first, blockLength, wanted});
            for (uint64_t i = 0; i < wanted && inputOffset + i < input->size(); ++i)
                block_[i] = (*input)[inputOffset + i];
        }
        // The block carries the input in and the synthesized samples out.
        const uint64_t got = resampler_->Read(wanted, block_.data(), given);
        if (got == 0) break;
        block_.resize(got);
        inputOffset += given;
        blockLength = notifier.Write(block_);
        if (blockLength == 0) return false;
        if (got != wanted) {
            // One sample short is the output stage's rounding, not the end.
            if (got + 1 != wanted) break;
            // Without an external notifier the answer is the length just delivered, so 239 would
            // become the new block length; this restores 240.
            ++blockLength;
        }
        position += got;
    }
    return true;
}

uint64_t SynthesizerEntity::ExpectedSamples(const Condition& condition) const {
    const uint64_t rate = GetSamplingFrequency();
    const uint64_t first = condition.GetBeginTime() >= 0.0 ? SampleAt(rate, condition.GetBeginTime()) : 0;
    // A label end that is zero or negative counts as 0, which leaves the spare second alone.
    const uint64_t songEnd = SampleAt(rate, std::max(labelEnd_, 0.0) + kExpectedSpareSeconds);
    const uint64_t last =
        condition.GetEndTime() >= 0.0 ? std::min(SampleAt(rate, condition.GetEndTime()), songEnd) : songEnd;
    return last > first ? last - first : 0;
}

bool SynthesizerEntity::SetGlobalParameter(uint32_t id, double value) {
    return Synthesizer().SetGlobalParameter(id, value);
}

void SynthesizerEntity::UnsetGlobalParameter(uint32_t id) {
    Synthesizer().UnsetGlobalParameter(id);
}

bool SynthesizerEntity::SetVocoderParameter(uint32_t id, double value) {
    return Synthesizer().SetVocoderGlobalParameter(id, value);
}

const std::vector<double>& SynthesizerEntity::GetGlobalInterpolationRatio(bool style) {
    // True selects the style ratios, false the emotion ratios, as in the setter below.
    return style ? Synthesizer().GetStyleInterpolationRatios() : Synthesizer().GetEmotionInterpolationRatios();
}

bool SynthesizerEntity::SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool style) {
    return style ? Synthesizer().SetStyleInterpolationRatios(ratios)
                 : Synthesizer().SetEmotionInterpolationRatios(ratios);
}

// The numbers in these names are the categories GetParameterCategory returns, and id is the one
// paired with them: 1 goes to the phoneme calls, 2 to the duration calls, 3 to the general ones.
bool SynthesizerEntity::GetParameterCategory1(uint32_t id, std::vector<double>& out) {
    return Synthesizer().GetPhonemeParameter(id, out);
}

bool SynthesizerEntity::SetParameterCategory1(uint32_t id, const std::vector<double>& values) {
    return Synthesizer().SetPhonemeParameter(id, values);
}

bool SynthesizerEntity::UnsetParameterCategory1(uint32_t id) {
    return Synthesizer().UnsetPhonemeParameter(id);
}

bool SynthesizerEntity::GetParameterCategory2(uint32_t id, std::vector<double>& out) {
    return Synthesizer().GetDurationParameter(id, out);
}

bool SynthesizerEntity::GetParameterCategory2Change(uint32_t id, DurationListChange& change, std::vector<double>& out) {
    return Synthesizer().GetDurationParameterChange(id, change, out);
}

bool SynthesizerEntity::SetParameterCategory2(uint32_t id, const std::vector<double>& values) {
    return Synthesizer().SetDurationParameter(id, values);
}

bool SynthesizerEntity::UnsetParameterCategory2(uint32_t id) {
    return Synthesizer().UnsetDurationParameter(id);
}

bool SynthesizerEntity::GetParameterCategory3(uint32_t id, std::vector<double>& out, double begin, double end,
                                              bool flag) {
    // The range and the flag go on unchecked, so their limits are the synthesizer's to set.
    return Synthesizer().GetParameter(id, out, begin, end, flag);
}

bool SynthesizerEntity::SetParameterCategory3(uint32_t id, const std::vector<double>& values) {
    return Synthesizer().SetParameter(id, values);
}

bool SynthesizerEntity::UnsetParameterCategory3(uint32_t id) {
    return Synthesizer().UnsetParameter(id);
}

}  // namespace nwsinger2
