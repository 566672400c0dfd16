#pragma once

#include <string>
#include <vector>

#include "engine/api/NWAnalyzer.h"
#include "engine/core/LanguageDataBlock.h"

// The analyser over a Japanese package small enough to live in the fuzz
// targets: a few kana and their romaji, the score marks and the vowels.
inline nwsinger2::NWAnalyzer* MakeTinyJapaneseAnalyzer(const std::string& options) {
    static const std::vector<std::string> files = {
        "\xE3\x81\x8B k a\n\xE3\x81\x8D k i\n\xE3\x81\x99 s u\n\xE3\x81\x82 a\n\xE3\x81\xA3 cl\n\xE3\x82\x93 N\n",
        "ka k a\nki k i\nsu s u\nn N\nkya ky a\n",
        "SCORE_MARKS = UNDEFINED;\xEF\xBC\x9D;\xEF\xBC\x8B;\xEF\xBC\x83\nMACRON = \xE3\x83\xBC\n"
        "PHONEME_CL = cl\nVOWEL_REDUCTION = '\nVOWELS = a,i,u,e,o,N\n",
        "e,i e e\nN N N\n",
    };
    static const char* const names[] = {"japanese.utf_8.table", "japanese.romaji.table", "japanese.utf_8.conf",
                                        "japanese.macron"};
    std::vector<nwsinger2::LanguageDataBlock> blocks;
    for (size_t i = 0; i < files.size(); ++i) blocks.push_back({files[i].size(), files[i].data(), names[i]});
    auto* analyzer = new nwsinger2::NWAnalyzer;
    if (analyzer->Initialize("ja_JPr", blocks, options.data(), options.size()) != 0) __builtin_trap();
    return analyzer;
}
