/*
 * Cuts a lyric word into pieces in steps and hands the outcome on as words, marks and sub-words.
 * The functions that rework a PieceList replace it in place and, by NeedsCut, pass over pieces
 * that have an id or no text. Cutting steps can therefore alternate with LookUpPieces: what a
 * lookup recognises is left alone afterwards, and what it does not recognise stays open to the
 * next cut. ForEachWordAndMark reads the finished list.
 */
#include "engine/text/WordCutting.h"

#include <algorithm>
#include <utility>

#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kOovEntry = "_OOV_";
constexpr char kApostrophe = '\'';

}  // namespace

bool ConsistsOf(const std::string& text, const std::string& set) {
    return std::all_of(text.begin(), text.end(), [&set](char c) { return IsOneOf(c, set); });
}

uint64_t GetOovId(const IStringIdMapper& wordIds) {
    return wordIds.Get(kOovEntry);
}

void AppendCutPieces(PieceList& out, PieceList& cuts, const std::string& trailing) {
    // The list of cuts must not be empty. Both callers meet this because they cut only non-empty
    // text. The cuts are moved out, so the list is of no use afterwards.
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
        // Each round takes at least one character, so the loop ends. With "-" in the set, "a--b"
        // gives "a" with trailing "--", then "b"; "-a" gives an empty text with trailing "-", then
        // "a".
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

void LookUpPieces(PieceList& pieces, const PieceIdFinder& findId) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        // isFirst goes by the place in the list. After DetachQuotes has put an empty piece before
        // "cause", that text stands at index 1 and is looked up as not first.
        if (NeedsCut(pieces[i])) pieces[i].id = findId(pieces[i].text, i == 0);
    }
}

void MoveTrailingCharacters(WordPiece& piece, const std::string& set) {
    size_t end = piece.text.size();
    while (end > 0 && IsOneOf(piece.text[end - 1], set)) --end;
    // The tail has to be copied before resize drops it, and goes in front to keep the reading
    // order: "ab.," with the set ".," and trailing "!" becomes "ab" with ".,!".
    piece.trailing = piece.text.substr(end) + piece.trailing;
    piece.text.resize(end);
}

void DetachQuotes(PieceList& pieces) {
    PieceList out;
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) {
            out.push_back(std::move(piece));
            continue;
        }
        if (piece.text[0] == kApostrophe) {
            // A lone apostrophe is finished here, because erasing it below would leave an empty
            // text on which back() must not be called.
            if (piece.text.size() == 1) {
                piece.trailing = piece.text + piece.trailing;
                piece.text.clear();
                out.push_back(std::move(piece));
                continue;
            }
            piece.text.erase(0, 1);
            // Pushed before the rest of the stretch so that the apostrophe comes first: "'a'"
            // becomes an empty text with trailing "'", then "a" with trailing "'".
            out.push_back({"", 0, std::string(1, kApostrophe)});
        }
        if (piece.text.back() == kApostrophe) {
            piece.text.pop_back();
            piece.trailing += kApostrophe;
        }
        out.push_back(std::move(piece));
    }
    pieces = std::move(out);
}

void SplitAtNonWordCharacters(PieceList& pieces, const CharacterLength& lengthAt,
                              const CharacterTest& isWordCharacter) {
    PieceList out;
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) {
            out.push_back(std::move(piece));
            continue;
        }
        PieceList parts;
        WordPiece current;
        const std::string& text = piece.text;
        for (uint64_t position = 0; position < text.size();) {
            // lengthAt has to return at least 1, or the position would never advance.
            const uint64_t length = lengthAt(text, position);
            if (isWordCharacter(text, position, length)) {
                // A word character after collected non-word ones starts a new piece. In "a, b",
                // with only letters as word characters, "a" is closed with trailing ", " when "b"
                // is reached.
                if (!current.trailing.empty()) {
                    parts.push_back(std::move(current));
                    // A moved-from piece has unspecified strings, so it is replaced before more
                    // text is appended.
                    current = WordPiece();
                }
                current.text.append(text, position, length);
            } else {
                current.trailing.append(text, position, length);
            }
            position += length;
        }
        // The text is not empty, so its last character is in current.
        parts.push_back(std::move(current));
        AppendCutPieces(out, parts, piece.trailing);
    }
    pieces = std::move(out);
}

void ForEachWordAndMark(const PieceList& pieces, const std::function<void(const std::string&, uint64_t)>& onWord,
                        const std::function<void(const std::string&)>& onMark) {
    std::string pendingWord;
    uint64_t pendingId = 0;
    std::string pendingMark;
    // Hands out the pending word before its mark and empties both. The id needs no reset, since it
    // is used only with a non-empty word.
    auto flush = [&]() {
        if (!pendingWord.empty()) onWord(pendingWord, pendingId);
        if (!pendingMark.empty()) onMark(pendingMark);
        pendingWord.clear();
        pendingMark.clear();
    };
    for (const WordPiece& piece : pieces) {
        if (!piece.text.empty()) {
            // A new text ends the previous word's mark. For "a" with "-", an empty text with "."
            // and then "b", the calls are word "a", mark "-.", word "b".
            flush();
            pendingWord = piece.text;
            pendingId = piece.id;
        }
        pendingMark += piece.trailing;
    }
    // The last word and mark have no later text to push them out.
    flush();
}

void SetJoinedSubWords(StructuredText::Word& word, const std::string& text, uint64_t id, const std::string& joiners,
                       const std::function<uint64_t(const std::string&)>& findPartId) {
    std::vector<StructuredText::SubWord>& subWords = word.GetSubWords();
    subWords.clear();
    StringTokenizer tokens(text, joiners, true);
    // The token must also equal the text: a single shorter token means the text held a joiner, and
    // then the given id does not apply to it.
    if (tokens.GetTokenCount() == 1 && tokens.GetToken(0) == text) {
        subWords.push_back({text, id});
        return;
    }
    for (size_t i = 0; i < tokens.GetTokenCount(); ++i) {
        const std::string& token = tokens.GetToken(i);
        if (token.empty()) continue;
        subWords.push_back({token, findPartId(token)});
        if (!tokens.GetSeparator(i).empty()) subWords.push_back({tokens.GetSeparator(i), 0});
    }
}

}  // namespace nwsinger2
