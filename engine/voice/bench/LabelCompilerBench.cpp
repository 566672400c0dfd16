/*
 * Measures how fast label and timing data are turned into model input vectors, in two ways over
 * the same synthetic song. A fixture writes feature definitions as text, loads them into a
 * compiler from memory and builds the labels and frame timings. A shared driver then times a
 * callback for each label, so the two benchmarks differ only in how they split the work between
 * phoneme and frame. The first recomputes everything for each frame; the second fills the context
 * features once and refreshes just the position features.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnLabelCompiler.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/LabelFixtures.h"

// Compiles the labels of a three-minute song (200 frames a second, 900
// phonemes of 40 frames in 5 states) into the input vectors of a model with
// the features a singer voice typically has: positions, a question per
// phoneme name at each of the five phoneme places, phoneme classes, numbers
// read from contexts, notes, dynamics and intervals.

namespace {

using namespace nwsinger2;
using Timing = ITimingInfoGetter::TimingInfo;

// 900 phonemes of 40 frames make 36000 frames, which at 200 frames a second last 180 seconds.
constexpr uint32_t kPhonemes = 900;
// Must be a multiple of kStates. With 42 frames the state length would still be 8, and frame 40
// would fall into state 5, outside the states 0 to 4.
constexpr uint32_t kFramesPerPhoneme = 40;
constexpr uint8_t kStates = 5;

// The 40 names serve both as question texts and as label contents, so each phoneme place of a
// label has a name that some question asks for. Case matters in the list: "n" and "N" are separate
// entries.
const char* const kPhonemeNames[] = {"a",  "i",  "u",  "e",  "o", "k", "g",  "s",  "z",   "t",   "d",  "n",  "h",  "b",
                                     "p",  "m",  "y",  "r",  "w", "N", "ky", "gy", "sh",  "j",   "ch", "ny", "hy", "by",
                                     "py", "my", "ry", "ts", "f", "v", "cl", "br", "pau", "sil", "dy", "ty"};

// Gives one definition a line, 231 in all: 10 for positions, 41 for each of the five phoneme
// places, 10 that read a number at %d and 6 questions on pitch, dynamics and intervals.
std::string Definitions() {
    std::string text =
        "Pos_C-State_in_Phone(Fw) MIN=2 MAX=6\nPos_C-State_in_Phone(Bw) MIN=2 MAX=6\n"
        "Pos_C-Frame_in_State(Fw) MIN=0 MAX=20\nPos_C-Frame_in_State(Bw) MIN=0 MAX=20\n"
        "Pos_C-Frame_in_Phone(Fw) MIN=0 MAX=100\nPos_C-Frame_in_Phone(Bw) MIN=0 MAX=100\n"
        "Phone_Duration MIN=0 MAX=200\nPos_Percent_C-Frame_in_Phone(Fw) MIN=0 MAX=100\n"
        "Pos_Cos_C-Frame_in_Phone(0110) MIN=0 MAX=1\nLog_Phone_Duration MIN=0 MAX=6\n";
    // Each row holds a place's name and the pattern text before and after the phoneme. The row for
    // L and the phoneme k give the line "L-Phone_k {*^k-*}".
    const char* places[][3] = {
        {"LL", "*@", "^*"}, {"L", "*^", "-*"}, {"C", "*-", "+*"}, {"R", "*+", "=*"}, {"RR", "*=", "_*"}};
    for (const auto& place : places) {
        for (const char* name : kPhonemeNames) {
            text += std::string(place[0]) + "-Phone_" + name + " {" + place[1] + name + place[2] + "}\n";
        }
        text += std::string(place[0]) + "-Vowel {";
        // A comma follows the last vowel too. The empty piece this leaves before the brace is the
        // kind QuestionTable::AddQuestion skips.
        for (const char* vowel : {"a", "i", "u", "e", "o"}) text += std::string(place[1]) + vowel + place[2] + ",";
        text += "}\n";
    }
    text +=
        "C-Note_Length {*@%d#*} MIN=0 MAX=499\nC-Note_Points {*#%d+*} MIN=0 MAX=199\n"
        "C-Tempo {*~%d!*} MIN=0 MAX=199\nC-Position_in_Measure {*]%d$*} MIN=0 MAX=49\n"
        "C-Phrase_Position {*~%d#*} MIN=0 MAX=49\nP-Syllables {*/A:%d-*} MIN=0 MAX=9\n"
        "C-Syllables {*/B:%d_*} MIN=0 MAX=9\nN-Syllables {*/C:%d+*} MIN=0 MAX=9\n"
        "Song-Phrases {*@%d} MIN=0 MAX=20\nC-Flag {*^%d_*} MIN=0 MAX=4\n"
        "L-Note_Abs_Scale<=C0 {*/D:C0!*}\nC-Note_Abs_Scale<=C0 {*/E:C0]*}\nR-Note_Abs_Scale<=C0 {*/F:C0#*}\n"
        "C-Note_Dynamic<=p4 {*-p4^*}\n"
        "C-Note_Prev_Delta_Abs_Scale<=-19 {*~m19+*}\nC-Note_Next_Delta_Abs_Scale<=-19 {*+m19!*}\n";
    return text;
}

struct Song {
    std::vector<FixedLengthStringList> labels;
    std::vector<Timing> frames;  // the frames of one phoneme
};

Song MakeSong() {
    Song song;
    const FixedLengthStringList ka = testing::SingerContextsOfKa();
    const char* pitches[] = {"C4", "D4", "E4", "F4", "G4", "A4", "B4", "C5"};
    const uint64_t places[] = {1, 2, 3, 4, 5};
    for (uint32_t p = 0; p < kPhonemes; ++p) {
        FixedLengthStringList label = ka;
        // Neighbouring labels overlap as in a real phoneme sequence: place 3 of one label holds
        // the same name as place 2 of the next. Label 0 gets i, u, e, o, k, and the modulo wraps
        // the names round after 40 phonemes.
        for (uint64_t place : places) label.Set(place, kPhonemeNames[(p + place) % std::size(kPhonemeNames)]);
        // The pitch changes every third phoneme and starts again at C4 after 24 phonemes.
        label.Set(testing::SingerContextIndex('e', 1), pitches[p / 3 % std::size(pitches)]);
        // The numbers run from 20 to 79 and then repeat, so the value read from this context
        // varies between labels.
        label.Set(testing::SingerContextIndex('e', 7), std::to_string(20 + p % 60).c_str());
        song.labels.push_back(label);
    }
    // All phonemes share one timing pattern, so a single phoneme's frames are enough. With 8
    // frames a state, frame 17 is frame 1 of state 2.
    const uint32_t perState = kFramesPerPhoneme / kStates;
    for (uint32_t f = 0; f < kFramesPerPhoneme; ++f) {
        Timing timing;
        timing.stateIndex = static_cast<uint8_t>(f / perState);
        timing.stateCount = kStates;
        timing.frameInPhoneme = f;
        timing.phonemeLength = kFramesPerPhoneme;
        timing.frameInState = f % perState;
        timing.stateLength = perState;
        song.frames.push_back(timing);
    }
    return song;
}

class CompilerFixture {
public:
    CompilerFixture() {
        const std::string text = Definitions();
        // The stored form is the text's length as 64 bits and then the text. The block is a named
        // variable because the stream reads from its memory.
        const std::vector<uint8_t> block = testing::FormBuilder().U64(text.size()).Text(text).Bytes();
        ConstMemoryStream stream(block.data(), block.size());
        loaded = compiler.Load(stream) == StatusCode::Success;
    }

    // The order of these members matters: the pool is built from the analyzer, and the compiler
    // from both, so each must be declared after what it refers to.
    LabelAnalyzer analyzer{kSingerLabelTemplate};
    LabelPatternPool pool{analyzer};
    DnnLabelCompiler compiler{analyzer, pool};
    bool loaded = false;
    Song song = MakeSong();
};

// Runs compileLabel (compiler, label, frames of its phoneme, vector) for
// every label of the song and reports the frames compiled a second.
template <typename CompileLabel>
void CompileSong(benchmark::State& state, CompileLabel compileLabel) {
    // Loading the definitions and making the song happen before the timed loop and do not count in
    // the result.
    CompilerFixture fixture;
    if (!fixture.loaded) {
        // Without this stop, a failed load would be reported as a speed.
        state.SkipWithError("definitions did not load");
        return;
    }
    // One vector is reused for the whole run, so no allocation of it is timed.
    std::vector<double> vector(fixture.compiler.GetSize());
    for (auto _ : state) {
        for (const FixedLengthStringList& label : fixture.song.labels) {
            compileLabel(fixture.compiler, label, fixture.song.frames, vector);
        }
    }
    const auto frames = static_cast<int64_t>(fixture.song.labels.size() * fixture.song.frames.size());
    // One iteration is the whole song, so the total is iterations times 36000 frames.
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["features"] = static_cast<double>(vector.size());
    // This flag makes the library multiply by the iterations itself, so the count for one song is
    // passed here, unlike the total above.
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}

// Every frame's whole vector compiled from the label and the frame.
void CompileSongFrameByFrame(benchmark::State& state) {
    CompileSong(state, [](const DnnLabelCompiler& compiler, const FixedLengthStringList& label,
                          const std::vector<Timing>& frames, std::vector<double>& vector) {
        for (const Timing& frame : frames) {
            // The range from 0 to the vector's size asks for all features, so the context part is
            // worked out 40 times for each label.
            compiler.Compile(label, frame, vector.data(), 0, vector.size());
            // Keeps the optimiser from dropping the work, as nothing else reads the vector.
            benchmark::DoNotOptimize(vector.data());
        }
    });
}
BENCHMARK(CompileSongFrameByFrame)->Unit(benchmark::kMillisecond);

// The context features once per phoneme, the position features per frame.
void CompileSongContextOncePerPhoneme(benchmark::State& state) {
    CompileSong(state, [](const DnnLabelCompiler& compiler, const FixedLengthStringList& label,
                          const std::vector<Timing>& frames, std::vector<double>& vector) {
        // Must come before the frame loop: the context values stay in the vector while each frame
        // overwrites the position values, so the vector is complete after every frame.
        compiler.CompileContext(label, vector.data(), 0, vector.size());
        for (const Timing& frame : frames) {
            compiler.CompilePosition(frame, vector.data(), 0, vector.size());
            benchmark::DoNotOptimize(vector.data());
        }
    });
}
BENCHMARK(CompileSongContextOncePerPhoneme)->Unit(benchmark::kMillisecond);

}  // namespace
