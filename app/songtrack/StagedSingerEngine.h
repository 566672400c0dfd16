#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "app/songtrack/ISingerEngine.h"

namespace cantelo {

// A song track's engine with room for a second state of the song: an edit goes into the
// state that does not play while the audio thread goes on with the other, and the two
// swap when the edit closes. The state that plays serves every render.
//
// Each setting made (rate, global values, curves, timing) is remembered with its order,
// and each state knows which settings it has taken; a state about to be staged into
// first takes, in their order, those it missed while the other played. The score is not
// remembered: every staged edit sets its own. Calls of the thread that opened the
// staging go to the staged state (a render too: it starts the workers where playback will
// read after the swap), every other thread's to the one that plays.
//
// The second state is made on request (KeepStagedState) and costs a second engine: twice
// the engine's memory and threads for the track. Until then the track runs on one.
class StagedSingerEngine : public ISingerEngine {
public:
    using EngineFactory = std::function<std::unique_ptr<ISingerEngine>()>;

    explicit StagedSingerEngine(EngineFactory makeEngine);
    ~StagedSingerEngine() override;

    int Initialize(nwsinger2::NWNeuralVoice& voice) override;
    int Finalize() override;
    int SetAnalyzedScore(nwsinger2::NWAnalyzedScore& score) override;
    int MakeLabel(nwsinger2::NWAnalyzedScore& score) override;
    int SetSamplingFrequency(uint64_t hz) override;
    int Synthesize(const SynthesisRequest& request, bool async) override;
    int Stop() override;

    int SetGlobalParameter(GlobalKind kind, double value) override;
    double GetGlobalParameter(GlobalKind kind) override;
    int SetVocoderLogF0Shift(double shift) override;
    int SetGlobalInterpolationRatio(const std::vector<double>& ratios) override;
    int GetGlobalInterpolationRatio(std::vector<double>& ratios) override;

    int SetParameter(uint64_t kind, const std::vector<double>& values) override;
    int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) override;
    int UnsetParameter(uint64_t kind) override;
    bool LastDefaultTimingChange(DefaultTimingChange& change) override;
    bool ReadDefaultTiming(size_t first, size_t count, double* out) override;

    void KeepStagedState(bool keep) override;
    bool OpenStagedState() override;
    void CommitStagedState() override;
    void DropStagedState() override;
    bool IsStagedForCaller() const override;

    // The engine of the state that plays now, and of the other (null while there is none).
    ISingerEngine& GetPlaying() { return *engines[static_cast<size_t>(playing.load())]; }
    ISingerEngine* GetOther() { return engines[static_cast<size_t>(1 - playing.load())].get(); }

private:
    using Change = std::function<int(ISingerEngine&)>;
    struct Setting {
        uint64_t order = 0;
        Change apply;
    };

    int CallerIndex() const;
    ISingerEngine& ForCaller() { return *engines[static_cast<size_t>(CallerIndex())]; }
    // Makes the change in the caller's state and remembers it for the other.
    int Set(uint64_t key, Change change);
    // Brings the state up to every setting it has not taken, in their order.
    void CatchUp(int index);
    void CatchUpLocked(int index);
    void ForgetSettings();

    const EngineFactory makeEngine;
    std::array<std::unique_ptr<ISingerEngine>, 2> engines;
    std::atomic<int> playing{0};
    std::atomic<std::thread::id> stagingThread{};
    int staged = -1;
    nwsinger2::NWNeuralVoice* voice = nullptr;
    // The audio thread sets the curves at the transport's start, so the settings are
    // guarded; the audio thread never finds them held in steady playback.
    mutable std::mutex settingsLock;
    std::map<uint64_t, Setting> settings;
    std::array<std::map<uint64_t, uint64_t>, 2> taken;
    uint64_t nextOrder = 0;
};

}  // namespace cantelo
