#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/IStringIdMapper.h"
#include "engine/text/StructuredText.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

// A stretch of a lyric word that a word separator is cutting, with its word id
// (0 while unknown) and the separators that followed it.
struct WordPiece {
    std::string text;
    uint64_t id = 0;
    std::string trailing;
};
using PieceList = std::vector<WordPiece>;

inline bool IsOneOf(char c, const std::string& set) {
    return set.find(c) != std::string::npos;
}

// Whether every byte of the text is one of the set (true for an empty text).
bool ConsistsOf(const std::string& text, const std::string& set);

// The id the word-ID map gives "_OOV_", the id of words it does not know.
uint64_t GetOovId(const IStringIdMapper& wordIds);

// Whether a stretch is still unknown and has text left to cut.
inline bool NeedsCut(const WordPiece& piece) {
    return piece.id == 0 && !piece.text.empty();
}

// Appends what one stretch was cut into, giving the stretch's trailing text to
// the last cut.
void AppendCutPieces(PieceList& out, PieceList& parts, const std::string& trailing);

// Cuts every stretch that needs it after each run of characters of the set;
// the run becomes the trailing text of the cut before it.
void SplitPiecesAtCharacters(PieceList& pieces, const std::string& set);

// Gives every stretch that needs it the id findId has for its text (0 when
// none); isFirst is true for the word's first stretch.
using PieceIdFinder = std::function<uint64_t(const std::string& text, bool isFirst)>;
void LookUpPieces(PieceList& pieces, const PieceIdFinder& findId);

// Moves the characters of the set that end the stretch's text to the front of
// its trailing text.
void MoveTrailingCharacters(WordPiece& piece, const std::string& set);

// Takes an apostrophe at either end of every stretch that needs a cut out of
// its text: a leading one becomes a stretch of its own before it, a trailing
// one joins its trailing text.
void DetachQuotes(PieceList& pieces);

// Cuts every stretch that needs it after each run of characters that are not
// word characters; the run becomes the trailing text of the cut before it.
// lengthAt gives the byte length of the character at a position, and
// isWordCharacter tells whether the character at position, of that length,
// is one of a word.
using CharacterTest = std::function<bool(const std::string& text, uint64_t position, uint64_t length)>;
void SplitAtNonWordCharacters(PieceList& pieces, const CharacterLength& lengthAt, const CharacterTest& isWordCharacter);

// Each stretch's text in order as a word with its id, and between two of
// them the trailing texts that came after the first as one mark; the last
// mark follows the last word. Empty words and marks are passed over.
void ForEachWordAndMark(const PieceList& pieces, const std::function<void(const std::string&, uint64_t)>& onWord,
                        const std::function<void(const std::string&)>& onMark);

// Replaces the word's sub-words with the parts of text between the joiners of
// the set, each with the id findPartId gives it, and the joiners themselves
// with id 0. A text without joiners is its own single sub-word with the id.
void SetJoinedSubWords(StructuredText::Word& word, const std::string& text, uint64_t id, const std::string& joiners,
                       const std::function<uint64_t(const std::string&)>& findPartId);

}  // namespace nwsinger2
