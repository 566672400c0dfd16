/*
 * Translates a caller's request into a time range and a set of receivers, then passes a job's
 * samples on to them. FromCondition fills both parts before the job runs; NotifierManager then
 * takes Begin, Expect, the Write calls and End, and scales each block by the gain before handing
 * it on. The saving notifier is owned, while the sample vector and the external notifier belong to
 * others and have to outlive the job.
 */
#include "engine/controller/SynthesisCondition.h"

#include <algorithm>
#include <cmath>

#include "engine/controller/SavingNotifiers.h"

namespace nwsinger2 {

namespace {

constexpr int32_t kFormatPcm16 = 0;
constexpr int32_t kFormatPcm24 = 1;
constexpr int32_t kFormatFloat32 = 2;
constexpr double kLowestVolume = -1000.0;
constexpr double kHighestVolume = 100.0;
constexpr double kDecibelsPerAmplitudeDecade = 20.0;

std::unique_ptr<ISynthesisNotifier> MakeSavingNotifier(const std::string& path, int32_t format) {
    switch (format) {
        case kFormatPcm16: return std::make_unique<SavingNotifier>(path);
        case kFormatPcm24: return std::make_unique<SavingNotifier24>(path);
        case kFormatFloat32: return std::make_unique<SavingNotifier32>(path);
        // An unknown format is no error yet: the failure comes at Begin, where the job can report
        // it as its status.
        default: return std::make_unique<InvalidSavingNotifier>();
    }
}

}  // namespace

void SynthesisCondition::NotifierManager::SetSavingNotifier(const std::string& path, int32_t format) {
    // The old notifier and its file go before the new one is made.
    savingNotifier_.reset();
    savingNotifier_ = MakeSavingNotifier(path, format);
}

void SynthesisCondition::NotifierManager::SetWaveformBuffer(std::vector<double>* buffer) {
    waveformBufferNotifier_.SetBuffer(buffer);
}

void SynthesisCondition::NotifierManager::SetVolume(double decibels) {
    const double limited = std::min(std::max(decibels, kLowestVolume), kHighestVolume);
    // Computes 10^(decibels / 20): 20 dB gives about 10, -20 dB about 0.1. At 0 dB the result is
    // exactly 1.0, which lets Write skip the scaling.
    gain_ = std::exp(limited * std::log(10.0) / kDecibelsPerAmplitudeDecade);
}

void SynthesisCondition::NotifierManager::Begin(uint64_t frequency) {
    // The external notifier comes first, so if it throws, no file has been opened yet.
    if (externalNotifier_ != nullptr) externalNotifier_->Begin(frequency);
    if (savingNotifier_) savingNotifier_->Begin(frequency);
    if (waveformBufferNotifier_.HasBuffer()) waveformBufferNotifier_.Begin(frequency);
}

void SynthesisCondition::NotifierManager::End(const StatusCode& status) {
    // The external notifier comes last, so that the file and the vector are finished when it hears
    // of the end.
    if (savingNotifier_) savingNotifier_->End(status);
    if (waveformBufferNotifier_.HasBuffer()) waveformBufferNotifier_.End(status);
    if (externalNotifier_ != nullptr) externalNotifier_->End(status);
}

void SynthesisCondition::NotifierManager::Stopped() {
    if (savingNotifier_) savingNotifier_->Stopped();
    if (waveformBufferNotifier_.HasBuffer()) waveformBufferNotifier_.Stopped();
    if (externalNotifier_ != nullptr) externalNotifier_->Stopped();
}

uint64_t SynthesisCondition::NotifierManager::Write(const std::vector<double>& samples) {
    // With the caller's vector the only receiver, the scaled samples go straight
    // into it: a playback block needs no copy of its own.
    if (gain_ != 1.0 && !savingNotifier_ && externalNotifier_ == nullptr && waveformBufferNotifier_.HasBuffer()) {
        waveformBufferNotifier_.WriteScaled(samples, gain_);
        return samples.size();
    }
    // Points at the caller's block unless a gain applies, so that unscaled samples are not copied
    // here.
    const std::vector<double>* delivered = &samples;
    if (gain_ != 1.0) {
        scaledSamples_.resize(samples.size());
        std::transform(samples.begin(), samples.end(), scaledSamples_.begin(),
                       [this](double sample) { return sample * gain_; });
        delivered = &scaledSamples_;
    }
    if (savingNotifier_) savingNotifier_->Write(*delivered);
    if (waveformBufferNotifier_.HasBuffer()) waveformBufferNotifier_.Write(*delivered);
    // Only the external notifier can change the next block's length or stop the job; the answers
    // of the other two are ignored.
    const uint64_t wanted = externalNotifier_ != nullptr ? externalNotifier_->Write(*delivered) : samples.size();
    // Empties the vector but keeps its memory for the next block.
    scaledSamples_.clear();
    return wanted;
}

void SynthesisCondition::NotifierManager::Expect(uint64_t samples) {
    if (waveformBufferNotifier_.HasBuffer()) waveformBufferNotifier_.Expect(samples);
}

std::unique_ptr<ISynthesisNotifier> SynthesisCondition::FromCondition(const ExclusiveSynthesizer::ICondition& request) {
    condition_.SetWaitForParameters(!request.IsNonBlocking());
    const SynthesizerEntity::Condition& times = request.GetCondition();
    // A negative time means not given; the setter would throw on it.
    if (times.GetBeginTime() >= 0.0) condition_.SetBeginTime(times.GetBeginTime());
    if (times.GetEndTime() >= 0.0) condition_.SetEndTime(times.GetEndTime());
    if (std::vector<double>* buffer = request.GetWaveformBuffer())
        notifierManager_.SetWaveformBuffer(buffer);
    else
        notifierManager_.ClearWaveformBuffer();
    condition_.SetInputSamples(request.GetInputSamples());
    if (!request.GetOutputFilePath().empty())
        notifierManager_.SetSavingNotifier(request.GetOutputFilePath(), request.GetOutputFileFormat());
    else
        notifierManager_.ClearSavingNotifier();
    notifierManager_.SetVolume(request.GetVolume());
    std::unique_ptr<ISynthesisNotifier> adapter(request.CreateNotifierAdapter());
    if (adapter)
        notifierManager_.SetNotifier(adapter.get());
    else
        notifierManager_.ClearNotifier();
    // The manager keeps only a plain pointer to the adapter, so the caller has to hold the result
    // until the job has ended.
    return adapter;
}

}  // namespace nwsinger2
