#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "app/songtrack/ISingerEngine.h"
#include "engine/api/NWSinger.h"
#include "engine/api/NWSynthCondition.h"

namespace cantelo {

// A song track's engine synthesizer: the engine's own singer.
class NWSingerEngine : public ISingerEngine {
public:
    NWSingerEngine();

    int Initialize(nwsinger2::NWNeuralVoice& voice) override;
    int Finalize() override;
    int SetAnalyzedScore(nwsinger2::NWAnalyzedScore& score) override;
    int MakeLabel(nwsinger2::NWAnalyzedScore& score) override;
    int SetSamplingFrequency(uint64_t hz) override;
    int Synthesize(const SynthesisRequest& request, bool async) override;
    int Stop() override;

    int SetGlobalParameter(GlobalKind kind, double value) override;
    // The value last set since the voice was initialised, 0 before: the engine's
    // singer does not report its global values.
    double GetGlobalParameter(GlobalKind kind) override;
    int SetVocoderLogF0Shift(double shift) override;
    int SetGlobalInterpolationRatio(const std::vector<double>& ratios) override;
    int GetGlobalInterpolationRatio(std::vector<double>& ratios) override;

    int SetParameter(uint64_t kind, const std::vector<double>& values) override;
    int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) override;
    int UnsetParameter(uint64_t kind) override;

    // The stretch of the engine's own timing in which it differs from the list read the
    // time before, as the singer tells it, or, where it cannot, as a comparison of the
    // whole list with that one finds it. Not told while a timing of the user is set.
    bool LastDefaultTimingChange(DefaultTimingChange& change) override;
    // From the list read by the last call above, while no call since changed the engine.
    bool ReadDefaultTiming(size_t first, size_t count, double* out) override;

private:
    // Playback asks for a stretch into its buffer every block: those requests reuse
    // one condition each (waiting or not) instead of making one per block. A call
    // that finds its condition in use by another thread makes its own.
    struct BlockCondition {
        nwsinger2::NWSynthCondition condition;
        std::atomic<bool> inUse{false};
    };
    int SynthesizeBlock(const SynthesisRequest& request, BlockCondition& reused);

    // Any call that may change what the engine sings leaves the timing read for a told
    // change behind.
    void LeaveTimingReadBehind() { timingReadCurrent.store(false); }

    nwsinger2::NWSinger singer;
    // The engine's own timing as last read for a told change, and the number naming it.
    std::vector<double> timingRead;
    std::vector<double> timingReadAfter;
    uint64_t timingReadNumber = 0;
    std::atomic<bool> timingReadCurrent{false};
    bool userTimingSet = false;
    BlockCondition liveBlock;
    BlockCondition waitingBlock;
    std::array<double, 5> globalValues{};
};

}  // namespace cantelo
