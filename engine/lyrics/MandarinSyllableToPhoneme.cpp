/*
 * Derives phonemes from spelling with CRF models that are all shown the same row of letters.
 * Convert cuts the leading ASCII letters off the text, builds one row from them and appends each
 * model's label in turn, so the order of the calls is the order of the phonemes.
 */
#include "engine/lyrics/MandarinSyllableToPhoneme.h"

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

constexpr size_t kSideColumns = 6;
constexpr const char* kNone = "-";

// Columns 1 to 6: the first six letters; 7 to 12: the last six, right-aligned.
CrfModel::Row MakeToken(const std::string& letters) {
    // "ma" gives m a - - - - - - - - m a: short syllables leave the middle at "-", and those of
    // six letters or more fill every column.
    CrfModel::Row row(MandarinSyllableToPhoneme::kColumnCount, kNone);
    for (size_t i = 0; i < kSideColumns && i < letters.size(); ++i) row[i] = std::string(1, letters[i]);
    for (size_t i = 0; i < kSideColumns && i < letters.size(); ++i) {
        row[MandarinSyllableToPhoneme::kColumnCount - 1 - i] = std::string(1, letters[letters.size() - 1 - i]);
    }
    return row;
}

// Appends the model's label for the token unless it is "-"; false when
// tagging fails.
bool TagInto(CrfClassifier& model, const CrfModel::Row& token, std::vector<std::string>& phonemes) {
    std::vector<std::string> labels;
    if (!model.estimate({token}, labels) || labels.size() != 1) return false;
    if (labels[0] != kNone) phonemes.push_back(labels[0]);
    return true;
}

}  // namespace

bool MandarinSyllableToPhoneme::Load(IInputStream& initialModel, IInputStream& finalModel) {
    Clear();
    // Both models load or neither stays; the second stream is not read when the first model fails.
    if (initialModel_.Load(initialModel) && finalModel_.Load(finalModel)) return true;
    Clear();
    return false;
}

void MandarinSyllableToPhoneme::Clear() {
    initialModel_.Clear();
    finalModel_.Clear();
    thirdModel_.Clear();
}

bool MandarinSyllableToPhoneme::Convert(const std::string& text, std::vector<std::string>& phonemes) {
    size_t letters = 0;
    while (letters < text.size() && IsAsciiLetter(text[letters])) ++letters;
    phonemes.clear();
    if (letters == 0) return false;
    const CrfModel::Row token = MakeToken(text.substr(0, letters));
    // If a later model fails, labels already appended remain in phonemes, so callers must go by
    // the return value.
    if (!TagInto(initialModel_, token, phonemes) || !TagInto(finalModel_, token, phonemes)) return false;
    if (thirdModel_.IsLoaded() && !TagInto(thirdModel_, token, phonemes)) return false;
    return !phonemes.empty();
}

}  // namespace nwsinger2
