#include "engine/text/WordCutting.h"

#include <utility>

namespace nwsinger2 {

void AppendCutPieces(PieceList& out, PieceList& cuts, const std::string& trailing) {
    cuts.back().trailing += trailing;
    for (auto& cut : cuts) out.push_back(std::move(cut));
}

void SplitPiecesAtCharacters(PieceList& pieces, const std::string& set) {
    PieceList out;
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) {
            out.push_back(std::move(piece));
            continue;
        }
        PieceList cuts;
        const std::string& text = piece.text;
        size_t position = 0;
        while (position < text.size()) {
            size_t runStart = position;
            while (runStart < text.size() && !IsOneOf(text[runStart], set)) ++runStart;
            size_t runEnd = runStart;
            while (runEnd < text.size() && IsOneOf(text[runEnd], set)) ++runEnd;
            cuts.push_back({text.substr(position, runStart - position), 0, text.substr(runStart, runEnd - runStart)});
            position = runEnd;
        }
        AppendCutPieces(out, cuts, piece.trailing);
    }
    pieces = std::move(out);
}

}  // namespace nwsinger2
