#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lyrics/ScorePhonemeInfo.h"

namespace nwsinger2 {

// What the score-level code knows of one language's phonemes and letters:
// which are vowels, how a syllable is shared when its vowel is held over
// several notes, which marks a lyric may carry, and how phonemes are handed
// to a note.
class ILanguageInfo {
public:
    class IPhonemeAdder {
    public:
        virtual ~IPhonemeAdder() = default;
        virtual void Add(const std::string& kind, const std::string& phoneme, uint32_t flags) = 0;
    };

    // Collects the phonemes into a list.
    class PhonemeAdder : public IPhonemeAdder {
    public:
        explicit PhonemeAdder(std::vector<ScorePhonemeInfo>& target) : target_(target) {}
        void Add(const std::string& kind, const std::string& phoneme, uint32_t flags) override {
            target_.emplace_back(kind, phoneme, flags);
        }

    private:
        std::vector<ScorePhonemeInfo>& target_;
    };

    virtual ~ILanguageInfo() = default;

    virtual int32_t GetLanguage() const = 0;
    virtual void GetMarkString(std::string& out, uint64_t markBits) const = 0;
    // Removes the language's mark characters from text and gives their bits.
    virtual uint32_t ExtractMarks(std::string& text) const = 0;
    // The note that sings a syllable keeps phonemes up to its vowel; the
    // next note sings tail. tailFlags receives flags.
    virtual bool SplitForStretch(std::vector<std::string>& phonemes, int64_t flags, std::vector<std::string>& tail,
                                 int64_t& tailFlags) const = 0;
    // How much of a word's sound a note's text stands for.
    virtual double GetTextWeight(const std::string& text) const = 0;
    virtual void AddPhoneme(const std::string& phoneme, uint32_t flags, IPhonemeAdder& adder) const = 0;
};

}  // namespace nwsinger2
