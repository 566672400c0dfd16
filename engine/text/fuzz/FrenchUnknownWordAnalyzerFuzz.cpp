#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/ConstMemoryStream.h"
#include "engine/text/FrenchUnknownWordAnalyzer.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"

// Arbitrary bytes as a stored letter-to-sound analyser. A form that loads is
// asked to pronounce a few words, with and without the liaison marker, and
// to spell the bytes of its own form.

using namespace nwsinger2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const StringConverter* const lower = [] {
        auto* converter = new StringConverter();
        converter->Load("A:a;B:b;L:l");
        return converter;
    }();
    FrenchUnknownWordAnalyzer analyzer;
    ConstMemoryStream stream(data, size);
    try {
        analyzer.FromStream(stream);
    } catch (const std::exception&) {
        return 0;
    }
    const std::string own(reinterpret_cast<const char*>(data), size < 32 ? size : 32);
    for (const std::string& text : {std::string("ab"), std::string("Bal"), std::string("x"), own}) {
        for (bool liaison : {false, true}) {
            StructuredText::Word word(nullptr, text, false, false);
            try {
                analyzer.Analyze(text, *lower, liaison, FrenchUnknownWordAnalyzer::kDefaultBandWidth, word);
            } catch (const std::out_of_range&) {
                // A path may name a label the table does not hold.
            }
        }
    }
    return 0;
}
