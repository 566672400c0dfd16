/*
 * Converts sample data, counts and positions between the caller's rate and the converter's rate. A
 * read first hands out what the previous one produced in excess, then asks the converter for an
 * estimated number of samples, filters them and keeps the new excess in carry_. position_ counts
 * output samples, while the converter keeps its own position, which runs ahead by the filter's
 * latency once priming is done. When the rates differ, a seek or a rate change therefore steps the
 * converter back and clears lookaheadDone_, so that the next read primes again. Given excitation
 * goes the opposite way, through a second resampler, before the converter filters it.
 */
#include "engine/synthesizer/SynthesizerResampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SynthesizerException.h"
#include "engine/labels/ILabel.h"
#include "engine/synthesizer/SampleFrameConverter.h"

namespace nwsinger2 {

namespace {

constexpr int32_t kQuality = 10;
// The resampler takes its rates as int32_t, so a larger rate would change its value in the cast.
constexpr uint64_t kMaxRate = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

const char* const kLookaheadError = "SynthesizerResampler::Lookahead() Cannot read waveform.";
const char* const kReadError = "SynthesizerResampler::Read() Failed to resample waveform.";
const char* const kSeekError = "SynthesizerResampler::Seek() Failed to seek waveform.";

bool InitializeResampler(Resampler& resampler, uint64_t inputRate, uint64_t outputRate) {
    if (inputRate > kMaxRate || outputRate > kMaxRate) {
        // Clearing here drops the previous setup, so a refused rate does not leave the resampler
        // running at the old one.
        resampler.Clear();
        return false;
    }
    return resampler.Initialize(static_cast<int32_t>(inputRate), static_cast<int32_t>(outputRate), kQuality);
}

uint64_t CeilToCount(double value) {
    return static_cast<uint64_t>(std::ceil(value));
}

}  // namespace

// Both resamplers are cleared first, so that a failure leaves no earlier setup behind. The
// excitation resampler runs from the caller's rate to the synthesizer's and is built only when the
// converter filters a given excitation; the output resampler runs the other way and is built even
// for equal rates, because IsPassThrough() reads its two rates.
StatusCode SynthesizerResampler::Initialize(uint64_t rate) {
    excitationResampler_.Clear();
    outputResampler_.Clear();
    const uint64_t synthesizerRate = converter_->GetSamplingFrequency();
    if (converter_->UsesGivenExcitation() && !InitializeResampler(excitationResampler_, rate, synthesizerRate)) {
        return StatusCode::UnknownError;
    }
    if (!InitializeResampler(outputResampler_, synthesizerRate, rate)) return StatusCode::UnknownError;
    return StatusCode::Success;
}

bool SynthesizerResampler::SetSamplingFrequency(uint64_t rate) {
    if (rate == 0 || rate > kMaxSamplingFrequency || rate < converter_->GetFramePeriod()) return false;
    if (rate == static_cast<uint64_t>(outputResampler_.GetOutputSamplingFrequency())) return true;
    // This has to come before the resampler is rebuilt: the distance to step back is the latency
    // of the filter that did the priming, and a new rate may bring another latency.
    if (lookaheadDone_ && !RewindConverterByLatency()) return false;
    lookaheadDone_ = false;
    lookaheadCount_ = 0;
    const uint64_t synthesizerRate = converter_->GetSamplingFrequency();
    if (!InitializeResampler(outputResampler_, synthesizerRate, rate)) return false;
    if (converter_->UsesGivenExcitation() && !InitializeResampler(excitationResampler_, rate, synthesizerRate)) {
        return false;
    }
    return true;
}

uint64_t SynthesizerResampler::GetSamplingFrequency() {
    if (IsPassThrough()) return converter_->GetSamplingFrequency();
    return static_cast<uint64_t>(outputResampler_.GetOutputSamplingFrequency());
}

// P × output rate ÷ input rate, rounded half away from zero, in integers so
// that exact halves (220.5 for 240 samples from 48 kHz to 44.1 kHz) round up.
uint64_t SynthesizerResampler::GetFramePeriod() {
    if (IsPassThrough()) return converter_->GetFramePeriod();
    const uint64_t input = static_cast<uint64_t>(outputResampler_.GetInputSamplingFrequency());
    const uint64_t output = static_cast<uint64_t>(outputResampler_.GetOutputSamplingFrequency());
    return (2 * converter_->GetFramePeriod() * output + input) / (2 * input);
}

const ILabel* SynthesizerResampler::GetLabel() {
    return converter_->GetLabel();
}

// Clears the state of an earlier run before opening the converter, then derives endSample_ from
// the label. endSample_ stays 0 when the label carries no times, is empty or has a negative end
// time, and Read() then finds the end from a short read instead.
bool SynthesizerResampler::Open() {
    ResetState();
    if (!converter_->Open()) return false;
    const ILabel* label = converter_->GetLabel();
    if (label == nullptr) return false;
    // The synthesizer's label counts time in frames; the song ends with the
    // note of its last entry.
    const auto* timed = dynamic_cast<const ILabelWithTime*>(label);
    if (timed != nullptr && timed->GetSize() > 0) {
        const double endFrame = timed->GetEndTime(timed->GetSize() - 1);
        // Adding 0.5 before the cast rounds to the nearest whole frame: an end time of 99.6 frames
        // with a frame period of 240 gives 100 * 240 = 24000 samples.
        if (endFrame >= 0) endSample_ = static_cast<uint64_t>(endFrame + 0.5) * converter_->GetFramePeriod();
    }
    return true;
}

void SynthesizerResampler::Close() {
    ResetState();
    converter_->Close();
}

// Returns the number of samples written, which may be less than count even before the end, because
// the filter's yield is only estimated. A return of 0 can also mean that priming still waits for
// the converter.
uint64_t SynthesizerResampler::Read(uint64_t count, double* samples, uint64_t givenCount) {
    if (count == 0) return 0;
    if (IsPassThrough()) {
        const uint64_t read = converter_->Read(count, samples, givenCount);
        position_ += read;
        return read;
    }
    if (!lookaheadDone_ && !Lookahead()) return 0;
    const bool givenExcitation = converter_->UsesGivenExcitation();
    // The excitation lies in the same buffer that receives the output, so it must be taken out
    // before the carried samples overwrite it.
    if (givenExcitation && givenCount > 0) TakeGivenExcitation(samples, givenCount);

    // Output made beyond the last request goes first.
    const uint64_t carried = carry_.size();
    std::copy_n(carry_.begin(), std::min(carried, count), samples);
    position_ += std::min(carried, count);
    if (carried >= count) {
        carry_.erase(carry_.begin(), carry_.begin() + static_cast<int64_t>(count));
        return count;
    }
    carry_.clear();
    // The flush runs once. After it only the carried samples are left to hand out, and later reads
    // return 0 when carry_ is empty.
    if (endReached_) return carried;

    const double ratio = Ratio();
    const uint64_t rest = count - carried;
    // Estimates the input for the missing output: 100 samples at 48 kHz from a 24 kHz synthesizer
    // have a ratio of 2 and need 50. At least 1 is asked for, so that a tiny remainder still moves
    // the stream on.
    uint64_t need = std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(static_cast<double>(rest) / ratio)));
    // The converter can filter no more than the excitation at hand, so this may bring need down to
    // 0.
    if (givenExcitation) need = std::min<uint64_t>(need, excitationOutput_.size());
    if (frameSamples_.size() < need) frameSamples_.resize(need);
    if (givenExcitation) std::copy_n(excitationOutput_.begin(), need, frameSamples_.begin());
    // The buffer holds the excitation on entry and the synthesized samples on return. Only the got
    // values that were used leave excitationOutput_ below; the rest wait for the next read.
    uint64_t got = converter_->Read(need, frameSamples_.data(), need);
    if (givenExcitation)
        excitationOutput_.erase(excitationOutput_.begin(), excitationOutput_.begin() + static_cast<int64_t>(got));

    // The samples read while priming are still inside the filter: as many
    // zeros push them out, once.
    endReached_ = endSample_ != 0 ? converter_->GetPosition() >= endSample_ : got < need && converter_->IsEnd();
    if (endReached_) {
        frameSamples_.resize(std::max<uint64_t>(frameSamples_.size(), got + lookaheadCount_));
        // The zeros go directly behind the samples just read and overwrite whatever older reads
        // left in the buffer, which only grows.
        std::fill_n(frameSamples_.begin() + static_cast<int64_t>(got), lookaheadCount_, 0.0);
        got += lookaheadCount_;
    }
    if (got == 0) return carried;

    if (resamplerInput_.size() < got) resamplerInput_.resize(got);
    std::copy_n(frameSamples_.begin(), got, resamplerInput_.begin());
    // Rounding up and adding one leaves room for the filter's uneven yield: 100 samples at a ratio
    // of 0.91875 make 91.875, so the capacity is 93.
    const uint64_t capacity = CeilToCount(static_cast<double>(got) * ratio) + 1;
    if (resamplerOutput_.size() < capacity) resamplerOutput_.resize(capacity);
    uint64_t consumed = 0;
    uint64_t produced = 0;
    // All input must be taken in this one call, because samples left over are not kept for the
    // next read and would leave a gap in the output.
    if (!outputResampler_.Process(resamplerInput_.data(), got, resamplerOutput_.data(), capacity, consumed, produced) ||
        consumed != got) {
        throw SynthesizerException(kReadError);
    }
    // If 50 samples are still missing and the filter made 52, 50 are handed out and 2 go to carry_
    // for the next read.
    const uint64_t handed = std::min(rest, produced);
    std::copy_n(resamplerOutput_.begin(), handed, samples + carried);
    carry_.assign(resamplerOutput_.begin() + static_cast<int64_t>(handed),
                  resamplerOutput_.begin() + static_cast<int64_t>(produced));
    position_ += handed;
    return carried + handed;
}

// Moves the converter to the place that matches the output target and leaves the priming to the
// next read. Only FROM_BEGIN and FROM_CURRENT are accepted when the rates differ; a move that ends
// at the present position returns early and keeps the filter and carry_ as they are.
int64_t SynthesizerResampler::Seek(int32_t offset, int32_t origin) {
    if (IsPassThrough()) {
        position_ = static_cast<uint64_t>(converter_->Seek(offset, origin));
        return static_cast<int64_t>(position_);
    }
    const uint64_t target = CalculateSeekPosition(position_, offset, origin);
    if (target == position_) return static_cast<int64_t>(target);
    // A relative move has to start from the converter's place without the latency, so the step
    // back comes before its position is read.
    if (lookaheadDone_ && !RewindConverterByLatency()) throw SynthesizerException(kSeekError);

    const uint64_t current = converter_->GetPosition();
    // Turns output samples into synthesizer samples, cutting towards zero: an offset of 101 at a
    // ratio of 2 gives 50.
    int64_t count = static_cast<int32_t>(static_cast<double>(offset) / Ratio());
    uint64_t expected = 0;
    if (origin == FROM_BEGIN) {
        count = std::max<int64_t>(count, 0);
        expected = static_cast<uint64_t>(count);
    } else if (origin == FROM_CURRENT) {
        // Limits a backward move to the start of the stream, so that expected cannot drop below 0.
        count = std::max<int64_t>(count, -static_cast<int64_t>(current));
        expected = current + static_cast<uint64_t>(count);
    } else {
        throw SynthesizerException(kSeekError);
    }
    const int64_t reached = converter_->Seek(static_cast<int32_t>(count), origin);
    if (static_cast<uint32_t>(reached) != static_cast<uint32_t>(expected)) throw SynthesizerException(kSeekError);

    // Lookahead() also empties carry_ and both filters, so nothing from the old position reaches
    // the next output.
    lookaheadDone_ = false;
    endReached_ = false;
    lookaheadCount_ = 0;
    position_ = target;
    return static_cast<int64_t>(target);
}

bool SynthesizerResampler::IsPassThrough() {
    return outputResampler_.GetInputSamplingFrequency() == outputResampler_.GetOutputSamplingFrequency();
}

// Output samples per synthesizer sample: multiply a synthesizer count by it to get an output
// count, divide to go back.
double SynthesizerResampler::Ratio() {
    return static_cast<double>(outputResampler_.GetOutputSamplingFrequency()) /
           static_cast<double>(outputResampler_.GetInputSamplingFrequency());
}

void SynthesizerResampler::ResetState() {
    endSample_ = 0;
    position_ = 0;
    lookaheadCount_ = 0;
    lookaheadDone_ = false;
    endReached_ = false;
    if (converter_->UsesGivenExcitation()) excitationResampler_.Reset();
    outputResampler_.Reset();
    carry_.clear();
}

// Feeds the filter the samples it reaches ahead of output sample 0, so that
// the first sample produced lines up with synthesizer sample 0. Gives up
// (false) while the converter has fewer to give and is not at its end; the
// next read goes on from there.
bool SynthesizerResampler::Lookahead() {
    excitationResampler_.Reset();
    outputResampler_.Reset();
    carry_.clear();
    const uint64_t latency = outputResampler_.GetLatency();
    if (frameSamples_.size() < latency) frameSamples_.resize(latency);
    if (resamplerInput_.size() < latency) resamplerInput_.resize(latency);
    if (resamplerOutput_.empty()) resamplerOutput_.resize(1);
    // lookaheadCount_ and the front of frameSamples_ survive a failed attempt, so a retry asks
    // only for what is missing. With a latency of 48 and 30 samples so far, it reads 18 more
    // behind them.
    if (lookaheadCount_ < latency) {
        // A synthesizer that filters a given excitation gets silence here.
        if (converter_->UsesGivenExcitation()) {
            std::fill(frameSamples_.begin() + static_cast<int64_t>(lookaheadCount_),
                      frameSamples_.begin() + static_cast<int64_t>(latency), 0.0);
        }
        lookaheadCount_ += converter_->Read(latency - lookaheadCount_, frameSamples_.data() + lookaheadCount_, 0);
    }
    if (lookaheadCount_ < latency && !converter_->IsEnd()) return false;

    std::copy_n(frameSamples_.begin(), lookaheadCount_, resamplerInput_.begin());
    // At the end of a very short stream the gap is filled with zeros. lookaheadCount_ still counts
    // only the real samples, and the flush in Read() later pushes out that many.
    std::fill(resamplerInput_.begin() + static_cast<int64_t>(lookaheadCount_),
              resamplerInput_.begin() + static_cast<int64_t>(latency), 0.0f);
    uint64_t consumed = 0;
    uint64_t produced = 0;
    // The filter must take in its whole latency and give nothing yet. A sample produced here would
    // be lost and would shift all later output.
    if (!outputResampler_.Process(resamplerInput_.data(), latency, resamplerOutput_.data(), 1, consumed, produced) ||
        consumed != latency || produced != 0) {
        throw SynthesizerException(kLookaheadError);
    }
    if (converter_->UsesGivenExcitation()) {
        // This reuses resamplerInput_, so it has to follow the Process() call above, and it relies
        // on resamplerOutput_ holding at least one element.
        PrimeWithZeros(excitationResampler_);
        excitationInput_.clear();
        excitationOutput_.clear();
    }
    lookaheadDone_ = true;
    return true;
}

void SynthesizerResampler::PrimeWithZeros(Resampler& resampler) {
    const uint64_t latency = resampler.GetLatency();
    if (resamplerInput_.size() < latency) resamplerInput_.resize(latency);
    std::fill_n(resamplerInput_.begin(), latency, 0.0f);
    uint64_t consumed = 0;
    uint64_t produced = 0;
    if (!resampler.Process(resamplerInput_.data(), latency, resamplerOutput_.data(), 1, consumed, produced) ||
        consumed != latency || produced != 0) {
        throw SynthesizerException(kLookaheadError);
    }
}

// The converter stands the filter's reach ahead of the output; stepping back
// by it lets a new priming read those samples again.
bool SynthesizerResampler::RewindConverterByLatency() {
    const uint64_t current = converter_->GetPosition();
    const uint64_t back = std::min(current, outputResampler_.GetLatency());
    const int64_t reached = converter_->Seek(-static_cast<int32_t>(back), FROM_CURRENT);
    // A negative result from the converter becomes a huge unsigned value here and so counts as a
    // failure.
    return static_cast<uint64_t>(reached) == current - back;
}

// Converts the caller's excitation at the output rate to the synthesizer's
// rate and keeps it until the synthesizer has filtered it.
void SynthesizerResampler::TakeGivenExcitation(const double* samples, uint64_t givenCount) {
    excitationInput_.assign(samples, samples + givenCount);
    const uint64_t capacity = CeilToCount(static_cast<double>(givenCount) / Ratio()) + 1;
    const uint64_t kept = excitationOutput_.size();
    // New values go behind those still waiting. Space is reserved for the largest expected yield,
    // 100 values at a ratio of 0.91875 giving 109 + 1 = 110, and the last resize cuts it to what
    // was produced.
    excitationOutput_.resize(kept + capacity);
    uint64_t consumed = 0;
    uint64_t produced = 0;
    if (!excitationResampler_.Process(excitationInput_.data(), givenCount, excitationOutput_.data() + kept, capacity,
                                      consumed, produced) ||
        consumed != givenCount) {
        throw SynthesizerException(kReadError);
    }
    excitationOutput_.resize(kept + produced);
}

}  // namespace nwsinger2
