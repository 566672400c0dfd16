#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStringIdMapper.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordSeparator.h"

namespace nwsinger2 {

// Cuts the words of an English text into dictionary words and mark words.
// An unknown piece is cut at ever finer character classes: note separators,
// blanks and brackets, trailing joiners and quotes, symbols, apostrophes
// (contraction suffixes such as "'s" stay joined to what follows), anything
// not alphanumeric. Note separators and surrounding blanks make no word of
// their own; joined forms keep their parts as sub-words. A word that must not
// be separated keeps its text and gets its id and sub-words.
class EnglishWordSeparator : public WordSeparator {
public:
    // The map must outlive the separator.
    explicit EnglishWordSeparator(const IStringIdMapper& wordIds);

    // The steps on a piece list, in the order Separate uses them.
    static void SplitAtString(PieceList& pieces, const std::string& separator);
    static void MoveTrailingCharacters(PieceList& pieces, const std::string& set);
    static void JoinApostropheSuffixes(PieceList& pieces);
    static void SplitAtSymbols(PieceList& pieces);

    static const std::string& GetJoiners();
    static const std::string& GetSpacesAndBrackets();
    static const std::string& GetSymbols();

private:
    std::string WithFirstLowered(const std::string& text) const override;
    std::string Lowered(const std::string& text) const override;
    void CutPieces(PieceList& pieces, const std::string& noteSeparator) const override;
    void KeepWhole(StructuredText::Word& word, bool& sentenceStart) const override;
    // Trimmed of blanks and note separators; a separator taken out ends the
    // word's link into the next.
    StructuredText::Word* InsertWord(StructuredText& text, uint64_t index, const std::string& piece,
                                     bool mark) const override;
};

}  // namespace nwsinger2
