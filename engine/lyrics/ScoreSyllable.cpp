/*
 * Carries one syllable from the analyser's form to a label note: Set reads it in, AddToNote writes
 * it out with the flags as text.
 */
#include "engine/lyrics/ScoreSyllable.h"

#include <cstdio>
#include <cstdlib>

namespace nwsinger2 {

namespace {

constexpr const char* kFlagAttribute = "_lang_dependent_flag";
constexpr size_t kHexTextSize = 24;

}  // namespace

void ScoreSyllable::Set(const StructuredText::Syllable& analysed) {
    phonemes.clear();
    for (const StructuredText::Phoneme& phoneme : analysed.phonemes) phonemes.push_back(phoneme.name);
    // The attribute is read as decimal text; text that does not begin with a number gives 0.
    flags = std::atoi(analysed.GetAttribute(kFlagAttribute).c_str());
}

void ScoreSyllable::AddToNote(const ILanguageInfo& info, IConvertable& note, uint32_t noteFlags) const {
    std::vector<ScorePhonemeInfo> list;
    ILanguageInfo::PhonemeAdder adder(list);
    for (const std::string& phoneme : phonemes) info.AddPhoneme(phoneme, noteFlags, adder);
    char text[kHexTextSize];
    // At least two digits are written: 0x1 becomes "01", and a syllable that is both first and
    // last of its word, without other marks, becomes "30".
    std::snprintf(text, sizeof(text), "%02llx", static_cast<unsigned long long>(flags));
    note.AddSyllable(list, info.GetLanguage(), text);
}

}  // namespace nwsinger2
