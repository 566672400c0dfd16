/*
 * Wraps the fake singer engine so that calls from several threads run one at a time. Each override
 * passes its arguments on through one locking helper and returns the fake's answer unchanged,
 * getters included. The wrapped engine is a public member, and reading it directly goes round the
 * lock, so do that while no other thread is making calls.
 */
#pragma once

#include <memory>
#include <mutex>

#include "app/songtrack/tests/FakeSingerEngine.h"

namespace cantelo {

// The engine's singer serialises its calls; so does this stand-in.
class SerialisedEngine : public ISingerEngine {
    // Holds the mutex until the call has produced its result, and passes on its exact return type.
    // The mutex is not recursive, so code run inside the call must not come back to this object on
    // the same thread.
    template <typename Call>
    decltype(auto) Locked(Call&& call) {
        const std::lock_guard<std::mutex> guard(mutex);
        return call();
    }

public:
    SerialisedEngine() : engine(std::make_unique<FakeSingerEngine>()) {}

    int Initialize(nwsinger2::NWNeuralVoice& voice) override { return Locked([&] { return engine->Initialize(voice); }); }
    int Finalize() override { return Locked([&] { return engine->Finalize(); }); }
    int SetAnalyzedScore(nwsinger2::NWAnalyzedScore& score) override {
        return Locked([&] { return engine->SetAnalyzedScore(score); });
    }
    int SetSamplingFrequency(uint64_t hz) override { return Locked([&] { return engine->SetSamplingFrequency(hz); }); }
    // The lock covers this call alone and is released when it returns, with async set as well.
    int Synthesize(const SynthesisRequest& request, bool async) override {
        return Locked([&] { return engine->Synthesize(request, async); });
    }
    int Stop() override { return Locked([&] { return engine->Stop(); }); }
    int SetGlobalParameter(GlobalKind kind, double value) override {
        return Locked([&] { return engine->SetGlobalParameter(kind, value); });
    }
    double GetGlobalParameter(GlobalKind kind) override {
        return Locked([&] { return engine->GetGlobalParameter(kind); });
    }
    int SetVocoderLogF0Shift(double shift) override { return Locked([&] { return engine->SetVocoderLogF0Shift(shift); }); }
    int SetGlobalInterpolationRatio(const std::vector<double>& ratios) override {
        return Locked([&] { return engine->SetGlobalInterpolationRatio(ratios); });
    }
    int GetGlobalInterpolationRatio(std::vector<double>& ratios) override {
        return Locked([&] { return engine->GetGlobalInterpolationRatio(ratios); });
    }
    int SetParameter(uint64_t kind, const std::vector<double>& values) override {
        return Locked([&] { return engine->SetParameter(kind, values); });
    }
    // The values are written to out under the lock, but the vector belongs to the caller and is
    // not guarded afterwards.
    int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) override {
        return Locked([&] { return engine->GetParameter(kind, out, begin, end, option); });
    }
    int UnsetParameter(uint64_t kind) override { return Locked([&] { return engine->UnsetParameter(kind); }); }

    std::unique_ptr<FakeSingerEngine> engine;

private:
    std::mutex mutex;
};

}  // namespace cantelo
