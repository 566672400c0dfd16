/*
 * Applies the English rules for lyric marks, text weight and phoneme output, for English voices or
 * for a Japanese one. Initialize must run first: it loads the vowels and, for Japanese, the
 * phoneme conversion rules. Whether those rules are empty decides if AddPhoneme passes a phoneme
 * on unchanged or as converted parts.
 */
#include "engine/lyrics/EnglishInfo.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Languages.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {

constexpr const char* kConversionKey = "PHONEME_CONVERSION_RULES_TO_JAPANESE";
constexpr char kStarMark = '*';
constexpr char kTildeMark = '~';
constexpr uint32_t kStarBit = 0x1;
constexpr uint32_t kTildeBit = 0x2;
constexpr double kVowelWeight = 2.0;
constexpr double kOtherWeight = 1.0;

bool RemoveAll(std::string& text, char mark) {
    const size_t before = text.size();
    text.erase(std::remove(text.begin(), text.end(), mark), text.end());
    return text.size() != before;
}

}  // namespace

EnglishInfo::EnglishInfo(int32_t language) : language_(language) {
    if (language != kLanguageJapanese && language != kLanguageUsEnglish && language != kLanguageAustralianEnglish) {
        throw std::runtime_error("Invalid language for EnglishInfo");
    }
}

bool EnglishInfo::Initialize(const Configuration& configuration) {
    vowels_.Clear();
    toJapanese_.Clear();
    if (!vowels_.Initialize(configuration)) return false;
    if (language_ != kLanguageJapanese) return true;
    const std::string& rules = configuration.Get(kConversionKey);
    // Missing rules are no failure: the converter stays empty and phonemes go out unconverted.
    return rules.empty() || toJapanese_.Load(rules);
}

void EnglishInfo::GetMarkString(std::string& out, uint64_t markBits) const {
    out.clear();
    if (language_ == kLanguageJapanese) return;
    // The star is written before the tilde, so bits 0x3 give "*~" whatever order the lyric had.
    if ((markBits & kStarBit) != 0) out += kStarMark;
    if ((markBits & kTildeBit) != 0) out += kTildeMark;
}

uint32_t EnglishInfo::ExtractMarks(std::string& text) const {
    uint32_t bits = 0;
    if (RemoveAll(text, kTildeMark)) bits |= kTildeBit;
    if (RemoveAll(text, kStarMark)) bits |= kStarBit;
    // For Japanese the marks have been removed from text all the same; just their bits are
    // dropped.
    return language_ == kLanguageJapanese ? 0 : bits;
}

double EnglishInfo::GetTextWeight(const std::string& text) const {
    double weight = 0.0;
    // If "e" and "a" are vowel letters and "s" is not, "sea" weighs 1 + 2 + 2 = 5. Bytes of a
    // multi-byte character are tested one by one.
    for (const char& byte : text) weight += vowels_.IsVowelChar(&byte, 1) ? kVowelWeight : kOtherWeight;
    return weight;
}

// A Japanese voice sings an English diphthong as two vowels; the parts after
// the first are flagged as belonging to the English vowel before them.
void EnglishInfo::AddPhoneme(const std::string& phoneme, uint32_t flags, IPhonemeAdder& adder) const {
    const bool vowel = vowels_.IsVowel(phoneme);
    // Taken from the English phoneme before conversion, so all its converted parts are added with
    // the same kind.
    const char* kind = KindOf(phoneme);
    if (toJapanese_.IsEmpty()) {
        adder.Add(kind, phoneme, flags);
        return;
    }
    std::vector<std::string> parts;
    StringTokenizer split(toJapanese_.Convert(phoneme), ",", true, &parts);
    for (size_t i = 0; i < parts.size(); ++i) {
        // flags is this call's own copy and keeps the bit once set: of three parts, the first goes
        // out with the caller's flags, the second and third with bit 31 added.
        if (language_ == kLanguageJapanese && vowel && i >= 1) PhonemeFlag::SetBit31(flags);
        std::string part = parts[i];
        TrimString(part);
        adder.Add(kind, part, flags);
    }
}

}  // namespace nwsinger2
