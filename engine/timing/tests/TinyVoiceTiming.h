/*
 * Sets up what a DNN timing generator needs to run on the tiny test voice: the voice loaded from
 * an in-memory stream, a label of six phonemes and the two interpolation ratios. A test constructs
 * it, checks that the voice loaded, takes a generator from it and reads the end frames.
 */
#pragma once

#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/timing/DnnTimingGenerator.h"
#include "engine/voice/DnnVoice.h"
#include "engine/voice/tests/HmmVoiceRecordWriter.h"
#include "engine/voice/tests/TinyVoice.h"
#include "engine/voice/tests/VoiceStreamWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nwsinger2::testing {

// The tiny voice's DNN part, with its real duration network, and a singer
// label of a few phonemes with notes.
struct TinyVoiceTiming {
    using Settings = std::map<std::string, std::string>;

    // The voice is taken by value, so the extra settings change only this copy, and one with an
    // existing key replaces the voice's own. A failed load is only recorded in loaded; the rest is
    // set up regardless.
    explicit TinyVoiceTiming(const Settings& extraSettings = {},
                             TinyVoiceWriter file = TinyVoice::Make(CANTELO_TEST_MODEL_DIR)) {
        for (const auto& [key, value] : extraSettings) file.dnnSettings[key] = value;
        VoiceStreamWriter writer;
        writer.Settings(file.dnnSettings).Bytes(file.dnnRecords);
        loaded = voice.Load(writer.Stream(), {}).GetCode() == 0;
        emotions.SetRatios({1.0});
        styles.SetRatios({1.0});
        // Consonant and vowel share the times of their note, 100 to 300 and then 300 to 500; the
        // silences carry -1 for both.
        const struct {
            const char* name;
            double begin;
            double end;
        } phonemes[] = {{"sil", -1, -1}, {"k", 100, 300}, {"a", 100, 300},
                        {"s", 300, 500}, {"a", 300, 500}, {"sil", -1, -1}};
        for (const auto& p : phonemes) {
            label.Add(ContextsOfPhoneme(p.name), 1, LabelTime(p.begin, p.end, LabelTime::kNoDuration, 0.0));
        }
        holder.SetLabel(&label);
    }

    // The generator is given the addresses of members, so this object must outlive it and stay
    // where it is.
    DnnTimingGenerator Make() { return DnnTimingGenerator(&voice, &analyzer, &holder, &emotions, &styles); }

    LabelAnalyzer analyzer{kSingerLabelTemplate};
    // Built from the analyzer, which therefore has to be declared first.
    DnnVoice voice{analyzer};
    bool loaded = false;
    AnalyzedLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio emotions;
    GlobalInterpolationRatio styles;
    SynthesisConfiguration configuration;
};

// A failure is reported to the running test but does not stop it, so the caller still gets the
// vector, whatever it holds.
inline std::vector<uint64_t> EndFrames(IDualTimingGenerator& generator) {
    std::vector<uint64_t> endFrames;
    EXPECT_TRUE(generator.GetTimingParameters(endFrames));
    return endFrames;
}

}  // namespace nwsinger2::testing
