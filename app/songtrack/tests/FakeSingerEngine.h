#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/common/ReplaceBetween.h"
#include "app/common/ScoreIds.h"
#include "app/document/PhonemeReadingChange.h"
#include "app/document/Score.h"
#include "app/songtrack/ISingerEngine.h"
#include "app/songtrack/KeptPhonemeReading.h"
#include "app/songtrack/tests/StandInPhonemeTiming.h"
#include "engine/api/INWNotifier.h"
#include "engine/api/NWAnalyzedScore.h"

namespace cantelo {

// A stand-in for the engine's singer while the engine cannot sing: it takes the
// analysed phonemes and gives each a default timing, keeps what it is told and reports
// it back. It sings a sample pattern that depends only on the sample's time, up to the
// end of the timing, synchronously or into a WAV file on a thread of its own. With a score, each note's phonemes share
// the note's time evenly and silences fill the gaps; without one every phoneme lasts 0.1 s. A test may set the analysed
// curves and the timing it reports.
class FakeSingerEngine : public ISingerEngine {
public:
    static constexpr double kVoiceGlobals[5] = {0.0, 1.0, 1.0, 0.0, 0.0};
    static constexpr double kTrailingSilence = StandInPhonemeTiming::kTrailingSilence;

    struct State {
        bool initialized = false;
        std::vector<std::string> phonemes;
        std::vector<double> userTiming;
        std::map<uint64_t, std::vector<double>> curves;
        double globals[5] = {};
        double shift = 0.0;
        std::vector<double> ratios;
        uint64_t rate = 0;

        bool operator==(const State& other) const {
            return initialized == other.initialized && phonemes == other.phonemes && userTiming == other.userTiming &&
                   curves == other.curves && std::equal(globals, globals + 5, other.globals) && shift == other.shift &&
                   ratios == other.ratios && rate == other.rate;
        }
    };

    int Initialize(nwsinger2::NWNeuralVoice&) override {
        if (initializeCode != 0) return initializeCode;
        state = State();
        analysedReading.Forget();
        ownTiming.clear();
        analysedTiming = &ownTiming;
        timingOfSpans.Forget();
        lastTimingChange = {};
        timingAnalysis = NextAnalysis();
        ForgetCurveMarks();
        state.initialized = true;
        std::copy(kVoiceGlobals, kVoiceGlobals + 5, state.globals);
        state.ratios = voiceRatios;
        return 0;
    }
    ~FakeSingerEngine() override { Join(); }

    // Told of every change to the engine's state, before it is made.
    std::function<void(const char*)> onChange;
    // How often each kind was set.
    std::map<uint64_t, int> parameterSets;
    void Changed(const char* what) {
        if (onChange) onChange(what);
    }

    int Finalize() override {
        Join();
        state.initialized = false;
        state.phonemes.clear();
        analysedReading.Forget();
        state.userTiming.clear();
        state.curves.clear();
        ForgetCurveMarks();
        timingOfSpans.Forget();
        return 0;
    }
    // Whether the timing of the analysed phonemes is worked out from the last where the
    // analysis is the same (as the engine keeps its own), or always whole.
    void KeepTimingOfSpans(bool keep) {
        timingOfSpans.keeps = keep;
        timingOfSpans.Forget();
    }
    // Told when the labels of an analysis are made ahead of their setting.
    std::function<void()> onMakeLabel;
    int MakeLabel(nwsinger2::NWAnalyzedScore&) override {
        if (onMakeLabel) onMakeLabel();
        return 0;
    }
    int SetAnalyzedScore(nwsinger2::NWAnalyzedScore& analysed) override {
        Changed("SetAnalyzedScore");
        if (!state.initialized) return 6;
        // Read as the track reads it: only the span changed since the last analysis
        // set, where the analysis tells it.
        const size_t heldBefore = analysedReading.phonemes.size();
        const PhonemeReadingChange change = analysedReading.Read(analysed);
        const std::vector<std::string>& read = analysedReading.phonemes;
        const bool inPlace = change.known && state.phonemes.size() == heldBefore;
        if (inPlace) {
            const auto from = read.begin() + static_cast<std::ptrdiff_t>(change.first);
            WriteBetween(state.phonemes, change.first, change.first + change.before, from,
                         from + static_cast<std::ptrdiff_t>(change.after));
        } else {
            state.phonemes = read;
        }
        state.userTiming.clear();
        // The timing made is read where the maker keeps it, as the engine keeps its own.
        const bool wasMade = analysedTiming != &ownTiming;
        analysedTiming = &timingOfSpans.Make(state.phonemes, analysedReading.inNote, score,
                                             inPlace ? change : PhonemeReadingChange{});
        const uint64_t since = std::exchange(timingAnalysis, NextAnalysis());
        const StandInPhonemeTiming::Splice& splice = timingOfSpans.LastSplice();
        lastTimingChange = {};
        if (!reportedTiming.empty() && reportedTiming.size() == analysedTiming->size()) {
            ownTiming = reportedTiming;
            analysedTiming = &ownTiming;
        } else if (wasMade && splice.known) {
            lastTimingChange = {since, timingAnalysis, splice.first, splice.before, splice.after};
        }
        return 0;
    }
    int SetSamplingFrequency(uint64_t hz) override {
        if (!state.initialized) return 6;
        state.rate = hz;
        return 0;
    }
    // The sample at index i of a song at the given rate, on the 16-bit full scale:
    // exactly representable in a 16-bit file.
    static double SampleAt(int64_t i) { return static_cast<double>((i * 37) % 2001 - 1000); }

    int Synthesize(const SynthesisRequest& request, bool async) override {
        if (!state.initialized || state.rate == 0) return 6;
        // Read in place: a playback block through the stand-in allocates nothing.
        const std::vector<double>& timing = state.userTiming.empty() ? *analysedTiming : state.userTiming;
        const int64_t songSamples =
            timing.empty() ? 0 : static_cast<int64_t>(static_cast<double>(state.rate) * timing.back());
        const int64_t begin = static_cast<int64_t>(std::llround(request.beginSeconds * state.rate));
        int64_t end = request.endSeconds < 0.0 ? songSamples
                                               : static_cast<int64_t>(std::llround(request.endSeconds * state.rate));
        furthestRequestedEnd = std::max(furthestRequestedEnd, end);
        end = std::min(end, songSamples);
        ++renders;
        if (!async) {
            if (request.buffer == nullptr) return 5;
            request.buffer->clear();
            for (int64_t i = begin; i < end; ++i) request.buffer->push_back(SampleAt(i));
            return 0;
        }
        Join();
        stopRequested = false;
        worker = std::thread([this, request, begin, end, rate = state.rate] { RenderFile(request, begin, end, rate); });
        return 0;
    }
    int Stop() override {
        stopRequested = true;
        Join();
        return 0;
    }
    void Join() {
        if (worker.joinable()) worker.join();
    }

    int SetGlobalParameter(GlobalKind kind, double value) override {
        Changed("SetGlobalParameter");
        if (!state.initialized) return 6;
        state.globals[kind] = value;
        ++globalSets;
        return 0;
    }
    double GetGlobalParameter(GlobalKind kind) override { return state.globals[kind]; }
    int SetVocoderLogF0Shift(double value) override {
        Changed("SetVocoderLogF0Shift");
        state.shift = value;
        return 0;
    }
    int SetGlobalInterpolationRatio(const std::vector<double>& ratios) override {
        Changed("SetGlobalInterpolationRatio");
        if (ratios.size() != voiceRatios.size()) return 1;
        state.ratios = ratios;
        return 0;
    }
    int GetGlobalInterpolationRatio(std::vector<double>& ratios) override {
        ratios = state.ratios;
        return 0;
    }

    int SetParameter(uint64_t kind, const std::vector<double>& values) override {
        Changed("SetParameter");
        ++parameterSets[kind];
        if (!state.initialized) return 6;
        if (kind == 1) {
            if (values.size() != analysedTiming->size()) return 5;
            // User values equal to the defaults are no user values.
            if (values == *analysedTiming)
                state.userTiming.clear();
            else
                state.userTiming = values;
            return 0;
        }
        if (!IsCurve(kind)) return 5;
        curveMarks.erase(kind);
        unsetCurves.erase(kind);
        if (std::all_of(values.begin(), values.end(), [](double v) { return v == -2e10; }))
            state.curves.erase(kind);
        else
            state.curves[kind] = values;
        return 0;
    }
    int GetParameter(uint64_t kind, std::vector<double>& out, double begin, double end, bool) override {
        out.clear();
        if (!state.initialized) return 6;
        if (kind == 1) {
            out = state.userTiming.empty() ? *analysedTiming : state.userTiming;
            return 0;
        }
        const uint64_t curveKind = kind == 8301                   ? 6
                                   : kind == 8306                 ? 12
                                   : kind >= 8302 && kind <= 8305 ? kind - 8302 + 7
                                                                  : kind;
        const auto analysed = analysedCurves.find(curveKind);
        if (analysed != analysedCurves.end()) {
            out = FramesBetween(analysed->second, begin, end);
            return 0;
        }
        if (kind >= 8301 && kind <= 8306) {
            const auto found = state.curves.find(curveKind);
            if (found != state.curves.end()) out = found->second;
            return 0;
        }
        return 5;
    }
    int UnsetParameter(uint64_t kind) override {
        Changed("UnsetParameter");
        if (!state.initialized) return 6;
        if (kind == 1) {
            state.userTiming.clear();
            return 0;
        }
        if (!IsCurve(kind)) return 5;
        unsetCurves.erase(kind);
        const auto held = state.curves.find(kind);
        const auto marked = curveMarks.find(kind);
        if (held != state.curves.end() && marked != curveMarks.end())
            unsetCurves[kind] = {marked->second, std::move(held->second)};
        if (marked != curveMarks.end()) curveMarks.erase(marked);
        state.curves.erase(kind);
        return 0;
    }
    // The curve as the whole-curve set leaves it, built on the values held under `held`
    // where the stand-in holds them, set or set aside by the last unset.
    int SetParameterSpan(uint64_t kind, const std::vector<double>& values, size_t first, size_t count, uint64_t held,
                         uint64_t mark) override {
        if (!state.initialized || !IsCurve(kind) || mark == 0 || first > values.size() || count > values.size() - first)
            return SetParameter(kind, values);
        Changed("SetParameter");
        ++parameterSets[kind];
        std::vector<double>* base = nullptr;
        size_t specified = 0;
        const auto set = state.curves.find(kind);
        const auto marked = curveMarks.find(kind);
        const auto aside = unsetCurves.find(kind);
        if (set != state.curves.end()) {
            if (held != 0 && marked != curveMarks.end() && marked->second.mark == held &&
                set->second.size() == values.size()) {
                base = &set->second;
                specified = marked->second.specified;
            }
        } else if (held != 0 && aside != unsetCurves.end() && aside->second.marked.mark == held &&
                   aside->second.values.size() == values.size()) {
            base = &(state.curves[kind] = std::move(aside->second.values));
            specified = aside->second.marked.specified;
        }
        unsetCurves.erase(kind);
        if (base == nullptr) {
            first = 0;
            count = values.size();
            base = &state.curves[kind];
            base->assign(values.size(), kUnspecified);
            specified = 0;
        } else {
            ++spansBuiltOnHeld;
        }
        for (size_t i = first; i < first + count; ++i) {
            specified -= (*base)[i] != kUnspecified;
            (*base)[i] = values[i];
            specified += values[i] != kUnspecified;
        }
        if (specified == 0) {
            state.curves.erase(kind);
            curveMarks.erase(kind);
        } else {
            curveMarks[kind] = {mark, specified};
        }
        return 0;
    }
    // Span sets that found the values they were built on.
    int spansBuiltOnHeld = 0;

    // The engine's own timing of the analysed phonemes: five equal states per phoneme.
    // Taken when the analysed score is set, as the engine keeps its own copy of it.
    std::vector<double> DefaultTiming() const { return *analysedTiming; }

    bool LastDefaultTimingChange(DefaultTimingChange& change) override {
        if (!followsTimingChanges) return false;
        change = lastTimingChange;
        change.now = timingAnalysis;
        return lastTimingChange.since != 0;
    }
    bool ReadDefaultTiming(size_t first, size_t count, double* out) override {
        if (!state.initialized || first > analysedTiming->size() || count > analysedTiming->size() - first)
            return false;
        std::copy_n(analysedTiming->begin() + static_cast<std::ptrdiff_t>(first), count, out);
        return true;
    }
    // Off, the stand-in tells nothing of how an analysis changed its timing.
    bool followsTimingChanges = true;

    // The frames of a 5-ms curve from begin to end seconds (-1e10: open).
    static std::vector<double> FramesBetween(const std::vector<double>& frames, double begin, double end) {
        const auto at = [&frames](double seconds, size_t open) {
            if (seconds < 0.0) return open;
            return std::min(frames.size(), static_cast<size_t>(std::llround(seconds / 0.005)));
        };
        const size_t first = at(begin, 0), last = at(end, frames.size());
        return first < last ? std::vector<double>(frames.begin() + static_cast<std::ptrdiff_t>(first),
                                                  frames.begin() + static_cast<std::ptrdiff_t>(last))
                            : std::vector<double>();
    }

    State state;
    // Set by a test: the analysed curves the engine reports, one value per 5-ms frame
    // by curve kind (6 to 12), and the timing it reports for the analysed phonemes
    // (used when it holds five values per phoneme).
    std::map<uint64_t, std::vector<double>> analysedCurves;
    std::vector<double> reportedTiming;
    int initializeCode = 0;
    int renders = 0;
    // The latest sample any render asked for, past the song's end too.
    int64_t furthestRequestedEnd = 0;
    // A file render delivers this many samples less than asked, to try short renders.
    int64_t shortBy = 0;
    std::atomic<bool> stopRequested{false};
    // A file render waits for Stop before its first block.
    bool holdUntilStopped = false;
    int globalSets = 0;
    std::vector<double> voiceRatios{1.0, 0.0};
    const Score* score = nullptr;

private:
    static bool IsCurve(uint64_t kind) { return (kind >= 6 && kind <= 10) || kind == 12; }
    static constexpr double kUnspecified = -2e10;

    // The mark a set curve's values were taken under, and how many of them are given.
    struct CurveMark {
        uint64_t mark = 0;
        size_t specified = 0;
    };
    struct UnsetCurve {
        CurveMark marked;
        std::vector<double> values;
    };
    void ForgetCurveMarks() {
        curveMarks.clear();
        unsetCurves.clear();
    }
    std::map<uint64_t, CurveMark> curveMarks;
    // What the last unset of each kind removed, kept for a span set built on it.
    std::map<uint64_t, UnsetCurve> unsetCurves;

    void RenderFile(const SynthesisRequest& request, int64_t begin, int64_t end, uint64_t rate) {
        nwsinger2::INWNotifier* notifier = request.notifier;
        if (notifier != nullptr) notifier->NotifyBegin(rate);
        while (holdUntilStopped && !stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        end -= shortBy;
        juce::AudioBuffer<float> all(1, static_cast<int>(std::max<int64_t>(end - begin, 0)));
        std::vector<double> block;
        for (int64_t i = begin; i < end && !stopRequested; i += 4096) {
            block.clear();
            for (int64_t k = i; k < std::min(end, i + 4096); ++k) {
                block.push_back(SampleAt(k));
                all.setSample(0, static_cast<int>(k - begin), static_cast<float>(SampleAt(k) / 32768.0));
            }
            if (notifier != nullptr) notifier->NotifyData(block);
        }
        if (!request.outputFile.empty()) {
            const juce::File file(request.outputFile);
            file.deleteFile();
            juce::WavAudioFormat wav;
            // The engine's formats: 16-bit, 24-bit PCM, 32-bit float.
            const int bits = request.outputFormat == 1 ? 24 : request.outputFormat == 2 ? 32 : 16;
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(new juce::FileOutputStream(file), static_cast<double>(rate), 1, bits, {}, 0));
            if (writer != nullptr) writer->writeFromAudioSampleBuffer(all, 0, all.getNumSamples());
        }
        if (notifier != nullptr) notifier->NotifyEnd(0);
    }

    // Every stand-in's analyses numbered apart, so that a number names one state of one.
    static uint64_t NextAnalysis() {
        static std::atomic<uint64_t> analyses{0};
        return ++analyses;
    }

    KeptPhonemeReading analysedReading;
    // The timing of the analysed phonemes: the maker's, or one of the stand-in's own.
    std::vector<double> ownTiming;
    const std::vector<double>* analysedTiming = &ownTiming;
    uint64_t timingAnalysis = 0;
    DefaultTimingChange lastTimingChange;
    StandInPhonemeTiming timingOfSpans;
    std::thread worker;
};

}  // namespace cantelo
