#pragma once

#include <atomic>

#include "app/processor/tests/AudioThreadCounters.h"
#include "app/songtrack/NWSingerEngine.h"

namespace cantelo {

// The engine's own singer, with what its renders (and the timing queries of playback)
// allocate and wait for on the counted thread kept apart from the rest of the block.
class CountedEngine : public ISingerEngine {
public:
    int Initialize(nwsinger2::NWNeuralVoice& voice) override { return inner.Initialize(voice); }
    int Finalize() override { return inner.Finalize(); }
    int SetAnalyzedScore(nwsinger2::NWAnalyzedScore& score) override { return inner.SetAnalyzedScore(score); }
    int SetSamplingFrequency(uint64_t hz) override { return inner.SetSamplingFrequency(hz); }
    int Synthesize(const SynthesisRequest& request, bool async) override {
        return Counted([&] { return inner.Synthesize(request, async); });
    }
    int Stop() override { return inner.Stop(); }
    int SetGlobalParameter(GlobalKind kind, double value) override { return inner.SetGlobalParameter(kind, value); }
    double GetGlobalParameter(GlobalKind kind) override { return inner.GetGlobalParameter(kind); }
    int SetVocoderLogF0Shift(double shift) override { return inner.SetVocoderLogF0Shift(shift); }
    int SetGlobalInterpolationRatio(const std::vector<double>& ratios) override {
        return inner.SetGlobalInterpolationRatio(ratios);
    }
    int GetGlobalInterpolationRatio(std::vector<double>& ratios) override {
        return inner.GetGlobalInterpolationRatio(ratios);
    }
    int SetParameter(uint64_t kind, const std::vector<double>& values) override {
        return inner.SetParameter(kind, values);
    }
    // The song's timing, which playback asks for after an edit left its length unknown.
    int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) override {
        return Counted([&] { return inner.GetParameter(kind, out, begin, end, option); });
    }
    int UnsetParameter(uint64_t kind) override { return inner.UnsetParameter(kind); }

    std::atomic<long> renderAllocations{0};
    std::atomic<long> renderLockWaits{0};

private:
    template <typename Call>
    int Counted(Call&& call) {
        // Another thread's call would take in what the counted thread does meanwhile.
        if (!AudioThreadCounters::IsCountingOnThisThread()) return call();
        const long allocationsBefore = AudioThreadCounters::Allocations();
        const long waitsBefore = AudioThreadCounters::LockWaits();
        const int result = call();
        renderAllocations += AudioThreadCounters::Allocations() - allocationsBefore;
        renderLockWaits += AudioThreadCounters::LockWaits() - waitsBefore;
        return result;
    }

    NWSingerEngine inner;
};

}  // namespace cantelo
