#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsinger2 {

// A piece of a lyric word that a word separator is cutting, with its word id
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

// Whether a piece is still unknown and has text left to cut.
inline bool NeedsCut(const WordPiece& piece) {
    return piece.id == 0 && !piece.text.empty();
}

// Appends the parts a piece was cut into, giving the piece's trailing text to
// the last of them.
void AppendCutPieces(PieceList& out, PieceList& parts, const std::string& trailing);

// Cuts every piece that needs it after each run of characters of the set;
// the run becomes the trailing text of the part before it.
void SplitPiecesAtCharacters(PieceList& pieces, const std::string& set);

}  // namespace nwsinger2
