#include "engine/vocoder/ExcitationGenerator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/core/SharedJobs.h"
#include "engine/core/StopSignal.h"
#include "engine/core/SynthesizerException.h"
#include "engine/synthesizer/ParameterMarkers.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/vocoder/MixedExcitation.h"
#include "engine/vocoder/MlsaFilterBasedMixedExcitation.h"
#include "engine/vocoder/SimpleExcitation.h"

namespace nwsinger2 {

namespace {

constexpr double kLowestPitch = 20.0;
constexpr double kHighestPitch = 20000.0;
constexpr double kLogLowestPitch = 2.995732273553991;
constexpr double kLogHighestPitch = 9.903487552536127;
// Spans of a split read are on average at least this many frames long.
constexpr uint64_t kShortestSpanFrames = 8;
// A split read is cut into up to this many spans a thread.
constexpr uint64_t kSpansPerThread = 3;
// A shorter read is excited on the reading thread alone: it is what a reader
// waiting for its first frames after a seek asks for (an edit heard at the
// playhead), and half of it on a worker saves less than waking the worker and
// waiting for its span costs where the threads share the cores.
constexpr uint64_t kShortestSplitRead = 50;

// The first frame of each of up to `spans` spans of `frames` frames, and
// `frames` after them: the spans shrink evenly from one and a half times the
// average length to half of it, and none but the first is shorter than
// `shortest` (fewer spans are cut when they would be).
std::vector<uint64_t> CutIntoSpans(uint64_t frames, uint64_t spans, uint64_t shortest) {
    std::vector<uint64_t> begins;
    for (; spans > 1; --spans) {
        // The end of span p - 1 lies at x (3 - x) / 2 of the frames, x = p / spans.
        begins.assign(spans + 1, frames);
        for (uint64_t p = 0; p < spans; ++p) begins[p] = frames * p * (3 * spans - p) / (2 * spans * spans);
        bool longEnough = true;
        for (uint64_t p = 1; p < spans; ++p) longEnough = longEnough && begins[p + 1] - begins[p] >= shortest;
        if (longEnough) return begins;
    }
    return {0, frames};
}

// The start states of a split read's spans, published in order as they are
// found; a span's job waits for its own.
class SpanStarts {
public:
    // Ends the publishing when it goes out of scope.
    class EndOnExit {
    public:
        explicit EndOnExit(SpanStarts& starts) : starts_(starts) {}
        ~EndOnExit() { starts_.End(); }
        EndOnExit(const EndOnExit&) = delete;
        EndOnExit& operator=(const EndOnExit&) = delete;

    private:
        SpanStarts& starts_;
    };

    // Stores span's start state (through `store`) and wakes its job.
    template <typename Store>
    void Publish(uint64_t span, Store&& store) {
        std::lock_guard<std::mutex> lock(mutex_);
        store();
        known_ = span + 1;
        if (waiting_ != 0) published_.notify_all();
    }

    // False when no state comes for the span.
    bool WaitFor(uint64_t span) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++waiting_;
        published_.wait(lock, [&] { return known_ > span || ended_; });
        --waiting_;
        return known_ > span;
    }

private:
    void End() {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        if (waiting_ != 0) published_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable published_;
    uint64_t known_ = 1;
    uint64_t waiting_ = 0;
    bool ended_ = false;
};

std::unique_ptr<IExcitation> MakeExcitation(int type, bool softDecision, int randomAlgorithm, uint64_t bandCount) {
    switch (type) {
        case 0: return std::make_unique<SimpleExcitation>();
        case 1: return std::make_unique<MixedExcitation>(randomAlgorithm, softDecision);
        case 2: return std::make_unique<FastMixedExcitation>(randomAlgorithm);
        case 3: return std::make_unique<MlsaFilterBasedMixedExcitation>(bandCount);
        default: throw std::logic_error("ExcitationGenerator() Unknown excitation type.");
    }
}

}  // namespace

ExcitationGenerator::ExcitationGenerator(IRandomAccessParameter<double>& logF0,
                                         IRandomAccessParameter<double>& bandAperiodicity, uint64_t samplingFrequency,
                                         int excitationType, bool softDecision, int randomAlgorithm, uint64_t bandCount)
    : excitation_(MakeExcitation(excitationType, softDecision, randomAlgorithm, bandCount)),
      logF0_(logF0),
      bandAperiodicity_(bandAperiodicity),
      samplingFrequency_(samplingFrequency),
      bandCount_(bandCount),
      longestPeriod_(static_cast<double>(samplingFrequency) / kLowestPitch),
      shortestPeriod_(static_cast<double>(samplingFrequency) / kHighestPitch) {}

void ExcitationGenerator::SetWorkers(TaskManager* manager, uint64_t helpers) {
    taskManager_ = manager;
    helpers_ = manager != nullptr ? helpers : 0;
}

void ExcitationGenerator::SetExcitationWeights(double pitchWeight, double noiseWeight, double unvoicedNoiseWeight) {
    excitation_->SetExcitationWeights(pitchWeight, noiseWeight, unvoicedNoiseWeight);
}

void ExcitationGenerator::SetBapThresholds(const std::vector<double>& thresholds) {
    excitation_->SetBapThresholds(thresholds);
}

void ExcitationGenerator::SetBapSigmoidGains(const std::vector<double>& gains) {
    excitation_->SetBapSigmoidGains(gains);
}

void ExcitationGenerator::ResetExcitation() {
    if (excitation_) excitation_->Reset();
}

double ExcitationGenerator::GetPeriod(double logF0) const {
    if (logF0 == NoValue) return 0.0;
    if (logF0 <= kLogLowestPitch) return longestPeriod_;
    if (logF0 >= kLogHighestPitch) return shortestPeriod_;
    return static_cast<double>(samplingFrequency_) / std::exp(logF0);
}

bool ExcitationGenerator::Open() {
    excitation_->Reset();
    position_ = 0;
    return logF0_.Open() && bandAperiodicity_.Open();
}

void ExcitationGenerator::Close() {
    bandAperiodicity_.Close();
    logF0_.Close();
    excitation_->Reset();
    position_ = 0;
}

int64_t ExcitationGenerator::Seek(int32_t offset, int32_t origin) {
    const uint64_t target = CalculateSeekPosition(position_, offset, origin);
    if (target == position_) return static_cast<int64_t>(position_);
    if (static_cast<uint64_t>(logF0_.Seek(offset, origin)) != target) {
        throw SynthesizerException("ExcitationGenerator::Seek() Failed to seek log F0 generator.");
    }
    if (static_cast<uint64_t>(bandAperiodicity_.Seek(offset, origin)) != target) {
        throw SynthesizerException("ExcitationGenerator::Seek() Failed to seek bap generator.");
    }
    position_ = target;
    return static_cast<int64_t>(position_);
}

uint64_t ExcitationGenerator::Read(uint64_t count, IParameters<double>& out) {
    if (count == 0) return 0;
    const uint64_t frameLength = out.GetDimension();
    if (frameLength == 0) throw SynthesizerException("ExcitationGenerator::Read() Dimension of parameters is wrong.");

    bandBuffer_.resize(count * bandCount_);
    VectorParameterWrapper<double> bands(bandBuffer_.data(), bandCount_);
    const uint64_t banded = bandAperiodicity_.Read(count, bands);
    if (banded == 0) return 0;

    logF0Buffer_.resize(banded);
    VectorParameterWrapper<double> logF0(logF0Buffer_.data(), 1);
    const uint64_t frames = logF0_.Read(banded, logF0);
    if (frames != banded) bandAperiodicity_.Seek(static_cast<int32_t>(position_ + frames), FROM_BEGIN);
    if (frames == 0) return 0;

    // The frames' places are taken first: spans of a split read fill theirs at once.
    outFrames_.resize(frames);
    bandFrames_.resize(frames);
    for (uint64_t i = 0; i < frames; ++i) {
        outFrames_[i] = out.GetVector(i);
        bandFrames_[i] = bands.GetVector(i);
    }
    if (helpers_ != 0 && frames >= kShortestSplitRead) {
        if (!ExciteFramesInSpans(frames, frameLength)) {
            // Given up: the sources go back to where this read started.
            logF0_.Seek(static_cast<int32_t>(position_), FROM_BEGIN);
            bandAperiodicity_.Seek(static_cast<int32_t>(position_), FROM_BEGIN);
            return 0;
        }
    } else {
        ExciteFrames(*excitation_, 0, frames, frameLength);
    }
    position_ += frames;
    return frames;
}

bool ExcitationGenerator::ExciteFrames(IExcitation& excitation, uint64_t begin, uint64_t end, uint64_t frameLength,
                                       const StopSignal* stop) {
    for (uint64_t i = begin; i < end; ++i) {
        if (stop != nullptr && stop->Requested()) return false;
        const double period = GetPeriod(logF0Buffer_[i]);
        excitation.BeginFrame(period, bandFrames_[i], bandCount_, frameLength);
        double* samples = outFrames_[i];
        for (uint64_t s = 0; s < frameLength; ++s) samples[s] = excitation.GetExcitation();
        excitation.EndFrame(period);
    }
    return true;
}

bool ExcitationGenerator::ExciteSamples(IExcitation& excitation, uint64_t begin, uint64_t samples, uint64_t frameLength,
                                        const StopSignal* stop) {
    for (uint64_t i = begin; samples != 0; ++i) {
        if (stop != nullptr && stop->Requested()) return false;
        const double period = GetPeriod(logF0Buffer_[i]);
        excitation.BeginFrame(period, bandFrames_[i], bandCount_, frameLength);
        const uint64_t count = std::min(samples, frameLength);
        double* out = outFrames_[i];
        for (uint64_t s = 0; s < count; ++s) out[s] = excitation.GetExcitation();
        samples -= count;
        if (count == frameLength) excitation.EndFrame(period);
    }
    return true;
}

// The frames are cut into spans, each excited from its own copy of the
// state at its first sample: the copies are found in order by stepping over
// the samples (noise, pulses and band values move on; nothing is filtered),
// with the pending output dropped. The calling thread finds them while the
// workers excite the spans whose copies are known. Every span but the first
// then misses, in its first samples, what the samples of the span before put
// ahead (as far as the state that span ended with holds anything pending);
// once both spans are done, those samples are excited again from that state
// by whichever of the two ended last, adding nothing further ahead. Each
// sample thus gets the same additions in the same order as one pass would
// give it, and the samples after them are the span's own, to which the
// span before added nothing. The spans shrink towards the end of the read,
// so that the threads that take the last ones end close together. A read
// that may give up keeps the state it started from, to go back to.
bool ExcitationGenerator::ExciteFramesInSpans(uint64_t frames, uint64_t frameLength) {
    const uint64_t reach = excitation_->GetReach();
    const uint64_t mostRedone = (reach + frameLength - 1) / frameLength;
    // Spans of at least `shortest` frames on average, each but the first
    // long enough to hold the whole reach of the one before.
    const uint64_t shortest = std::max<uint64_t>(kShortestSpanFrames, mostRedone);
    std::vector<uint64_t> begins =
        CutIntoSpans(frames, std::min<uint64_t>(kSpansPerThread * (helpers_ + 1), frames / shortest), mostRedone);
    const uint64_t spans = begins.size() - 1;
    std::unique_ptr<IExcitation> probe = spans > 1 ? excitation_->Clone() : nullptr;
    if (!probe) return ExciteFrames(*excitation_, 0, frames, frameLength);
    const StopSignal signal = StopSignal::Current();
    std::unique_ptr<IExcitation> startState = givesUpWhenStopped_ && signal.CanStop() ? excitation_->Clone() : nullptr;
    const StopSignal* stop = startState ? &signal : nullptr;
    std::atomic<bool> gaveUp{false};
    const auto excite = [&](IExcitation& excitation, uint64_t begin, uint64_t end) {
        if (!ExciteFrames(excitation, begin, end, frameLength, stop)) gaveUp.store(true);
    };
    const auto spanBegin = [&](uint64_t span) { return begins[span]; };
    // The first span goes on from the excitation itself.
    std::vector<std::unique_ptr<IExcitation>> copies(spans);
    const auto state = [&](uint64_t span) { return span == 0 ? excitation_.get() : copies[span].get(); };
    SpanStarts starts;
    const auto findStarts = [&] {
        // However it ends, no span waits for a copy that will not come.
        const SpanStarts::EndOnExit ending(starts);
        for (uint64_t span = 1; span < spans; ++span) {
            if (stop != nullptr && stop->Requested()) gaveUp.store(true);
            if (gaveUp.load()) return;
            for (uint64_t i = spanBegin(span - 1); i < spanBegin(span); ++i) {
                const double period = GetPeriod(logF0Buffer_[i]);
                probe->BeginFrame(period, bandFrames_[i], bandCount_, frameLength);
                for (uint64_t s = 0; s < frameLength; ++s) probe->SkipExcitation();
                probe->EndFrame(period);
            }
            std::unique_ptr<IExcitation> copy = probe->Clone();
            copy->ClearPending();
            starts.Publish(span, [&] { copies[span] = std::move(copy); });
        }
    };
    // Each boundary's first samples again, as far as the span before
    // reaches; the second of its two spans to end does it.
    std::vector<std::atomic<uint8_t>> ended(spans - 1);
    const auto redo = [&](uint64_t boundary) {
        if (gaveUp.load()) return;
        IExcitation& before = *state(boundary);
        const uint64_t pending = before.GetPendingReach();
        before.LimitPending(pending);
        if (!ExciteSamples(before, spanBegin(boundary + 1), pending, frameLength, stop)) gaveUp.store(true);
    };
    RunSharedJobs(
        taskManager_, helpers_, spans,
        [&](uint64_t span) {
            if (span != 0 && !starts.WaitFor(span)) return;
            if (gaveUp.load()) return;
            excite(*state(span), spanBegin(span), spanBegin(span + 1));
            if (span != 0 && ended[span - 1].fetch_add(1, std::memory_order_acq_rel) == 1) redo(span - 1);
            if (span + 1 < spans && ended[span].fetch_add(1, std::memory_order_acq_rel) == 1) redo(span);
        },
        findStarts);
    if (gaveUp.load()) {
        excitation_ = std::move(startState);
        return false;
    }
    excitation_ = std::move(copies.back());
    return true;
}
}  // namespace nwsinger2
