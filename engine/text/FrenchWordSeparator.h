#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStringIdMapper.h"
#include "engine/text/StringConverter.h"
#include "engine/text/WordSeparator.h"

namespace nwsinger2 {

// Cuts the words of a French text into dictionary words and mark words. An
// unknown piece is cut at blanks and brackets, the joiners that end the word,
// quotes, symbols and finally at every character that is neither an ASCII
// letter or digit, a joiner, nor one of the language's multi-byte letters.
// The apostrophe joins: elided and hyphenated forms keep their parts as
// sub-words. Marks keep their text as it is, blanks and note separators
// included, and a word that must not be separated is left untouched.
class FrenchWordSeparator : public WordSeparator {
public:
    // All three must outlive the separator.
    FrenchWordSeparator(const IStringIdMapper& wordIds, const StringConverter& lowerCase,
                        const std::vector<std::string>& multibyteWordChars);

    // The steps on a piece list, in the order Separate uses them.
    // Only the joiners that end the word's last piece move into its trailing
    // text; a full stop inside a lyric stays with its word, where the phrase
    // analysis looks for it.
    static void MoveTrailingCharacters(PieceList& pieces);
    void SplitAtSymbols(PieceList& pieces) const;

    static const std::string& GetBlanksAndBrackets();
    static const std::string& GetSymbols();
    static const std::string& GetJoiners();

private:
    // A multi-byte first letter is lowered by the language's converter.
    std::string WithFirstLowered(const std::string& text) const override;
    std::string Lowered(const std::string& text) const override;
    void CutPieces(PieceList& pieces, const std::string& noteSeparator) const override;
    bool IsWordCharacter(const std::string& text, uint64_t position, uint64_t length) const;

    const StringConverter& lowerCase_;
    const std::vector<std::string>& multibyteWordChars_;
};

}  // namespace nwsinger2
