/*
 * Looks up the VoiceLanguages table by locale or by voice language id, and builds the analyser's
 * language list from it. The list builder takes voice ids for the main language and note codes for
 * what the voice sings, and Sings bridges the two.
 */
#include "app/songtrack/AnalyzerLanguageList.h"

#include <algorithm>
#include <array>

#include "app/common/LanguageTables.h"

namespace cantelo {

namespace {

constexpr int kEnglish = 1;
// en_US, en_AU, ja_JP, zh_CN, zh_TW, ko_KR, fr_FR.
constexpr std::array<int, 7> kOtherLanguageOrder{1, 6, 0, 2, 3, 4, 5};

bool Sings(const std::vector<int64_t>& codes, int voiceLanguageId) {
    // A note code is the voice language id plus one, so id 1 is sought as code 2.
    return std::find(codes.begin(), codes.end(), int64_t{voiceLanguageId} + 1) != codes.end();
}

juce::String AnalyserCode(bool romajiMode, int voiceLanguageId) {
    const VoiceLanguage& row = FindVoiceLanguage(voiceLanguageId);
    return romajiMode ? row.romajiModeLocale : row.locale;
}

}  // namespace

int VoiceLanguageIdFromLocale(const juce::String& locale) {
    for (const auto& row : VoiceLanguages)
        if (row.locale == locale) return row.voiceLanguageId;
    return kEnglish;
}

int NoteLanguageFromVoiceLanguageId(int voiceLanguageId) {
    for (const auto& row : VoiceLanguages)
        if (row.voiceLanguageId == voiceLanguageId) return row.noteLanguageCode;
    return 0;
}

std::vector<int64_t> NoteLanguagesFromLocales(const std::vector<std::string>& locales) {
    std::vector<int64_t> codes;
    // Codes follow the order of the locales given, and a locale given twice gives its code twice.
    for (const auto& locale : locales)
        for (const auto& row : VoiceLanguages)
            if (row.locale == juce::String(locale)) codes.push_back(row.noteLanguageCode);
    return codes;
}

juce::String BuildAnalyzerLanguageList(bool romajiMode, int voiceLanguageId,
                                       const std::vector<int64_t>& voiceNoteLanguages) {
    juce::StringArray list;
    const bool leadsItself =
        voiceLanguageId == 1 || voiceLanguageId == 4 || voiceLanguageId == 5 || voiceLanguageId == 6;
    if (!leadsItself && Sings(voiceNoteLanguages, kEnglish)) list.add(AnalyserCode(romajiMode, kEnglish));
    // The main language is listed even when the voice's codes lack it. With main id 0, codes 1, 2
    // and 5 and romajiMode off, the result is "en_US,ja_JP,ko_KR".
    list.add(AnalyserCode(romajiMode, voiceLanguageId));
    for (const int other : kOtherLanguageOrder) {
        if (other == voiceLanguageId || (!leadsItself && other == kEnglish)) continue;
        if (Sings(voiceNoteLanguages, other)) list.add(AnalyserCode(romajiMode, other));
    }
    return list.joinIntoString(",");
}

}  // namespace cantelo
