#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/AnalyzedLabel.h"
#include "engine/synthesizer/DurationListChange.h"
#include "engine/synthesizer/IRandomAccessParameter.h"

namespace nwsinger2 {

class ILabelWithTime;

// A synthesizer built for one voice and one set of options: it holds the
// label being sung and the user's edits, and delivers its waveform frame by
// frame (the frame period in samples at its own sampling frequency). Every
// call comes from one thread at a time.
//
// Parameter types: 1 emotion interpolation ratios, 2 phoneme durations,
// 3 alpha, 4 C0, 5 log F0, 6 and 7 the two vibrato values, 8 log F0 with
// vibrato, 9 mel-cepstrum, 10 and 11 the original log F0 and vibrato with
// voicing, 12 band aperiodicity, 13 huskiness, 14 pitch tune, 15 to 21 the
// original values of 3 to 7, 13 and 14.
class ISynthesizer : public IRandomAccessParameter<double> {
public:
    virtual void ReleaseCache() = 0;
    virtual bool UsesGivenExcitation() = 0;
    // Filters count caller excitation samples into output samples in place,
    // from offset samples into the frame; returns how many were written.
    virtual uint64_t ReadPartOfFrameWithGivenExcitation(uint64_t frame, uint64_t offset, uint64_t count,
                                                        double* samples) = 0;
    // False lets the reads return only what the workers have already produced.
    virtual bool SetBlockingRead(bool blocking) = 0;
    virtual uint64_t GetFramePeriod() = 0;
    virtual uint64_t GetSamplingFrequency() = 0;
    virtual void SetSpeedRatio(double ratio) = 0;
    virtual double GetSpeedRatio() = 0;
    virtual void SetTimingTune(double tune) = 0;
    virtual double GetTimingTune() = 0;
    virtual bool SetEmotionInterpolationRatios(const std::vector<double>& ratios) = 0;
    virtual bool SetStyleInterpolationRatios(const std::vector<double>& ratios) = 0;
    virtual const std::vector<double>& GetEmotionInterpolationRatios() = 0;
    virtual const std::vector<double>& GetStyleInterpolationRatios() = 0;
    virtual bool SetGlobalParameter(uint32_t type, double value) = 0;
    virtual double GetGlobalParameter(uint32_t type) = 0;
    virtual bool SetVocoderGlobalParameter(uint32_t type, double value) = 0;
    virtual double GetVocoderGlobalParameter(uint32_t type) = 0;
    // Per-phoneme values.
    virtual bool GetPhonemeParameter(uint32_t type, std::vector<double>& out) = 0;
    virtual bool SetPhonemeParameter(uint32_t type, const std::vector<double>& values) = 0;
    virtual bool UnsetPhonemeParameter(uint32_t type) = 0;
    // Durations and per-state values.
    virtual bool GetDurationParameter(uint32_t type, std::vector<double>& out) = 0;
    // GetDurationParameter told as what changed since the list the last call of
    // this read: where change is known, out holds the values of its stretch
    // alone. A synthesizer that does not follow a type hands it out whole.
    virtual bool GetDurationParameterChange(uint32_t type, DurationListChange& change, std::vector<double>& out) {
        change = {};
        return GetDurationParameter(type, out);
    }
    virtual bool SetDurationParameter(uint32_t type, const std::vector<double>& values) = 0;
    virtual bool UnsetDurationParameter(uint32_t type) = 0;
    // Time-varying values over [begin, end) seconds; -1e10 is an open bound.
    virtual bool GetParameter(uint32_t type, std::vector<double>& out, double begin, double end, bool wait) = 0;
    virtual bool SetParameter(uint32_t type, const std::vector<double>& values) = 0;
    virtual bool UnsetParameter(uint32_t type) = 0;
    virtual bool IsRealtimeSpeedControlled() = 0;
    // Keeps its own copy; changed (when given) tells whether it differs from
    // the label held before.
    virtual bool SetLabel(const ILabelWithTime& label, bool* changed) = 0;
    // SetLabel for a label the caller no longer needs: its contexts may be
    // taken instead of copied, and it is left in no particular state.
    virtual bool TakeLabel(AnalyzedLabel&& label, bool* changed) { return SetLabel(label, changed); }
    virtual bool IsEnd() = 0;
    // Returns a global parameter to the voice's own value.
    virtual void UnsetGlobalParameter(uint32_t type) = 0;
};

}  // namespace nwsinger2
