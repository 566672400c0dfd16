#pragma once

#include <cstdint>
#include <vector>

namespace nwsinger2 {
class NWAnalyzedScore;
class NWNeuralVoice;
class NWSynthCondition;
}  // namespace nwsinger2

// The engine synthesizer of one song track as the track uses it: the calls of the
// engine's singer, with its result codes. NWSingerEngine runs the real one; tests
// run tracks on stand-ins.
class ISingerEngine {
public:
    // Global parameters by the track's kinds.
    enum GlobalKind { Tune = 0, VibratoAmplitude = 1, VibratoFrequency = 2, Alpha = 3, Husky = 4 };

    virtual ~ISingerEngine() = default;

    virtual int Initialize(nwsinger2::NWNeuralVoice& voice) = 0;
    virtual int Finalize() = 0;
    virtual int SetAnalyzedScore(nwsinger2::NWAnalyzedScore& score) = 0;
    virtual int SetSamplingFrequency(uint64_t hz) = 0;
    virtual int Synthesize(nwsinger2::NWSynthCondition& condition, bool async) = 0;
    virtual int Stop() = 0;

    virtual int SetGlobalParameter(GlobalKind kind, double value) = 0;
    virtual double GetGlobalParameter(GlobalKind kind) = 0;
    virtual int SetVocoderLogF0Shift(double shift) = 0;
    virtual int SetGlobalInterpolationRatio(const std::vector<double>& ratios) = 0;
    virtual int GetGlobalInterpolationRatio(std::vector<double>& ratios) = 0;

    virtual int SetParameter(uint64_t kind, const std::vector<double>& values) = 0;
    virtual int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) = 0;
    virtual int UnsetParameter(uint64_t kind) = 0;
};
