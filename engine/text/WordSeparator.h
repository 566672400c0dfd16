#pragma once

#include <cstdint>
#include <string>

#include "engine/core/IStringIdMapper.h"
#include "engine/core/MultibyteCharRange.h"
#include "engine/text/StructuredText.h"
#include "engine/text/WordCutting.h"

namespace nwsinger2 {

// The pass of a language's word separator over a structured text. Marks stay
// as they are; a word that must not be separated is left to the language;
// any other word is cut into pieces by the language's steps, each followed by
// a look-up, and replaced by them in order: pieces of text as dictionary
// words (those still unknown with the id of "_OOV_"), the separators between
// them as marks. Inserted words inherit the cut word's attributes, and a
// dictionary word made of joined parts keeps them as its sub-words.
class WordSeparator {
public:
    using WordPiece = nwsinger2::WordPiece;
    using PieceList = nwsinger2::PieceList;

    virtual ~WordSeparator() = default;

    // True; faults of the text's own operations throw.
    bool Separate(StructuredText& text);

    // Gives every piece that needs it the id of its text as it is, then (for
    // the word's first piece) with its first letter lowered, then lowered
    // entirely; 0 when none is known.
    void LookUpPieces(PieceList& pieces) const;
    static void DetachQuotes(PieceList& pieces);

protected:
    // joiners: the characters between the sub-words of a joined form;
    // separators: every character that stands between words, so that a piece
    // made only of them is a mark. The map and both sets must outlive the
    // separator.
    WordSeparator(const IStringIdMapper& wordIds, const std::string& joiners, const std::string& separators)
        : wordIds_(wordIds), joiners_(joiners), separators_(separators) {}

    uint64_t GetId(const std::string& text) const { return wordIds_.Get(text); }
    uint64_t GetOovId() const;
    uint64_t FindId(const std::string& text, bool isFirst) const;
    const Utf8CharRange& GetCharRange() const { return charRange_; }
    // The sub-words of text at the runs of the set, each part with its id
    // (FindId, else the id of "_OOV_").
    void SetSubWords(StructuredText::Word& word, const std::string& text, uint64_t id, const std::string& set) const;

private:
    virtual std::string WithFirstLowered(const std::string& text) const = 0;
    virtual std::string Lowered(const std::string& text) const = 0;
    // The language's cuts and look-ups, from the word's whole text as one
    // piece to the pieces it is replaced by.
    virtual void CutPieces(PieceList& pieces, const std::string& noteSeparator) const = 0;
    // A word that must not be separated; sentenceStart is true until the
    // first dictionary word of the text.
    virtual void KeepWhole(StructuredText::Word& word, bool& sentenceStart) const;
    // Inserts a piece's word before index; null when the piece gives none.
    virtual StructuredText::Word* InsertWord(StructuredText& text, uint64_t index, const std::string& piece,
                                             bool mark) const;

    void CutWord(StructuredText& text, uint64_t& index, bool& sentenceStart) const;
    uint64_t InsertPiece(StructuredText& text, uint64_t index, const std::string& piece, uint64_t id, bool mark) const;

    const IStringIdMapper& wordIds_;
    const std::string& joiners_;
    const std::string& separators_;
    Utf8CharRange charRange_;
};

}  // namespace nwsinger2
