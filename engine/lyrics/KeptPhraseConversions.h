#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lyrics/ILyricConverter.h"

namespace nwsinger2 {

// What the converters made of each phrase of one song's last conversion, so
// that the next conversion of the same song converts only the phrases whose
// notes changed. A converter sees nothing of a phrase but what its notes
// answer through IConvertable, and its result is the syllables it adds to
// them; a phrase whose notes answer alike is given the kept syllables, call
// for call, instead of a new conversion. The kept result is tied to one
// converter state (see Begin): another one, or another encoding, starts afresh.
class KeptPhraseConversions {
public:
    KeptPhraseConversions() = default;
    KeptPhraseConversions(const KeptPhraseConversions&) = delete;
    KeptPhraseConversions& operator=(const KeptPhraseConversions&) = delete;

    // Starts one conversion of the song. converterState names the
    // converters' state (ScoreConverter::GetState); a different one, or a
    // different encoding, forgets what is kept.
    void Begin(uint64_t converterState, const std::string& encoding);
    // Converts one phrase through converter, or gives it its kept syllables.
    void Convert(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                 ConvertableIterator last);
    // Ends the conversion: what is kept from now on is the phrases of this
    // one alone. Without End (a conversion that threw) nothing is kept.
    void End();
    void Forget();
    // Between two conversions of the song (a song that takes a change in place
    // converts the phrases around it alone): converts one phrase, or gives it
    // its kept syllables; what it converts is kept beside the last
    // conversion's phrases, up to as many again as that held.
    void ConvertBetween(ILyricConverter& converter, uint64_t converterState, const std::string& encoding,
                        ConvertableIterator first, ConvertableIterator last);
    // Counts from nothing, for the phrases ConvertBetween is given next.
    void ResetCounts();

    // How many phrases the conversion since Begin converted and how many it
    // was given; for tests and figures.
    size_t GetConvertedCount() const { return converted_; }
    size_t GetKeptCount() const { return reused_; }

private:
    struct Syllable {
        size_t note = 0;
        std::vector<ScorePhonemeInfo> phonemes;
        int32_t language = 0;
        std::string text;
    };
    using Conversion = std::vector<Syllable>;

    static void AppendKey(const IConvertable& note, std::string& key);
    void Give(const Conversion& conversion, ConvertableIterator first) const;
    static void Record(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                       ConvertableIterator last, Conversion& conversion);

    bool begun_ = false;
    uint64_t state_ = 0;
    std::string encoding_;
    // previous_: the last finished conversion's phrases; current_: this one's.
    std::unordered_map<std::string, Conversion> previous_;
    std::unordered_map<std::string, Conversion> current_;
    std::string key_;
    size_t converted_ = 0;
    size_t reused_ = 0;
    size_t keptAtEnd_ = 0;
};

}  // namespace nwsinger2
