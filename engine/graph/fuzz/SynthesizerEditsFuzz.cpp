// The edits, gets and sets a song track sends its synthesizer, with the
// values a saved project may hold (any double, NaN and infinities among
// them), on a hand-wired graph of the named streams. Each operation is an
// opcode byte, a parameter type byte, a value count byte and that many
// little-endian doubles.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "engine/graph/tests/GraphTestDoubles.h"
#include "engine/graph/tests/TestVoice.h"
#include "engine/graph/tests/WiredGraphFixture.h"
#include "engine/graph/tests/WiredSynthesizer.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/ParameterShifter.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"

namespace {

using namespace nwsinger2;
using namespace nwsinger2::testing;

// The sum of the three 50-frame counts given to the timing generator, so the per-frame curves are
// as long as the song.
constexpr uint64_t kFrames = 150;

// Hands out the fuzzer's bytes in order without copying them. Running out is no error: further
// reads give zeros, so a truncated operation still runs with complete arguments.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return offset_ >= size_; }
    // At the end this returns 0 and leaves the offset alone, so offset_ stays at or below size_.
    uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
    double Value() {
        double value = 0.0;
        // Takes what is left when fewer than eight bytes remain. With three left, n is 3 and the
        // other five bytes keep the zeros of 0.0.
        const size_t n = std::min<size_t>(sizeof value, size_ - std::min(offset_, size_));
        std::memcpy(&value, data_ + offset_, n);
        offset_ += n;
        return value;
    }
    std::vector<double> Values() {
        // The count byte limits a list to 255 values. The list keeps that length even if the input
        // ends early, with zeros for the rest.
        std::vector<double> values(Byte());
        for (double& value : values) value = Value();
        return values;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

// Log F0 with voicing, vibrato, C0, pitch tune and per-state values, each
// behind its overwriter and cache, with a changer set for each global
// parameter.
struct Graph {
    // Wire must run before SetOutput, because output is null until the first stream is wired. The
    // label must be set before Open, which refuses to run without one.
    Graph() {
        auto timing = std::make_unique<TestTimingGenerator>(log, std::vector<uint32_t>{50, 50, 50});
        synthesizer.SetTiming(std::move(timing));
        LabelHolder* holder = &synthesizer.GetLabelHolder();
        Wire("LF0", lf0, holder);
        Wire("VIB", vibrato, holder);
        Wire("C0", c0, holder);
        synthesizer.CreateBoundedOverwriter(&tune, "PITCH_TUNE", {-1.0}, {1.0});
        synthesizer.RegisterParameter("STATE_STATE_PARAM", synthesizer.CreateOverwriter(&states, "STATE_STATE_PARAM"));
        // These shifters read c0 and lie outside the path that Read follows, which starts at lf0.
        // They give a global parameter edit a changer to reach.
        for (const char* name : {"ALPHA", "C0", "LF0", "VIB", "HUSKY", "PITCH_TUNE"}) {
            synthesizer.AddGlobalParameterChanger(
                name, synthesizer.AdoptNode(std::make_unique<ParameterShifter<double>>(&c0)));
        }
        synthesizer.AddVocoderGlobalParameterChanger(
            "LF0", synthesizer.AdoptNode(std::make_unique<ParameterShifter<double>>(&c0)));
        synthesizer.SetOutput(synthesizer.CreatePrefetcher(output, 1, 20, 6));
        synthesizer.SetLabel(MakeSong(3), nullptr);
        synthesizer.Open();
    }
    // Members are destroyed in reverse order, so the source curves would go before the synthesizer
    // whose nodes point at them. Resetting here takes the graph down while they still exist.
    ~Graph() { synthesizer.Reset(); }

    // Chains source, overwriter, full cache and cache reader, and registers the reader under the
    // name. The cache is as wide as the source, so the vibrato gets two columns.
    void Wire(const char* name, MatrixParameterReader<double>& source, LabelHolder* holder) {
        auto* cache = synthesizer.CreateFullCache(synthesizer.CreateOverwriter(&source, name),
                                                  source.GetFrames().GetColumns(), 5, name);
        Node* reader = synthesizer.CreateCacheReader(cache, holder, nullptr);
        synthesizer.RegisterParameter(name, reader);
        // The first stream wired, LF0, becomes the output.
        if (output == nullptr) output = reader;
    }

    using Node = DnnSynthesizer::Node;
    TestVoice voice;
    CallLog log;
    WiredSynthesizer synthesizer{&voice.voice, nullptr, nullptr, &voice.analyzer};
    MatrixParameterReader<double> lf0{Ramp(kFrames, 1)};
    MatrixParameterReader<double> vibrato{Ramp(kFrames, 2)};
    MatrixParameterReader<double> c0{Ramp(kFrames, 1)};
    MatrixParameterReader<double> tune{Ramp(kFrames, 1)};
    MatrixParameterReader<double> states{Ramp(9, 2)};
    Node* output = nullptr;
};

// Both leading bytes are consumed even where the type is not used, which keeps the layout of
// operations uniform. The remainders fold a byte into range: opcode 17 acts as 1 and unsets a
// parameter.
void Apply(Graph& graph, Input& input) {
    DnnSynthesizer& s = graph.synthesizer;
    const uint8_t operation = input.Byte();
    const uint32_t type = input.Byte() % 24;
    std::vector<double> out;
    switch (operation % 16) {
        case 0: s.SetParameter(type, input.Values()); break;
        case 1: s.UnsetParameter(type); break;
        case 2: s.SetDurationParameter(type, input.Values()); break;
        case 3: s.UnsetDurationParameter(type); break;
        case 4: s.SetPhonemeParameter(type, input.Values()); break;
        case 5: s.UnsetPhonemeParameter(type); break;
        case 6: {
            // Read into locals because C++ leaves the evaluation order of function arguments open,
            // and the same input must give the same range with different compilers.
            const double begin = input.Value();
            const double end = input.Value();
            s.GetParameter(type, out, begin, end, input.Byte() % 2 == 0);
            break;
        }
        case 7: s.GetDurationParameter(type, out); break;
        case 8: s.GetPhonemeParameter(type, out); break;
        case 9: s.SetGlobalParameter(type, input.Value()); break;
        case 10: s.SetVocoderGlobalParameter(type, input.Value()); break;
        case 11: s.SetEmotionInterpolationRatios(input.Values()); break;
        case 12: s.SetSpeedRatio(input.Value()); break;
        case 13: s.Seek(static_cast<int32_t>(input.Byte()) - 64, input.Byte() % 3); break;
        case 14: {
            // Reads 1 to 64 frames, never zero. The block has one column, the width of the LF0
            // output.
            const uint64_t count = input.Byte() % 64 + 1;
            GeneratedParameters<double> block(count, 1);
            s.Read(count, block);
            break;
        }
        // Reached by remainder 15 alone, since 0 to 14 have their own cases.
        default: s.UnsetGlobalParameter(type); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh graph for each input keeps edits from leaking into the next one, so a failing input
    // can be replayed by itself.
    Graph graph;
    Input input(data, size);
    // Ends because Apply consumes at least its opcode byte on each turn.
    while (!input.AtEnd()) {
        try {
            Apply(graph, input);
        } catch (const std::exception&) {
            // Refused values and reads past a stream's reach are errors the
            // engine front reports; the graph must stay usable after them.
        }
    }
    return 0;
}
