#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/StatusCode.h"

namespace nwsinger2 {

class AnalyzedLabel;
class Configuration;
struct DurationListChange;
class ILabelWithTime;
class ISynthesizer;
class ISynthesizerCreator;
class SampleFrameConverter;
class SynthesizerResampler;

// The one way to a singer's synthesizer: it owns the synthesizer and the two
// output stages behind it (frames to samples, then the output rate), checks
// that they exist before every call, and runs the sample loop of a request.
class SynthesizerEntity {
public:
    // The time part of a request; times in seconds, -1 while not set.
    class Condition {
    public:
        virtual ~Condition() = default;
        // A negative time throws std::invalid_argument.
        void SetBeginTime(double seconds);
        void SetEndTime(double seconds);
        void SetWaitForParameters(bool wait) { waitForParameters_ = wait; }
        // Samples at the output rate handed to a synthesizer that uses a
        // given excitation; not owned.
        void SetInputSamples(const std::vector<double>* samples) { inputSamples_ = samples; }

        double GetBeginTime() const { return beginTime_; }
        double GetEndTime() const { return endTime_; }
        bool GetWaitForParameters() const { return waitForParameters_; }
        const std::vector<double>* GetInputSamples() const { return inputSamples_; }

    private:
        bool waitForParameters_ = true;
        double beginTime_ = -1.0;
        double endTime_ = -1.0;
        const std::vector<double>* inputSamples_ = nullptr;
    };

    class INotifier {
    public:
        virtual ~INotifier() = default;
        // Takes one block; returns the length of the next block, 0 to stop.
        virtual uint64_t Write(const std::vector<double>& samples) = 0;
    };

    SynthesizerEntity();
    virtual ~SynthesizerEntity();
    SynthesizerEntity(const SynthesizerEntity&) = delete;
    SynthesizerEntity& operator=(const SynthesizerEntity&) = delete;

    // Releases what was there, asks the creator for a synthesizer (status 1
    // when there is none) and starts the output at the voice's own rate.
    StatusCode Initialize(ISynthesizerCreator& creator, const Configuration& options);
    void Finalize();

    // Seeks to the begin time and hands block after block up to the end time
    // to the notifier. False when the begin cannot be reached or the notifier
    // asked to stop; true when the range or the source is exhausted.
    bool Synthesize(const Condition& condition, INotifier& notifier);
    // About how many samples Synthesize will deliver: the range up to the
    // end of the label set last, with a second to spare for what the
    // synthesizer sings past it.
    uint64_t ExpectedSamples(const Condition& condition) const;

    // The output rate; std::logic_error "Resampler is not initialized."
    // before Initialize.
    uint64_t GetSamplingFrequency() const;
    // False while the synthesizer controls its speed in real time, and for
    // rates the output stage refuses.
    bool SetSamplingFrequency(uint64_t hz);
    // A label that differs from the one held re-opens the output.
    bool SetLabel(const ILabelWithTime& label);
    // SetLabel for a label the caller no longer needs; its contexts are taken.
    bool TakeLabel(AnalyzedLabel&& label);

    // Each throws std::logic_error "Synthesizer is not initialized." before
    // Initialize, else answers as the synthesizer does.
    bool SetGlobalParameter(uint32_t id, double value);
    void UnsetGlobalParameter(uint32_t id);
    bool SetVocoderParameter(uint32_t id, double value);
    // Emotion ratios, or style ratios when style is set.
    const std::vector<double>& GetGlobalInterpolationRatio(bool style);
    bool SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool style);
    bool GetParameterCategory1(uint32_t id, std::vector<double>& out);
    bool SetParameterCategory1(uint32_t id, const std::vector<double>& values);
    bool UnsetParameterCategory1(uint32_t id);
    bool GetParameterCategory2(uint32_t id, std::vector<double>& out);
    // See ISynthesizer::GetDurationParameterChange.
    bool GetParameterCategory2Change(uint32_t id, DurationListChange& change, std::vector<double>& out);
    bool SetParameterCategory2(uint32_t id, const std::vector<double>& values);
    bool UnsetParameterCategory2(uint32_t id);
    bool GetParameterCategory3(uint32_t id, std::vector<double>& out, double begin, double end, bool flag);
    bool SetParameterCategory3(uint32_t id, const std::vector<double>& values);
    bool UnsetParameterCategory3(uint32_t id);

private:
    ISynthesizer& Synthesizer() const;
    void Release();
    // The end time of the label's last entry that has one, in seconds.
    static double LastEndTime(const ILabelWithTime& label);
    // Keeps the end of the label just set; a changed label re-opens the output.
    bool HoldLabelEnd(double end, bool changed);

    std::unique_ptr<ISynthesizer> synthesizer_;
    std::unique_ptr<SampleFrameConverter> converter_;
    std::unique_ptr<SynthesizerResampler> resampler_;
    std::vector<double> block_;
    double labelEnd_ = 0.0;
};

}  // namespace nwsinger2
