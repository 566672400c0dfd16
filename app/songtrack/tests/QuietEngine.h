/*
 * Implements the ISingerEngine calls as stubs that keep no state, so a test can derive from it and
 * write out just the calls it is about.
 */
#pragma once

#include <vector>

#include "app/songtrack/ISingerEngine.h"

namespace cantelo {

// An engine stand-in whose every call succeeds and does nothing: a test overrides the
// calls it watches.
class QuietEngine : public ISingerEngine {
public:
    int Initialize(nwsinger2::NWNeuralVoice&) override { return 0; }
    int Finalize() override { return 0; }
    int SetAnalyzedScore(nwsinger2::NWAnalyzedScore&) override { return 0; }
    int SetSamplingFrequency(uint64_t) override { return 0; }
    int Synthesize(const SynthesisRequest&, bool) override { return 0; }
    int Stop() override { return 0; }
    int SetGlobalParameter(GlobalKind, double) override { return 0; }
    // Stays 0.0 whatever SetGlobalParameter was given, since nothing is stored; a test that reads
    // values back has to override both.
    double GetGlobalParameter(GlobalKind) override { return 0.0; }
    int SetVocoderLogF0Shift(double) override { return 0; }
    int SetGlobalInterpolationRatio(const std::vector<double>&) override { return 0; }
    // The output vector is left untouched, here and in GetParameter, so the caller sees whatever
    // it passed in along with the success code.
    int GetGlobalInterpolationRatio(std::vector<double>&) override { return 0; }
    int SetParameter(uint64_t, const std::vector<double>&) override { return 0; }
    int GetParameter(uint64_t, std::vector<double>&, double, double, bool) override { return 0; }
    int UnsetParameter(uint64_t) override { return 0; }
};

}  // namespace cantelo
