#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/core/FixedLengthStringList.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/labels/LabelTemplates.h"

// Label texts and patterns from arbitrary bytes, split by each format. The
// first byte picks the format; an overlong value may raise the context
// list's runtime error, nothing else may escape.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const kFormats[] = {nwsinger2::kSingerLabelTemplate, nwsinger2::kSecondSingerLabelTemplate,
                                           nwsinger2::kTalkerLabelTemplate, nwsinger2::kJapaneseTalkerLabelTemplate};
    static const nwsinger2::LabelAnalyzer kAnalyzers[] = {
        nwsinger2::LabelAnalyzer(kFormats[0]), nwsinger2::LabelAnalyzer(kFormats[1]),
        nwsinger2::LabelAnalyzer(kFormats[2]), nwsinger2::LabelAnalyzer(kFormats[3])};
    const nwsinger2::LabelAnalyzer& analyzer = kAnalyzers[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    nwsinger2::FixedLengthStringList contexts;
    try {
        analyzer.Analyze(text, contexts);
    } catch (const std::runtime_error&) {
    }
    const size_t half = text.size() / 2;
    nwsinger2::LabelContextExtractor extractor(analyzer, text.substr(0, half), text.substr(half));
    extractor.Extract(contexts);
    return 0;
}
