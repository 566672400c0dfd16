#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/IStringIdMapper.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordCutting.h"

namespace nwsinger2 {

// Cuts the words of an English text into dictionary words and mark words.
// A piece the word-ID map knows stays whole; an unknown one is cut at ever
// finer character classes (note separators, blanks and brackets, trailing
// joiners and quotes, symbols, apostrophes, anything not alphanumeric), with
// a look-up after each cut. What stays unknown gets the id of "_OOV_". Cut
// words are replaced by their pieces, which inherit the cut word's
// attributes; joined forms keep their parts as sub-words.
class EnglishWordSeparator {
public:
    using WordPiece = nwsinger2::WordPiece;
    using PieceList = nwsinger2::PieceList;

    // The map must outlive the separator.
    explicit EnglishWordSeparator(const IStringIdMapper& wordIds) : wordIds_(wordIds) {}
    virtual ~EnglishWordSeparator() = default;

    // True; faults of the text's own operations throw.
    bool Separate(StructuredText& text);

    // The steps on a piece list, in the order Separate uses them.
    static void SplitAtString(PieceList& pieces, const std::string& separator);
    void LookUpPieces(PieceList& pieces) const;
    static void MoveTrailingCharacters(PieceList& pieces, const std::string& set);
    static void DetachQuotes(PieceList& pieces);
    static void JoinApostropheSuffixes(PieceList& pieces);
    static void SplitAtSymbols(PieceList& pieces);

    static const std::string& GetJoiners();
    static const std::string& GetSpacesAndBrackets();
    static const std::string& GetSymbols();

private:
    uint64_t GetId(const std::string& text) const { return wordIds_.Get(text); }
    uint64_t GetOovId() const;
    // The id of the text as it is, with its first letter lowered (when asked)
    // and entirely lowered; 0 when none is known.
    uint64_t FindId(const std::string& text, bool tryFirstLowered) const;

    void KeepWhole(StructuredText::Word& word, bool& sentenceStart) const;
    void CutWord(StructuredText& text, uint64_t& index, bool& sentenceStart) const;
    uint64_t InsertPiece(StructuredText& text, uint64_t index, const std::string& piece, uint64_t id, bool mark) const;
    bool InsertSeparatedWord(StructuredText& text, uint64_t index, const std::string& piece, bool mark,
                             StructuredText::Word*& inserted) const;
    void SetSubwords(StructuredText::Word& word, const std::string& text, uint64_t id, const std::string& set) const;

    const IStringIdMapper& wordIds_;
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
