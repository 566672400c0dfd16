#include "engine/vocoder/ExcitationGenerator.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/CalculateSeekPosition.h"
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

    for (uint64_t i = 0; i < frames; ++i) {
        const double period = GetPeriod(logF0Buffer_[i]);
        excitation_->BeginFrame(period, bands.GetVector(i), bandCount_, frameLength);
        double* samples = out.GetVector(i);
        for (uint64_t s = 0; s < frameLength; ++s) samples[s] = excitation_->GetExcitation();
        excitation_->EndFrame(period);
    }
    position_ += frames;
    return frames;
}

}  // namespace nwsinger2
