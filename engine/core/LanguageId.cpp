/*
 * Maps a language name to a numeric code by scanning a table of accepted spellings and comparing
 * whole strings, so each further spelling needs its own row.
 */
#include "engine/core/LanguageId.h"

namespace nwsinger2 {

namespace {

struct LanguageSpelling {
    const char* name;
    int32_t id;
};

// Mandarin, Taiwanese Mandarin and Australian English have no two-letter form.
// clang-format off
const LanguageSpelling kSpellings[] = {
    {"ja-JP", 1}, {"ja-jp", 1}, {"ja_JP", 1}, {"ja_jp", 1}, {"ja", 1},
    {"en-US", 2}, {"en-us", 2}, {"en_US", 2}, {"en_us", 2}, {"en", 2},
    {"zh-CN", 3}, {"zh-cn", 3}, {"zh_CN", 3}, {"zh_cn", 3},
    {"zh-TW", 4}, {"zh-tw", 4}, {"zh_TW", 4}, {"zh_tw", 4},
    {"ko-KR", 5}, {"ko-kr", 5}, {"ko_KR", 5}, {"ko_kr", 5}, {"ko", 5},
    {"fr-FR", 6}, {"fr-fr", 6}, {"fr_FR", 6}, {"fr_fr", 6}, {"fr", 6},
    {"en-AU", 7}, {"en-au", 7}, {"en_AU", 7}, {"en_au", 7},
};
// clang-format on

}  // namespace

int32_t GetLanguageId(const std::string& name) {
    for (const LanguageSpelling& spelling : kSpellings) {
        if (name == spelling.name) return spelling.id;
    }
    // Ids start at 1, which keeps 0 free for no match: "ko_kr" gives 5, while "KO_KR", "zh" and an
    // empty name give 0.
    return 0;
}

}  // namespace nwsinger2
