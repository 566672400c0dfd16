/*
 * Finds a bopomofo syllable at the start of a text and returns its pinyin with a tone digit
 * appended. Configure fills one list of marks per tone and the neutral mark. Lookup combines these
 * with the syllable table of the base class, whose Convert calls it for the text still to be
 * converted.
 */
#include "engine/lyrics/BopomofoToPinyinConverter.h"

#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kToneSymbolsKey = "BOPOMOFO_TONE_SYMBOLS_";
constexpr const char* kNeutralSymbolKey = "BOPOMOFO_NEUTRAL_TONE_SYMBOL";
constexpr uint32_t kNeutralTone = 0;
constexpr uint32_t kDefaultTone = 1;

bool StartsWith(const std::string& text, size_t position, const std::string& prefix) {
    // The comparison stops at the end of text, so a rest shorter than prefix does not match. A
    // position past the end would throw std::out_of_range.
    return text.compare(position, prefix.size(), prefix) == 0;
}

}  // namespace

BopomofoToPinyinConverter::BopomofoToPinyinConverter(ILyricConverter* next)
    : GraphemeToPinyinConverter(next), toneSymbols_(kToneCount) {}

void BopomofoToPinyinConverter::Configure(const Configuration& configuration) {
    toneSymbols_.assign(kToneCount, {});
    // The list index is the tone digit itself: marks found under key suffix 3 end up as "3" in the
    // pinyin.
    for (size_t tone = 0; tone < kToneCount; ++tone) {
        StringTokenizer split(configuration.Get(kToneSymbolsKey + std::to_string(tone)), ",", false,
                              &toneSymbols_[tone]);
    }
    neutralSymbol_ = configuration.Get(kNeutralSymbolKey);
}

void BopomofoToPinyinConverter::Clear() {
    GraphemeToPinyinConverter::Clear();
    toneSymbols_.assign(kToneCount, {});
    neutralSymbol_.clear();
}

// A neutral mark may stand before the syllable; otherwise the first tone
// mark after it decides.
GraphemeToPinyinConverter::Result BopomofoToPinyinConverter::Lookup(const std::string& text) const {
    uint32_t tone = kDefaultTone;
    std::string working = text;
    PinyinTable::Result found;
    uint64_t prefix = 0;
    for (size_t attempt = 0; attempt < text.size() && !found.IsFound(); ++attempt) {
        prefix = 0;
        if (!neutralSymbol_.empty() && StartsWith(working, 0, neutralSymbol_)) {
            tone = kNeutralTone;
            working.erase(0, neutralSymbol_.size());
            prefix = neutralSymbol_.size();
        }
        if (working.empty()) return Result();
        found = GetTable().Find(working);
        // Without a match the last byte is dropped and the shorter text is tried, at most
        // text.size() times in all.
        if (!found.IsFound()) working.pop_back();
    }
    if (!found.IsFound()) return Result();
    uint64_t consumed = prefix + found.GetLength();
    if (consumed < text.size()) {
        bool decided = false;
        // Lists are tried from tone 0 upwards and the first matching mark wins. If a 6-byte
        // syllable is followed by a 2-byte mark of list 3, the tone becomes 3 and consumed grows
        // from 6 to 8.
        for (uint32_t list = 0; list < toneSymbols_.size() && !decided; ++list) {
            for (const std::string& symbol : toneSymbols_[list]) {
                if (!StartsWith(text, consumed, symbol)) continue;
                decided = true;
                // After a leading neutral mark, a second one is not consumed; it stays in the text
                // for the next lookup.
                if (tone == kNeutralTone && symbol == neutralSymbol_) break;
                tone = list;
                consumed += symbol.size();
                break;
            }
        }
    }
    return Result(found.GetValue() + std::to_string(tone), consumed);
}

}  // namespace nwsinger2
