/*
 * Produces waveform frames on demand from a function of the sample index, with a position that
 * Open, Close, Seek and Read move. The public flags let a test choose how the synthesizer answers
 * and where its seeks land, and the public counters tell how often it was opened or sought.
 * Parameter and label edits report failure, and speed and timing settings are ignored, so the
 * waveform depends only on the constructor's arguments.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/core/CalculateSeekPosition.h"
#include "engine/synthesizer/ISynthesizer.h"
#include "engine/synthesizer/tests/TestLabel.h"

namespace nwsinger2::testing {

// A synthesizer for the output stage: frame f holds samples f·P to (f+1)·P − 1
// of a waveform given as a function of the sample index, for `frames` frames.
// Its label is one entry whose note ends with the last frame. Edits are not
// supported.
class TestSynthesizer : public ISynthesizer {
public:
    // The label's end time is the frame count itself, so it is measured in frames, not seconds.
    TestSynthesizer(uint64_t rate, uint64_t framePeriod, uint64_t frames, std::function<double(uint64_t)> waveform)
        : rate_(rate),
          framePeriod_(framePeriod),
          frames_(frames),
          waveform_(std::move(waveform)),
          label_({{0.0, static_cast<double>(frames)}}) {}

    bool realtimeSpeedControl = false;
    bool givenExcitation = false;
    // Seeks land one frame short of where they were asked to.
    bool seeksFallShort = false;
    // Both counters run for the object's whole life; Open and Close do not reset them.
    int opens = 0;
    int seeks = 0;

    const ILabel* GetLabel() override { return &label_; }
    bool Open() override {
        ++opens;
        position_ = 0;
        return true;
    }
    // Only rewinds. Read does not ask whether the synthesizer is open, so it works before Open and
    // after Close too.
    void Close() override { position_ = 0; }
    int64_t Seek(int32_t offset, int32_t origin) override {
        ++seeks;
        position_ = CalculateSeekPosition(position_, offset, origin);
        // With the flag set, a seek to 5 lands on 4, while a seek to 0 stays at 0 because the
        // position is unsigned. The return value is the place really reached, which lets a caller
        // notice the shortfall.
        if (seeksFallShort && position_ > 0) --position_;
        return static_cast<int64_t>(position_);
    }
    uint64_t GetPosition() override { return position_; }
    uint64_t Read(uint64_t count, IParameters<double>& out) override {
        uint64_t read = 0;
        // Stops at the count or at the last frame, whichever comes first: with 10 frames and the
        // position at 8, a read of 5 gives 2. A position at or past the end gives 0 and leaves the
        // block untouched.
        for (; read < count && position_ < frames_; ++read, ++position_) {
            double* frame = out.GetVector(read);
            // The frame period sets where a frame starts and the block's dimension how many
            // samples it gets, so successive frames join up only when the two are equal.
            for (uint64_t i = 0; i < out.GetDimension(); ++i) frame[i] = waveform_(position_ * framePeriod_ + i);
        }
        return read;
    }

    void ReleaseCache() override {}
    bool UsesGivenExcitation() override { return givenExcitation; }
    // Doubles the caller's excitation in place.
    uint64_t ReadPartOfFrameWithGivenExcitation(uint64_t frame, uint64_t, uint64_t count, double* samples) override {
        // Works on the frame it is given and leaves the read position alone. Past the last frame
        // the samples stay as they were and 0 is returned.
        if (frame >= frames_) return 0;
        for (uint64_t i = 0; i < count; ++i) samples[i] *= 2;
        return count;
    }
    bool SetBlockingRead(bool blocking) override { return blocking; }
    uint64_t GetFramePeriod() override { return framePeriod_; }
    uint64_t GetSamplingFrequency() override { return rate_; }
    void SetSpeedRatio(double) override {}
    double GetSpeedRatio() override { return 1.0; }
    void SetTimingTune(double) override {}
    double GetTimingTune() override { return 0.0; }
    bool SetEmotionInterpolationRatios(const std::vector<double>&) override { return false; }
    bool SetStyleInterpolationRatios(const std::vector<double>&) override { return false; }
    // Both ratio getters return the same vector, which stays empty because the setters store
    // nothing.
    const std::vector<double>& GetEmotionInterpolationRatios() override { return ratios_; }
    const std::vector<double>& GetStyleInterpolationRatios() override { return ratios_; }
    bool SetGlobalParameter(uint32_t, double) override { return false; }
    double GetGlobalParameter(uint32_t) override { return 0.0; }
    bool SetVocoderGlobalParameter(uint32_t, double) override { return false; }
    double GetVocoderGlobalParameter(uint32_t) override { return 0.0; }
    bool GetPhonemeParameter(uint32_t, std::vector<double>&) override { return false; }
    bool SetPhonemeParameter(uint32_t, const std::vector<double>&) override { return false; }
    bool UnsetPhonemeParameter(uint32_t) override { return false; }
    bool GetDurationParameter(uint32_t, std::vector<double>&) override { return false; }
    bool SetDurationParameter(uint32_t, const std::vector<double>&) override { return false; }
    bool UnsetDurationParameter(uint32_t) override { return false; }
    bool GetParameter(uint32_t, std::vector<double>&, double, double, bool) override { return false; }
    bool SetParameter(uint32_t, const std::vector<double>&) override { return false; }
    bool UnsetParameter(uint32_t) override { return false; }
    bool IsRealtimeSpeedControlled() override { return realtimeSpeedControl; }
    bool SetLabel(const ILabelWithTime&, bool*) override { return false; }
    // Becomes true as soon as the last frame has been read, before any read comes back empty.
    bool IsEnd() override { return position_ >= frames_; }
    void UnsetGlobalParameter(uint32_t) override {}

private:
    uint64_t rate_;
    uint64_t framePeriod_;
    uint64_t frames_;
    std::function<double(uint64_t)> waveform_;
    // GetLabel lends out a pointer to this member, so the pointer is good only while the
    // synthesizer lives.
    TestLabel label_;
    std::vector<double> ratios_;
    uint64_t position_ = 0;
};

}  // namespace nwsinger2::testing
