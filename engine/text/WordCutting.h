#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace nwsinger2
