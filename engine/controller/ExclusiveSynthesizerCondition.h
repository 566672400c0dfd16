/*
 * Collects the settings of one synthesis request and presents them to the controller through
 * ICondition, which keeps the controller independent of the facade's notifier type. The setters
 * are called before the request is handed to Synthesize; what is left unset keeps its default,
 * with null pointers for absent buffers and notifier.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/controller/ExclusiveSynthesizer.h"
#include "engine/controller/SynthesizerEntity.h"

namespace nwsinger2 {

// The fields of one synthesis request. Nothing pointed to is owned; it must
// outlive the job.
template <typename Notifier, typename Adapter>
class ExclusiveSynthesizer::Condition : public ExclusiveSynthesizer::ICondition {
public:
    // In decibels, not a linear factor; it holds until SetVolume is called.
    static constexpr double kDefaultVolume = 1.0;

    // Negative times throw std::invalid_argument and keep the previous value.
    void SetBeginTime(double seconds) { times_.SetBeginTime(seconds); }
    void SetEndTime(double seconds) { times_.SetEndTime(seconds); }
    // There is no way back: a request that should block again needs a new object.
    void SetNonBlocking() { nonBlocking_ = true; }
    void SetWaveformBuffer(std::vector<double>* buffer) { waveformBuffer_ = buffer; }
    void SetInputSamples(const std::vector<double>* samples) { inputSamples_ = samples; }
    void SetOutputFile(const std::string& path, int32_t format) {
        outputFilePath_ = path;
        outputFileFormat_ = format;
    }
    void SetNotifier(Notifier* notifier) { notifier_ = notifier; }
    void SetVolume(double decibels) { volume_ = decibels; }

    // A reference to the member, so it lasts only as long as this request and shows later changes
    // of the times.
    const SynthesizerEntity::Condition& GetCondition() const override { return times_; }
    bool IsNonBlocking() const override { return nonBlocking_; }
    std::vector<double>* GetWaveformBuffer() const override { return waveformBuffer_; }
    const std::vector<double>* GetInputSamples() const override { return inputSamples_; }
    const std::string& GetOutputFilePath() const override { return outputFilePath_; }
    int32_t GetOutputFileFormat() const override { return outputFileFormat_; }
    ISynthesisNotifier* CreateNotifierAdapter() const override {
        // Each call allocates another adapter over the same notifier, so the caller must delete
        // every one it gets.
        return notifier_ != nullptr ? new Adapter(notifier_) : nullptr;
    }
    double GetVolume() const override { return volume_; }

private:
    SynthesizerEntity::Condition times_;
    bool nonBlocking_ = false;
    std::vector<double>* waveformBuffer_ = nullptr;
    const std::vector<double>* inputSamples_ = nullptr;
    std::string outputFilePath_;
    int32_t outputFileFormat_ = 0;
    Notifier* notifier_ = nullptr;
    double volume_ = kDefaultVolume;
};

}  // namespace nwsinger2
