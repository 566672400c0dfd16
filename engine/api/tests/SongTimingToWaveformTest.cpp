/*
 * Runs the song through two timing cases and checks the length, note starts and repeatability of
 * what comes out. SongOnTinyVoice loads the voice and keeps the label twice, as score in seconds
 * and as label in frames. Sing times the frame label, then has the vocoder pull pitch, bands,
 * cepstrum and alpha along the generator's output timing, so the generator is constructed and
 * opened first and closed last. The test compares the resulting cumulative state ends with the
 * label's onsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/api/tests/JapaneseSongLabel.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StatusCode.h"
#include "engine/labels/AnalyzedLabel.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/labels/LabelTime.h"
#include "engine/synthesizer/ConstantParameterGenerator.h"
#include "engine/synthesizer/GlobalInterpolationRatio.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/LabelLogF0Generator.h"
#include "engine/synthesizer/PositionController.h"
#include "engine/synthesizer/SynthesisConfiguration.h"
#include "engine/synthesizer/VectorParameterWrapper.h"
#include "engine/timing/DnnTimingGenerator.h"
#include "engine/vocoder/ExcitationGenerator.h"
#include "engine/vocoder/MlsaFilter.h"
#include "engine/vocoder/Vocoder.h"
#include "engine/voice/NeuralVoice.h"
#include "engine/voice/tests/TinyVoice.h"

// A song's timing all the way to samples: the Japanese test song's label,
// timed by the tiny voice's duration network, sung with the note pitches
// through a flat spectrum by the mixed excitation and the MLSA vocoder.

using namespace nwsinger2;
using nwsinger2::testing::JapaneseSongLabel;
using nwsinger2::testing::TinyVoice;
using nwsinger2::testing::TinyVoiceWriter;
using Options = ScoreLabelMaker::LabelOutputOptions;

namespace {

constexpr uint64_t kStates = TinyVoice::kNumStates;
constexpr uint64_t kSamplingFrequency = 48000;
constexpr uint64_t kWaveformFramePeriod = 240;
// The cast keeps the division in floating point; 48000 / 240 gives 200 frames per second.
constexpr double kFramesPerSecond = static_cast<double>(kSamplingFrequency) / kWaveformFramePeriod;
constexpr int kMixedExcitation = 1;
constexpr int kGaussianNoise = 0;
constexpr uint64_t kBandValues = 22;
constexpr uint64_t kCepstrumLength = 24;
constexpr double kAlpha = 0.55;
constexpr uint64_t kBlockFrames = 64;
// Each pattern matches the phoneme between "-" and "+". The six names must stay the same as the
// vowels in PinnedPhonemes, or the test would look for onsets on other phonemes than the voice is
// told to pin.
constexpr const char* kVowelCores = "*-a+*,*-i+*,*-u+*,*-e+*,*-o+*,*-N+*";

// The label as the synthesizer keeps it: note times in frames.
AnalyzedLabel InFrames(const AnalyzedLabel& label) {
    // Only positive times are scaled, so 0.5 s becomes frame 100. Zero and negative values pass
    // unchanged, because later code tells a note's first phoneme by a begin time above zero.
    const auto frames = [](double seconds) { return seconds > 0 ? seconds * kFramesPerSecond : seconds; };
    AnalyzedLabel converted;
    for (uint64_t i = 0; i < label.GetSize(); ++i) {
        converted.Add(label.GetContexts(i), label.GetFlag(i),
                      LabelTime(frames(label.GetBeginTime(i)), frames(label.GetEndTime(i)), label.GetDuration(i),
                                label.GetAuxiliaryTime(i)));
    }
    return converted;
}

// The Japanese test song on the tiny voice; its label holds the note
// onsets on each note's first phoneme and the note ends on its last.
class SongOnTinyVoice {
public:
    explicit SongOnTinyVoice(const std::string& corePhonemes) {
        TinyVoiceWriter file = TinyVoice::Make(CANTELO_TEST_MODEL_DIR);
        // An empty string leaves the setting as TinyVoice::Make wrote it, which is what the case
        // without realignment runs on.
        if (!corePhonemes.empty()) file.dnnSettings["RAL_CORE_PHONEMES"] = corePhonemes;
        const std::vector<uint8_t> bytes = file.Bytes();
        ConstMemoryStream stream(bytes.data(), bytes.size());
        // A constructor cannot use the fatal ASSERT macros, so the result is kept here and the
        // test has to check it before singing.
        loaded = voice.Load(stream, {}) == StatusCode::Success;
        score = JapaneseSongLabel(Options(false, ScorePhonemeLabeler::kOverwriteClear, Options::kNoteEnds));
        label = InFrames(score);
        holder.SetLabel(&label);
        emotions.SetRatios({1.0});
        styles.SetRatios({1.0});
    }

    NeuralVoice voice;
    bool loaded = false;
    LabelAnalyzer analyzer{kSingerLabelTemplate};
    AnalyzedLabel score;
    AnalyzedLabel label;
    LabelHolder holder;
    GlobalInterpolationRatio emotions;
    GlobalInterpolationRatio styles;
};

struct SungSong {
    std::vector<uint64_t> stateEnds;
    std::vector<double> samples;
};

// Times the song and sings it: log F0 from each phoneme's note (rests
// unvoiced), a flat spectrum of unit gain and fully periodic bands.
SungSong Sing(SongOnTinyVoice& song, const SynthesisConfiguration& configuration) {
    SungSong sung;
    DnnTimingGenerator generator(&song.voice.GetDnnVoice(), &song.analyzer, &song.holder, &song.emotions,
                                 &song.styles);
    // Sing returns a value, which rules out ASSERT in its body; failures here are recorded and the
    // run goes on.
    EXPECT_EQ(generator.Construct(configuration).GetCode(), 0);
    // Onsets on the notes: realignment moves none of them.
    if (configuration.realignTiming) {
        EXPECT_TRUE(generator.SetTimingTune(1.0));
    }
    // The empty result stops the caller at its check of the state count, before it takes the last
    // state end.
    if (!generator.Open()) {
        ADD_FAILURE() << "the timing does not open";
        return sung;
    }
    EXPECT_TRUE(generator.GetTimingParameters(sung.stateEnds));

    ITimingInfoGetter* timing = generator.GetOutputTiming();
    PositionController positions(&song.holder, timing);
    // The note pitch is the text between "/E:" and "]" in each context string.
    LabelLogF0Generator logF0(&positions, timing, LabelContextExtractor(song.analyzer, "/E:", "]"));
    logF0.SetInterpolation(false);
    ConstantParameterGenerator<double> bands(&song.holder);
    bands.SetConstant(std::vector<double>(kBandValues, 0.0));
    ExcitationGenerator excitation(logF0, bands, kSamplingFrequency, kMixedExcitation, true, kGaussianNoise,
                                   kBandValues);
    ConstantParameterGenerator<double> cepstrum(&song.holder);
    // Cepstral coefficients are logarithmic, so all zeros mean a gain of exp(0) = 1 at every
    // frequency, whatever alpha is.
    cepstrum.SetConstant(std::vector<double>(kCepstrumLength, 0.0));
    ConstantParameterGenerator<double> alpha(&song.holder);
    alpha.SetConstant({kAlpha});
    MlsaFilter filter(kCepstrumLength);
    Vocoder vocoder(filter, excitation, cepstrum, alpha, kCepstrumLength, timing);
    EXPECT_TRUE(vocoder.Open());
    // Room for 64 frames of 240 samples, 15360 values, reused by every read.
    std::vector<double> block(kBlockFrames * kWaveformFramePeriod);
    VectorParameterWrapper<double> frames(block.data(), kWaveformFramePeriod);
    for (uint64_t read; (read = vocoder.Read(kBlockFrames, frames)) != 0;) {
        // Only the frames just read are copied, since the rest of the block still holds older
        // samples. A last read of 10 frames adds 2400 values.
        sung.samples.insert(sung.samples.end(), block.begin(), block.begin() + read * kWaveformFramePeriod);
    }
    vocoder.Close();
    generator.Close();
    return sung;
}

// State ends accumulate over the whole song, so a phoneme starts where the last state of the one
// before it ends. With five states each, phoneme 3 starts at stateEnds[14]; phoneme 0 has no
// predecessor and starts at 0.
uint64_t PhonemeStart(const std::vector<uint64_t>& stateEnds, uint64_t phoneme) {
    return phoneme == 0 ? 0 : stateEnds[phoneme * kStates - 1];
}

// The phoneme each note's onset is pinned to: its first phoneme, or with
// vowel cores its first vowel when it has one.
std::vector<uint64_t> PinnedPhonemes(const SongOnTinyVoice& song, bool vowelCores) {
    const LabelContextExtractor name(song.analyzer, "-", "+");
    const std::string vowels = "a i u e o N";
    std::vector<uint64_t> pinned;
    for (uint64_t i = 0; i < song.score.GetSize(); ++i) {
        // Entry 0 counts as a note start even without a positive begin time; any other entry
        // without one belongs to the note before it.
        if (i != 0 && song.score.GetBeginTime(i) <= 0) continue;
        uint64_t core = i;
        for (uint64_t j = i; vowelCores && j < song.score.GetSize(); ++j) {
            // The next note's onset ends the search, so a note without a vowel stays pinned to its
            // first phoneme.
            if (j != i && song.score.GetBeginTime(j) > 0) break;
            if (vowels.find(name.Extract(song.score.GetContexts(j))) != std::string::npos) {
                core = j;
                break;
            }
        }
        pinned.push_back(core);
    }
    return pinned;
}

// The two settings go together: realign switches the generator's realignment on, and corePhonemes
// names the phonemes it moves onto the onsets.
struct TimingCase {
    const char* what;
    bool realign;
    const char* corePhonemes;
};

const TimingCase kCases[] = {
    {"the label's own note onsets", false, ""},
    {"realigned to vowel cores", true, kVowelCores},
};

TEST(SongTimingToWaveform, TheSongLastsItsTimingAndItsNotesStartOnTheScoresOnsets) {
    for (const TimingCase& c : kCases) {
        SCOPED_TRACE(c.what);
        SongOnTinyVoice song(c.corePhonemes);
        ASSERT_TRUE(song.loaded);
        ASSERT_GT(song.label.GetSize(), 20u);
        SynthesisConfiguration configuration;
        configuration.realignTiming = c.realign;
        const SungSong sung = Sing(song, configuration);
        // Fatal because back() and PhonemeStart below index into this vector.
        ASSERT_EQ(sung.stateEnds.size(), song.label.GetSize() * kStates);

        // Exactly the timed frames, each one frame period of samples.
        const uint64_t lastEnd = sung.stateEnds.back();
        EXPECT_EQ(sung.samples.size(), lastEnd * kWaveformFramePeriod);
        const double songEnd = song.label.GetEndTime(song.label.GetSize() - 1);
        EXPECT_NEAR(static_cast<double>(lastEnd), songEnd, 1.0);
        double energy = 0;
        for (double sample : sung.samples) {
            ASSERT_TRUE(std::isfinite(sample));
            energy += sample * sample;
        }
        // Silence would pass the length and finiteness checks, so some energy is required too.
        EXPECT_GT(energy, 0.0);

        // Every note starts within a frame of its onset, unless the phonemes
        // since the previous onset need more frames than the notes leave.
        const std::vector<uint64_t> pinned = PinnedPhonemes(song, c.realign);
        // Keeps the loop below from passing with hardly any notes to check.
        ASSERT_GT(pinned.size(), 15u);
        uint64_t previous = 0;
        uint64_t limited = 0;
        for (uint64_t k = 1; k < pinned.size(); ++k) {
            const uint64_t phoneme = pinned[k];
            const uint64_t start = PhonemeStart(sung.stateEnds, phoneme);
            // Every state takes at least one frame, so this is the soonest the phoneme can start.
            // If the previous pinned phoneme starts at frame 100 and this one is two phonemes on,
            // five states each give 110.
            const uint64_t earliest = PhonemeStart(sung.stateEnds, previous) + (phoneme - previous) * kStates;
            uint64_t firstOfNote = phoneme;
            while (firstOfNote > 0 && song.label.GetBeginTime(firstOfNote) <= 0) --firstOfNote;
            const double onset = song.label.GetBeginTime(firstOfNote);
            // Here the onset cannot be met even with every state at one frame, so the phoneme must
            // start exactly at that earliest frame. With earliest 110 and an onset of 105 the
            // start has to be 110; with an onset of 109.5 the normal one-frame tolerance applies.
            if (c.realign && static_cast<double>(earliest) > onset + 1.0) {
                EXPECT_EQ(start, earliest) << "note " << k;
                ++limited;
            } else {
                EXPECT_NEAR(static_cast<double>(start), onset, 1.0) << "note " << k << ", phoneme " << phoneme;
            }
            previous = phoneme;
        }
        // Bounds the exception above, so that realignment cannot pass by squeezing most notes.
        EXPECT_LT(limited, pinned.size() / 2) << "the notes are long enough for most onsets";

        // The same song sings the same samples again.
        const SungSong again = Sing(song, configuration);
        EXPECT_EQ(again.stateEnds, sung.stateEnds);
        ASSERT_EQ(again.samples.size(), sung.samples.size());
        // Compares bits, not values, so not even a rounding difference passes. The size check
        // before it keeps the read within both buffers.
        EXPECT_EQ(std::memcmp(again.samples.data(), sung.samples.data(), sung.samples.size() * sizeof(double)), 0);
    }
}

}  // namespace
