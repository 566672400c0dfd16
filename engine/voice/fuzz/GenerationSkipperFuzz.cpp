// Arbitrary bytes as a voice's skipping patterns: refused cleanly, or a
// skipper that reads a short song to its end, filling or passing every frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/labels/LabelAnalyzer.h"
#include "engine/synthesizer/GeneratedParameters.h"
#include "engine/synthesizer/LabelHolder.h"
#include "engine/synthesizer/tests/MatrixParameterReader.h"
#include "engine/synthesizer/tests/NodeTestFixtures.h"
#include "engine/voice/GenerationSkipper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nwsinger2;
    if (size == 0) return 0;
    static const LabelAnalyzer analyzer("*-*+*");
    static const testing::ContextLabel label({{{"x", "a", "pau"}, 0}, {{"a", "pau", "b"}, 0}, {{"pau", "b", "x"}, 0}});
    // The first byte picks the states per phoneme, 0 included.
    const uint64_t states = data[0] % 5;
    std::vector<std::vector<uint32_t>> phonemes(3, std::vector<uint32_t>(states == 0 ? 1 : states, 2));
    testing::StateTiming timing(phonemes);
    LabelHolder holder;
    holder.SetLabel(&label);
    const uint64_t frames = 3 * 2 * phonemes[0].size();
    testing::MatrixParameterReader<double> source(Matrix<double>(frames, 1), &holder);
    GenerationSkipper skipper(&source, &timing, analyzer, states, 0.0);
    try {
        if (!skipper.SetSkippingPatterns(std::string(reinterpret_cast<const char*>(data) + 1, size - 1))) return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    } catch (const std::runtime_error&) {
        // A pattern value wider than any context of the label format.
        return 0;
    }
    if (!skipper.Open()) std::abort();
    GeneratedParameters<double> block(5, 1);
    uint64_t total = 0;
    for (uint64_t n; (n = skipper.Read(5, block)) != 0;) total += n;
    if (total != frames) std::abort();
    skipper.Close();
    return 0;
}
