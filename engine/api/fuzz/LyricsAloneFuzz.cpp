#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWPhonemeList.h"
#include "engine/api/NWScore.h"
#include "engine/api/fuzz/TinyJapaneseAnalyzer.h"

// Any bytes as a song of Japanese notes and rests, some lyrics with
// pronunciations of their own in brackets (well formed or not): what the
// lyrics alone would sing must be what the same song without those brackets
// sings, and the analysis beside it what the plain analysis gives.

using namespace nwsinger2;

namespace {

const char* const kLyrics[] = {"\xE3\x81\x8B",
                               "\xE3\x81\x8D",
                               "\xE3\x81\x99",
                               "\xE3\x81\x82",
                               "\xE3\x81\xA3",
                               "\xE3\x82\x93",
                               "\xE3\x83\xBC",
                               "",
                               "ka",
                               "x",
                               "\xE3\x81\x8B\xE3\x83\xBC"};
// Bracketed pronunciations and what the lyric alone is with each: the lyric
// before them, or the whole text where no closed bracket follows.
const struct {
    const char* text;
    bool closed;
} kBrackets[] = {{"", false},      {"[k,i]", true}, {"[N]", true}, {"[]", true},
                 {"[a|cl]", true}, {"[s,u", false}, {"]", false},  {"[ , ]", true}};

NWAnalyzer& Analyzer(bool options) {
    static NWAnalyzer* analyzers[2] = {nullptr, nullptr};
    NWAnalyzer*& analyzer = analyzers[options ? 1 : 0];
    if (analyzer == nullptr)
        analyzer = MakeTinyJapaneseAnalyzer(options ? "ADD_CL_AT_STACCATO = true\nREMOVE_CL_BEFORE_BR = true\n" : "");
    return *analyzer;
}

template <typename List>
std::vector<std::string> ReadBack(const List& list) {
    std::vector<std::string> phonemes, bare;
    std::vector<uint64_t> inNote, inSyllable;
    list.GetPhonemes(phonemes, true);
    list.GetPhonemes(bare, false);
    list.GetPositionsInNote(inNote);
    list.GetPositionsInSyllable(inSyllable);
    phonemes.insert(phonemes.end(), bare.begin(), bare.end());
    for (size_t i = 0; i < inNote.size() && i < inSyllable.size(); ++i)
        phonemes.push_back(std::to_string(inNote[i]) + "/" + std::to_string(inSyllable[i]));
    return phonemes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    NWScore withBrackets, without;
    for (size_t i = 1; i + 1 < size; i += 2) {
        const uint8_t what = data[i];
        const uint8_t how = data[i + 1];
        const uint64_t duration = 120 * (1 + (how & 3));
        if (what % 5 == 0) {
            withBrackets.AddRest(duration);
            without.AddRest(duration);
            continue;
        }
        const std::string lyric = kLyrics[(what >> 3) % (sizeof(kLyrics) / sizeof(kLyrics[0]))];
        const auto& brackets = kBrackets[(how >> 2) % (sizeof(kBrackets) / sizeof(kBrackets[0]))];
        const std::string alone = brackets.closed ? lyric : lyric + brackets.text;
        const bool staccato = (how & 0x20) != 0;
        const bool breath = (how & 0x40) != 0;
        const uint64_t syllabic = (what >> 1) & 3;
        withBrackets.AddNote(duration, lyric + brackets.text, 60, false, staccato, 0, 0, syllabic, breath, 1);
        without.AddNote(duration, alone, 60, false, staccato, 0, 0, syllabic, breath, 1);
    }
    NWAnalyzer& analyzer = Analyzer((data[0] & 1) != 0);
    NWAnalyzedScore analysed, plain, reference;
    NWPhonemeList alone;
    const int code = analyzer.Analyze(withBrackets, analysed, alone);
    if (code != analyzer.Analyze(withBrackets, plain)) __builtin_trap();
    if (code != 0) return 0;
    if (ReadBack(analysed) != ReadBack(plain)) __builtin_trap();
    const int referenceCode = analyzer.Analyze(without, reference);
    if (alone.GetResult() != referenceCode) __builtin_trap();
    if (referenceCode == 0 && ReadBack(alone) != ReadBack(reference)) __builtin_trap();
    return 0;
}
