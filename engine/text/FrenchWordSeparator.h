#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStringIdMapper.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/text/StringConverter.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordCutting.h"

namespace nwsinger2 {

// Cuts the words of a French text into dictionary words and mark words. A
// piece the word-ID map knows stays whole; an unknown one is cut at blanks
// and brackets, trailing joiners, quotes, symbols and finally at every
// character that is neither an ASCII letter or digit, a joiner, nor one of the
// language's multi-byte letters. What stays unknown gets the id of "_OOV_".
// Cut words are replaced by their pieces, which inherit the cut word's
// attributes; elided and hyphenated forms keep their parts as sub-words.
class FrenchWordSeparator {
public:
    using WordPiece = nwsinger2::WordPiece;
    using PieceList = nwsinger2::PieceList;

    // All three must outlive the separator.
    FrenchWordSeparator(const IStringIdMapper& wordIds, const StringConverter& lowerCase,
                        const std::vector<std::string>& multibyteWordChars)
        : wordIds_(wordIds), lowerCase_(lowerCase), multibyteWordChars_(multibyteWordChars) {}
    virtual ~FrenchWordSeparator() = default;

    // True; faults of the text's own operations throw.
    bool Separate(StructuredText& text);

    // The steps on a piece list, in the order Separate uses them.
    void LookUpPieces(PieceList& pieces) const;
    static void MoveTrailingCharacters(PieceList& pieces);
    static void DetachQuotes(PieceList& pieces);
    void SplitAtSymbols(PieceList& pieces) const;

    static const std::string& GetBlanksAndBrackets();
    static const std::string& GetSymbols();
    static const std::string& GetJoiners();

private:
    uint64_t GetId(const std::string& text) const { return wordIds_.Get(text); }
    uint64_t GetOovId() const;
    // The id of the text as it is, then (for the word's first piece) with its
    // first letter lowered, then lowered entirely; 0 when none is known.
    uint64_t FindId(const std::string& text, bool isFirst) const;
    bool IsWordCharacter(const std::string& text, uint64_t position, uint64_t length) const;
    void CutWord(StructuredText& text, uint64_t& index) const;
    uint64_t InsertPiece(StructuredText& text, uint64_t index, const std::string& piece, uint64_t id, bool mark) const;
    void SetSubWords(StructuredText::Word& word, const std::string& text, uint64_t id) const;

    const IStringIdMapper& wordIds_;
    const StringConverter& lowerCase_;
    Utf8CharRange charRange_;
    const std::vector<std::string>& multibyteWordChars_;
};

}  // namespace nwsinger2
