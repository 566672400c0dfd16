/*
 * Converts between voice-language ids, note-language codes and locales, and looks up names, all
 * from one constant table. A code is an id plus one, which leaves 0 free for the default language.
 * The helpers in the unnamed namespace check the range before the table is indexed, and the public
 * functions turn a miss into their fallback.
 */
#include "app/common/LanguageConstants.h"

namespace cantelo {

namespace {

// NEEDS_TRANS only marks a string for translation and yields it unchanged, so translating is left
// to whoever shows the name.
struct LanguageRow {
    const char* locale;
    const char* name;
    const char* writingSystems;
};

// Indexed by VoiceLanguageID.
constexpr LanguageRow kLanguages[SingerConstants::kNumVoiceLanguages] = {
    {"ja_JP", NEEDS_TRANS("Japanese"), NEEDS_TRANS("Hiragana, Katakana")},
    {"en_US", NEEDS_TRANS("English"), NEEDS_TRANS("Alphabet")},
    {"zh_CN", NEEDS_TRANS("Mandarin"), NEEDS_TRANS("Simplified, Traditional, Pinyin, Bopomofo")},
    {"zh_TW", NEEDS_TRANS("Mandarin (Taiwan)"), NEEDS_TRANS("Simplified, Traditional, Pinyin, Bopomofo")},
    {"ko_KR", NEEDS_TRANS("Korean"), NEEDS_TRANS("Hangul")},
    {"fr_FR", NEEDS_TRANS("French"), NEEDS_TRANS("Latin alphabet")},
    {"en_AU", NEEDS_TRANS("English (Australia)"), NEEDS_TRANS("Alphabet")},
};

bool IsVoiceLanguage(int id) {
    return id >= 0 && id < SingerConstants::kNumVoiceLanguages;
}

// The row of a note-language code; null for the default code and codes outside the table.
const LanguageRow* RowOfNoteLanguage(int code) {
    const int id = code - 1;
    // Code 6 gives id 5, the French row; code 8 gives id 7, one past the last row, and so null.
    return code != 0 && IsVoiceLanguage(id) ? &kLanguages[id] : nullptr;
}

}  // namespace

namespace SingerConstants {

int NoteLanguageFromLanguageID(VoiceLanguageID id, int fallback) {
    return IsVoiceLanguage(id) ? id + 1 : fallback;
}

int LanguageIDFromNoteLanguage(int code, int fallback) {
    return RowOfNoteLanguage(code) != nullptr ? code - 1 : fallback;
}

VoiceLanguageID LanguageIDFromLocale(const juce::String& locale) {
    for (int id = 0; id < kNumVoiceLanguages; ++id) {
        if (locale == kLanguages[id].locale) return static_cast<VoiceLanguageID>(id);
    }
    return en_US;
}

juce::String SyllableLocaleFromNoteLanguage(int code) {
    // The two codes compared work out as 6 and 7. Other codes, including 0 and those of languages
    // such as Korean, get en_US.
    if (code == NoteLanguageFromLanguageID(fr_FR, 0)) return kLanguages[fr_FR].locale;
    if (code == NoteLanguageFromLanguageID(en_AU, 0)) return kLanguages[en_AU].locale;
    return kLanguages[en_US].locale;
}

juce::String GetLanguageName(int code) {
    const LanguageRow* row = RowOfNoteLanguage(code);
    return row != nullptr ? row->name : "Default";
}

juce::String GetWritingSystemName(int code) {
    const LanguageRow* row = RowOfNoteLanguage(code);
    return row != nullptr ? juce::String(row->writingSystems) : juce::String();
}

}  // namespace SingerConstants

}  // namespace cantelo
