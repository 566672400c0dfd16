#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/songedits/TimingListChange.h"

namespace nwsinger2 {
class INWNotifier;
class NWAnalyzedScore;
class NWNeuralVoice;
}  // namespace nwsinger2

namespace cantelo {

// One render: a stretch of the song into a buffer (playback) or the whole song into a
// WAV file with a notifier (file renders).
struct SynthesisRequest {
    double beginSeconds = 0.0;
    // Negative: to the end of the song.
    double endSeconds = -1.0;
    std::vector<double>* buffer = nullptr;
    // Playback: a block may come back short rather than wait for the engine.
    bool nonBlocking = false;
    // Empty: no file. Format 0 is 16-bit PCM.
    std::string outputFile;
    int outputFormat = 0;
    nwsinger2::INWNotifier* notifier = nullptr;
};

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
    // Makes the score's labels before SetAnalyzedScore, without keeping a render
    // waiting; an engine that makes them only when they are set takes it as done.
    virtual int MakeLabel(nwsinger2::NWAnalyzedScore&) { return 0; }
    virtual int SetSamplingFrequency(uint64_t hz) = 0;
    // Synchronous renders deliver on the caller's thread; asynchronous ones are queued
    // and deliver on the engine's own thread.
    virtual int Synthesize(const SynthesisRequest& request, bool async) = 0;
    virtual int Stop() = 0;

    virtual int SetGlobalParameter(GlobalKind kind, double value) = 0;
    virtual double GetGlobalParameter(GlobalKind kind) = 0;
    virtual int SetVocoderLogF0Shift(double shift) = 0;
    virtual int SetGlobalInterpolationRatio(const std::vector<double>& ratios) = 0;
    virtual int GetGlobalInterpolationRatio(std::vector<double>& ratios) = 0;

    virtual int SetParameter(uint64_t kind, const std::vector<double>& values) = 0;
    virtual int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool option) = 0;
    virtual int UnsetParameter(uint64_t kind) = 0;
    // A curve of which the engine may hold all but a stretch already. `values` is the whole
    // curve; where the engine holds the values it took under the mark `held` (still set, or
    // removed by an unset of the kind with no set of it since), only [first, first + count)
    // of them can differ from `values`, and it takes that stretch alone. Otherwise it takes
    // `values` whole. Either way it holds what SetParameter(kind, values) leaves, under
    // `mark` from then on. An engine that keeps no marks always takes the whole curve.
    virtual int SetParameterSpan(uint64_t kind, const std::vector<double>& values, size_t /*first*/, size_t /*count*/,
                                 uint64_t /*held*/, uint64_t /*mark*/) {
        return SetParameter(kind, values);
    }

    // What the last analysis set changed of the engine's own timing (the timing read with
    // no user timing set), with the timing after analysis `since` as the earlier list and
    // after analysis `now` as the later one. Analyses are numbered across every engine of
    // the process, so that a number names one state of one engine. An engine that does not
    // follow its timing so answers false, and the caller reads the timing whole; `now` is
    // still given where the engine numbers its analyses (0 where not). Any other change of
    // its own timing takes a number too.
    using DefaultTimingChange = TimingListChange;
    virtual bool LastDefaultTimingChange(DefaultTimingChange&) { return false; }
    // Values [first, first + count) of the engine's own timing into out; false where the
    // engine reads it only whole.
    virtual bool ReadDefaultTiming(size_t, size_t, double*) { return false; }

    // An engine may keep a second state of the song, so that an edit is made into it
    // while playback goes on from the first and only their swap keeps the audio thread
    // out. Engines that keep one state refuse to open it.
    virtual void KeepStagedState(bool) {}
    // From here to the commit or the drop, the calls of the opening thread go to the
    // staged state and every other thread's to the state that plays. False when there is
    // no second state to stage into.
    virtual bool OpenStagedState() { return false; }
    // The staged state plays from now on: called with the audio thread kept out.
    virtual void CommitStagedState() {}
    // The state that plays goes on playing; what was staged is left behind.
    virtual void DropStagedState() {}
    virtual bool IsStagedForCaller() const { return false; }
};

}  // namespace cantelo
