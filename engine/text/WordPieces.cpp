/*
 * Cuts unknown pieces of a word at runs of given characters and moves finished ones on untouched,
 * so joining each text and trailing in order still gives the input back.
 */
#include "engine/text/WordPieces.h"

#include <utility>

namespace nwsinger2 {

void AppendCutPieces(PieceList& out, PieceList& parts, const std::string& trailing) {
    // Needs at least one part; the caller below has one because NeedsCut lets only non-empty text
    // through.
    parts.back().trailing += trailing;
    for (auto& part : parts) out.push_back(std::move(part));
}

void SplitPiecesAtCharacters(PieceList& pieces, const std::string& set) {
    PieceList out;
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) {
            out.push_back(std::move(piece));
            continue;
        }
        PieceList parts;
        const std::string& text = piece.text;
        size_t position = 0;
        while (position < text.size()) {
            size_t runStart = position;
            while (runStart < text.size() && !IsOneOf(text[runStart], set)) ++runStart;
            size_t runEnd = runStart;
            while (runEnd < text.size() && IsOneOf(text[runEnd], set)) ++runEnd;
            // With "-" as the set, "a--b" gives {"a", "--"} and {"b", ""}, while "-a" starts with
            // a part of empty text.
            parts.push_back({text.substr(position, runStart - position), 0, text.substr(runStart, runEnd - runStart)});
            position = runEnd;
        }
        AppendCutPieces(out, parts, piece.trailing);
    }
    pieces = std::move(out);
}

}  // namespace nwsinger2
