#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Configuration.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/Languages.h"
#include "engine/core/StringTokenizer.h"
#include "engine/lyrics/EnglishInfo.h"
#include "engine/lyrics/FrenchInfo.h"
#include "engine/lyrics/VowelLanguageInfo.h"

// The first byte picks the language: English sung in Japanese, US or
// Australian English, or French. The rest is that language's settings as a
// configuration text (vowels, vowel letters, stretch rules and the phoneme
// conversion to Japanese). Whatever the settings, Initialize ends with true
// or false, and an initialised info answers for any phonemes and text.

using namespace nwsinger2;

namespace {

const int32_t kLanguages[] = {kLanguageJapanese, kLanguageUsEnglish, kLanguageAustralianEnglish, kLanguageFrench};

class NullAdder : public ILanguageInfo::IPhonemeAdder {
public:
    void Add(const std::string&, const std::string&, uint32_t) override {}
};

void Exercise(const VowelLanguageInfo& info, const std::string& text) {
    std::vector<std::string> phonemes = {"aa", "ay", "k", "eh", "", "xx"};
    StringTokenizer split(text, " \n,;:", true, nullptr);
    for (size_t i = 0; i < split.GetTokenCount() && i < 64; ++i) phonemes.push_back(split.GetToken(i));

    NullAdder adder;
    for (const std::string& phoneme : phonemes) info.AddPhoneme(phoneme, 0x30000000u, adder);
    std::vector<std::string> head = phonemes;
    std::vector<std::string> tail;
    int64_t tailFlags = 0;
    info.SplitForStretch(head, 0x10000000, tail, tailFlags);
    std::vector<std::string> single = {phonemes.back()};
    info.SplitForStretch(single, 0, tail, tailFlags);

    std::string marked = text;
    info.ExtractMarks(marked);
    std::string marks;
    info.GetMarkString(marks, ~uint64_t{0});
    info.GetTextWeight(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t language = kLanguages[data[0] % std::size(kLanguages)];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Configuration settings;
    ConstMemoryStream stream(text.data(), text.size());
    settings.Load(stream);
    if (language == kLanguageFrench) {
        FrenchInfo info;
        if (info.Initialize(settings)) Exercise(info, text);
    } else {
        EnglishInfo info(language);
        if (info.Initialize(settings)) Exercise(info, text);
    }
    return 0;
}
