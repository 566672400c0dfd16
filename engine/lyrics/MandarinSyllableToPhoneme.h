#pragma once

#include <string>
#include <vector>

#include "engine/core/StreamForward.h"
#include "engine/text/CrfClassifier.h"

namespace nwsinger2 {

// Guesses the phonemes of a pinyin syllable the phoneme table does not
// list: one CRF model tags its initial, one its final, from the first and
// last six letters.
class MandarinSyllableToPhoneme {
public:
    static constexpr size_t kColumnCount = 12;

    MandarinSyllableToPhoneme() = default;
    virtual ~MandarinSyllableToPhoneme() = default;

    bool Load(IInputStream& initialModel, IInputStream& finalModel);
    void Clear();
    // False when the text does not start with a letter or the models give
    // no phoneme.
    bool Convert(const std::string& text, std::vector<std::string>& phonemes);

private:
    CrfClassifier initialModel_;
    CrfClassifier finalModel_;
    CrfClassifier thirdModel_;
};

}  // namespace nwsinger2
