#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace nwsinger2 {

class NWAnalyzedScore;
class NWNeuralVoice;
struct NWParameterChange;
class NWSynthCondition;
class SingerOptions;
class SingerSynthesizer;

// The engine's public face for rendering. Every singer has its own worker
// thread for asynchronous synthesis; its operations may come from any
// thread and are serialised, and those that change the synthesizer first
// stop a running asynchronous synthesis and wait for its end. Results are
// the engine's result codes; before a voice is set every operation that
// reaches the synthesizer gives 6.
class NWSinger {
public:
    NWSinger();
    // Stops a running synthesis (its notifier still receives the end) and
    // joins the thread.
    ~NWSinger();
    NWSinger(const NWSinger&) = delete;
    NWSinger& operator=(const NWSinger&) = delete;

    // Builds the synthesizer for the voice with the singer's default options
    // and the caller's choices (none: the defaults). 5 without a voice; the
    // voice must outlive the synthesizer.
    int Initialize(NWNeuralVoice* voice, const SingerOptions* choices);
    int Finalize();
    // Makes the labels of the analysed score for the voice and sets them;
    // 5 for a voice whose label kind has no maker. Errors while making the
    // labels are thrown.
    int SetAnalyzedScore(NWAnalyzedScore& score);
    // Makes the labels of the analysed score for the voice ahead of
    // SetAnalyzedScore, which then only sets them: the making takes no lock,
    // so a render (or a file render) goes on meanwhile. 5 for a voice whose
    // label kind has no maker; errors while making the labels are thrown.
    int MakeLabel(NWAnalyzedScore& score);
    // 5 when the rate is refused.
    int SetSamplingFrequency(uint64_t hz);
    // Synchronous: renders on the calling thread and returns the outcome.
    // Asynchronous: returns 0 at once; the outcome reaches the condition's
    // notifier on the singer's thread.
    int Synthesize(NWSynthCondition& condition, bool async);
    int Stop();

    // 5 when the synthesizer refuses the value. Alpha is limited to [-1, 1].
    int SetGlobalAlpha(double value);
    int SetGlobalHusky(double value);
    int SetGlobalTune(double value);
    int SetGlobalVibratoAmplitude(double value);
    int SetGlobalVibratoFrequency(double value);
    // Back to the voice's own values; errors are thrown.
    void UnsetGlobalAlpha();
    void UnsetGlobalHusky();
    void UnsetGlobalTune();
    void UnsetGlobalVibratoAmplitude();
    void UnsetGlobalVibratoFrequency();
    int SetVocoderLogF0Shift(double value);

    // Emotion ratios, or style ratios when style is set; 1 when refused.
    int SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool style);
    // Takes no lock: keep it apart from SetGlobalInterpolationRatio yourself.
    int GetGlobalInterpolationRatio(std::vector<double>& out, bool style);

    // Time-varying and per-phoneme parameters by public kind; 5 for an
    // unknown kind. The values are passed on in the synthesizer's layout.
    int SetParameter(uint64_t kind, const std::vector<double>& values);
    // Bounds in seconds, -1e10 open; kinds that are not time-varying take
    // only open bounds (else 5). 1 when the synthesizer fails.
    int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool flag);
    // GetParameter over open bounds, told as what changed since the list the
    // last call of this read, for the kind the synthesizer follows so (the
    // phoneme durations): where change comes back known, out holds the
    // values of its span alone. Otherwise (a first read, one after a read
    // that failed, a kind not followed) out holds the whole list. Kinds of
    // time-varying values give 5.
    int GetParameterChange(uint64_t kind, std::vector<double>& out, NWParameterChange& change);
    // 1 when refused.
    int UnsetParameter(uint64_t kind);

private:
    std::unique_ptr<SingerSynthesizer> synthesizer_;
};

}  // namespace nwsinger2
