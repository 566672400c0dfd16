// Arbitrary bytes as a block of feature definitions: a compiler or a clean
// failure, and a compiler that loads compiles a label for frames of a
// phoneme without reading out of range.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelTemplates.h"
#include "engine/voice/DnnLabelCompiler.h"
#include "engine/voice/LabelPatternPool.h"
#include "engine/voice/tests/LabelFixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nwsinger2;
    static const LabelAnalyzer analyzer(kSingerLabelTemplate);
    static const FixedLengthStringList label = testing::SingerContextsOfKa();
    LabelPatternPool pool(analyzer);
    DnnLabelCompiler compiler(analyzer, pool);
    ConstMemoryStream stream(data, size);
    try {
        if (compiler.Load(stream) != StatusCode::Success) return 0;
        std::vector<double> vector(compiler.GetSize());
        ITimingInfoGetter::TimingInfo timing;
        timing.stateCount = 3;
        timing.phonemeLength = 4;
        timing.stateLength = 2;
        for (uint32_t frame = 0; frame < timing.phonemeLength; ++frame) {
            timing.frameInPhoneme = frame;
            timing.stateIndex = static_cast<uint8_t>(frame / 2);
            timing.frameInState = frame % 2;
            compiler.Compile(label, timing, vector.data(), 0, vector.size());
        }
        compiler.CompilePosition(ITimingInfoGetter::TimingInfo(), vector.data(), 0, vector.size());
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    } catch (const std::runtime_error&) {
        // Stream errors, and pattern values wider than a context.
    }
    return 0;
}
