/*
 * Pulls excitation frames and, for each, one filter-parameter vector and one alpha, and filters
 * the excitation in place into sound. Read loads the parameters first, then the excitation
 * straight into the caller's buffer, then runs the frames in order through the one filter, whose
 * memory links them. The sources are counted in frames from position_, and an early stop or a seek
 * has to put them back in step with it. With a filter one frame late, the excitation runs one
 * frame ahead after Prime, and primed_ and ended_ mark the start and the end of that stretch.
 */
#include "engine/vocoder/Vocoder.h"

#include <algorithm>
#include <limits>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/StopSignal.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/VectorParameterWrapper.h"

namespace nwsinger2 {

namespace {

// Sources are sought with 32-bit offsets from the beginning.
int32_t ToOffset(uint64_t position) {
    return static_cast<int32_t>(position);
}

// A negative result means failure and is tested first, since the cast would turn -1 into a huge
// position.
bool Reached(int64_t result, uint64_t position) {
    return result >= 0 && static_cast<uint64_t>(result) == position;
}

}  // namespace

Vocoder::Vocoder(IVocoderFilter& filter, IRandomAccessParameter<double>& excitation,
                 IRandomAccessParameter<double>& filterParameters, IRandomAccessParameter<double>& alpha,
                 uint64_t dimension, ITimingInfoGetter* timing)
    : filter_(filter),
      excitation_(excitation),
      filterParameters_(filterParameters),
      alpha_(alpha),
      timing_(timing),
      dimension_(dimension),
      latency_(filter.GetLatency()) {}

void Vocoder::ResetState() {
    position_ = 0;
    primed_ = false;
    ended_ = false;
    filter_.Reset();
    partialFrame_ = -1;
    savedParameters_.clear();
    savedAlpha_.clear();
}

bool Vocoder::Open() {
    ResetState();
    return excitation_.Open() && filterParameters_.Open() && alpha_.Open();
}

void Vocoder::Close() {
    alpha_.Close();
    filterParameters_.Close();
    excitation_.Close();
    ResetState();
}

// A seek to the current position returns at once and leaves the filter's memory alone, so reading
// in sequence stays seamless. Any other target clears that memory, and for a filter with latency
// also primed_ and ended_, so that the next Read primes again from the target frame.
int64_t Vocoder::Seek(int32_t offset, int32_t origin) {
    const uint64_t target = CalculateSeekPosition(position_, offset, origin);
    if (target == position_) return static_cast<int64_t>(position_);
    if (!Reached(filterParameters_.Seek(ToOffset(target), FROM_BEGIN), target)) {
        throw SynthesizerException("Vocoder::Seek() Failed to seek filter parameter generator.");
    }
    if (!Reached(excitation_.Seek(ToOffset(target), FROM_BEGIN), target)) {
        throw SynthesizerException("Vocoder::Seek() Failed to seek excitation generator.");
    }
    if (!Reached(alpha_.Seek(ToOffset(target), FROM_BEGIN), target)) {
        throw SynthesizerException("Vocoder::Seek() Failed to seek alpha generator.");
    }
    if (latency_ != 0) {
        primed_ = false;
        ended_ = false;
    }
    filter_.Reset();
    partialFrame_ = -1;
    position_ = target;
    return static_cast<int64_t>(position_);
}

// Reads up to count frames of filter parameters and as many alphas; when the
// alphas run short the parameters are put back to match them.
uint64_t Vocoder::ReadFilterParameters(uint64_t count) {
    parameterBuffer_.resize(count * dimension_);
    VectorParameterWrapper<double> parameters(parameterBuffer_.data(), dimension_);
    uint64_t frames = filterParameters_.Read(count, parameters);
    if (frames == 0) return 0;
    alphaBuffer_.resize(frames);
    VectorParameterWrapper<double> alphas(alphaBuffer_.data(), 1);
    const uint64_t withAlpha = alpha_.Read(frames, alphas);
    if (withAlpha != frames) {
        // For example, at position 20 with 10 parameter vectors read and 7 alphas, the parameters
        // go back to frame 27 and 7 is returned. position_ itself is not moved here.
        filterParameters_.Seek(ToOffset(position_ + withAlpha), FROM_BEGIN);
        frames = withAlpha;
    }
    return frames;
}

void Vocoder::FilterFrame(const double* parameters, double alpha, uint64_t frameLength, double* samples) {
    filter_.SetAlpha(alpha);
    filter_.StartOfFrame(parameters, frameLength, 0);
    filter_.Apply(frameLength, samples);
    filter_.EndOfFrame();
}

// Runs the first excitation frame through the filter and throws the output
// away. The excitation is not put back: from now on it runs one frame ahead,
// so the filter started with the parameters of frame i receives excitation
// i + 1 and, one frame late, gives out the sound of excitation i.
bool Vocoder::Prime(uint64_t frameLength) {
    if (ReadFilterParameters(1) != 1) return false;
    primeBuffer_.resize(frameLength);
    VectorParameterWrapper<double> frame(primeBuffer_.data(), frameLength);
    if (excitation_.Read(1, frame) == 1) {
        FilterFrame(parameterBuffer_.data(), alphaBuffer_[0], frameLength, primeBuffer_.data());
        // Read loads the same parameters again for frame i, then with excitation i + 1, so both
        // parameter sources return to position_.
        if (!Reached(filterParameters_.Seek(ToOffset(position_), FROM_BEGIN), position_)) {
            throw SynthesizerException("Vocoder::Prime() Failed to seek filter parameter generator.");
        }
        if (!Reached(alpha_.Seek(ToOffset(position_), FROM_BEGIN), position_)) {
            throw SynthesizerException("Vocoder::Prime() Failed to seek alpha generator.");
        }
        return true;
    }
    filterParameters_.Seek(ToOffset(position_), FROM_BEGIN);
    alpha_.Seek(ToOffset(position_), FROM_BEGIN);
    return false;
}

uint64_t Vocoder::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    const uint64_t frameLength = out.GetDimension();
    if (frameLength == 0) throw SynthesizerException("Vocoder::Read() Dimension of parameters is wrong.");
    if (latency_ != 0) {
        if (latency_ != 1) throw SynthesizerException("Vocoder::Read() Unsupported filter latency.");
        if (timing_ == nullptr) throw SynthesizerException("Vocoder::Read() No timing info getter.");
        if (ended_) return 0;
        if (!primed_) {
            if (!Prime(frameLength)) return 0;
            primed_ = true;
        }
    }

    uint64_t frames = ReadFilterParameters(count);
    if (frames == 0) return 0;
    const uint64_t excited = excitation_.Read(frames, out);
    // With latency, excitation frame position_ + excited + 1 is the one that was missing, because
    // the excitation is one frame ahead; filled timing there means the song goes on. The latency
    // test comes first, so timing_ is not touched when it may be null.
    if (excited < frames) {
        // A stopped pass may have given up on its excitation anywhere.
        if (latency_ == 0 || StopSignal::Current().Requested() ||
            timing_->GetTimingInfo(position_ + excited + 1).IsFilled()) {
            // Short inside the song: deliver what there is, keep the sources together.
            alpha_.Seek(ToOffset(position_ + excited), FROM_BEGIN);
            filterParameters_.Seek(ToOffset(position_ + excited), FROM_BEGIN);
            frames = excited;
            if (frames == 0) return 0;
        } else {
            // The end of the timed region: one silent frame pushes the last
            // real frame out of the filter.
            std::fill(out.GetVector(excited), out.GetVector(excited) + frameLength, 0.0);
            if (excited + 1 < frames) {
                filterParameters_.Seek(ToOffset(position_ + excited + 1), FROM_BEGIN);
                alpha_.Seek(ToOffset(position_ + excited + 1), FROM_BEGIN);
            }
            // A 10-frame song read in one go has frame 0 taken by Prime and 9 frames read here, so
            // the silence goes into row 9 and all 10 frames are delivered. ended_ then makes later
            // reads return 0 until a seek elsewhere or a reopening.
            frames = excited + 1;
            ended_ = true;
        }
    }

    for (uint64_t i = 0; i < frames; ++i) {
        FilterFrame(parameterBuffer_.data() + i * dimension_, alphaBuffer_[i], frameLength, out.GetVector(i));
    }
    position_ += frames;
    return frames;
}

// The first call for a frame seeks to it, loads its parameters and starts it in the filter; later
// calls only Apply. Taken in order, frame 5 leaves position_ at 6, so the call for frame 6 passes
// through Seek without a reset and the sound runs on.
uint64_t Vocoder::ReadPartOfFrameWithGivenExcitation(uint64_t frame, uint64_t begin, uint64_t count,
                                                     uint64_t frameLength, double* samples) {
    if (latency_ > 0 || count == 0) return 0;
    if (static_cast<int64_t>(frame) != partialFrame_) {
        if (frame > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return 0;
        if (!Reached(Seek(ToOffset(frame), FROM_BEGIN), frame)) return 0;
        if (ReadFilterParameters(1) != 1) return 0;
        // This frame's own excitation is replaced by the caller's.
        if (!Reached(excitation_.Seek(ToOffset(position_ + 1), FROM_BEGIN), position_ + 1)) {
            throw SynthesizerException("Vocoder::ReadPartOfFrameWithGivenExcitation() Failed to seek excitation.");
        }
        position_ += 1;
        savedParameters_.assign(parameterBuffer_.begin(), parameterBuffer_.begin() + dimension_);
        savedAlpha_.assign(1, alphaBuffer_[0]);
        partialFrame_ = static_cast<int64_t>(frame);
        // No call knows which part is a frame's last, so the previous frame is closed only here,
        // when another one starts.
        filter_.EndOfFrame();
        filter_.SetAlpha(savedAlpha_[0]);
        filter_.StartOfFrame(savedParameters_.data(), frameLength, begin);
    }
    filter_.Apply(count, samples);
    return count;
}

}  // namespace nwsinger2
