#include "engine/text/FrenchWordSeparator.h"

#include <algorithm>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

constexpr const char* kOovEntry = "_OOV_";
constexpr char kApostrophe = '\'';

bool ConsistsOfSeparators(const std::string& text) {
    static const std::string all = FrenchWordSeparator::GetJoiners() + FrenchWordSeparator::GetBlanksAndBrackets() +
                                   FrenchWordSeparator::GetSymbols();
    return std::all_of(text.begin(), text.end(), [](char c) { return IsOneOf(c, all); });
}

}  // namespace

const std::string& FrenchWordSeparator::GetBlanksAndBrackets() {
    static const std::string blanks = " \t\r\n(){}[]<>!#$%&?,;";
    return blanks;
}

const std::string& FrenchWordSeparator::GetSymbols() {
    static const std::string symbols = "/@*\\";
    return symbols;
}

const std::string& FrenchWordSeparator::GetJoiners() {
    static const std::string joiners = "-'.:_";
    return joiners;
}

uint64_t FrenchWordSeparator::GetOovId() const {
    return GetId(kOovEntry);
}

void FrenchWordSeparator::LookUpPieces(PieceList& pieces) const {
    for (size_t i = 0; i < pieces.size(); ++i) {
        WordPiece& piece = pieces[i];
        if (!NeedsCut(piece)) continue;
        piece.id = GetId(piece.text);
        if (piece.id != 0) continue;
        std::string key = piece.text;
        if (i == 0) {
            // A capital at the start of the lyric is looked up as its lower-case letter.
            const uint64_t length = GetClampedCharLength(charRange_, key, 0);
            std::string first = key.substr(0, length);
            if (length == 1) {
                ToLower(first);
            } else {
                first = lowerCase_.Convert(first);
            }
            key = first + key.substr(length);
            piece.id = GetId(key);
            if (piece.id != 0) continue;
        }
        piece.id = GetId(lowerCase_.Convert(key));
    }
}

void FrenchWordSeparator::MoveTrailingCharacters(PieceList& pieces) {
    if (pieces.empty() || !NeedsCut(pieces.back())) return;
    WordPiece& piece = pieces.back();
    size_t end = piece.text.size();
    while (end > 0 && IsOneOf(piece.text[end - 1], GetJoiners())) --end;
    piece.trailing = piece.text.substr(end) + piece.trailing;
    piece.text.resize(end);
}

void FrenchWordSeparator::DetachQuotes(PieceList& pieces) {
    PieceList out;
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) {
            out.push_back(std::move(piece));
            continue;
        }
        if (piece.text[0] == kApostrophe) {
            if (piece.text.size() == 1) {
                piece.text.clear();
                piece.trailing = kApostrophe + piece.trailing;
                out.push_back(std::move(piece));
                continue;
            }
            piece.text.erase(0, 1);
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

bool FrenchWordSeparator::IsWordCharacter(const std::string& text, uint64_t position, uint64_t length) const {
    if (length == 1) {
        const char c = text[position];
        return IsAsciiLetter(c) || IsDigit(c) || IsOneOf(c, GetJoiners());
    }
    const std::string character = text.substr(position, length);
    return std::find(multibyteWordChars_.begin(), multibyteWordChars_.end(), character) != multibyteWordChars_.end();
}

void FrenchWordSeparator::SplitAtSymbols(PieceList& pieces) const {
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
            const uint64_t length = GetClampedCharLength(charRange_, text, position);
            if (IsWordCharacter(text, position, length)) {
                if (!current.trailing.empty()) {
                    parts.push_back(std::move(current));
                    current = WordPiece();
                }
                current.text.append(text, position, length);
            } else {
                current.trailing.append(text, position, length);
            }
            position += length;
        }
        if (!current.text.empty() || !current.trailing.empty()) parts.push_back(std::move(current));
        AppendCutPieces(out, parts, piece.trailing);
    }
    pieces = std::move(out);
}

void FrenchWordSeparator::SetSubWords(StructuredText::Word& word, const std::string& text, uint64_t id) const {
    std::vector<StructuredText::SubWord>& subWords = word.GetSubWords();
    subWords.clear();
    StringTokenizer tokens(text, GetJoiners(), true);
    if (tokens.GetTokenCount() == 1 && tokens.GetToken(0) == text) {
        subWords.push_back({text, id});
        return;
    }
    for (size_t i = 0; i < tokens.GetTokenCount(); ++i) {
        const std::string& token = tokens.GetToken(i);
        if (token.empty()) continue;
        uint64_t tokenId = GetId(token);
        if (tokenId == 0) tokenId = GetId(lowerCase_.Convert(token));
        if (tokenId == 0) tokenId = GetOovId();
        subWords.push_back({token, tokenId});
        if (!tokens.GetSeparator(i).empty()) subWords.push_back({tokens.GetSeparator(i), 0});
    }
}

uint64_t FrenchWordSeparator::InsertPiece(StructuredText& text, uint64_t index, const std::string& piece, uint64_t id,
                                          bool mark) const {
    if (piece.empty()) return index;
    if (!mark && ConsistsOfSeparators(piece)) mark = true;
    StructuredText::Word* inserted = text.InsertWordBefore(index, piece, mark);
    if (!mark) {
        inserted->SetWordId(id);
        SetSubWords(*inserted, piece, id);
    }
    return index + 1;
}

void FrenchWordSeparator::CutWord(StructuredText& text, uint64_t& index) const {
    PieceList pieces{{text.GetDataManager().GetWord(index)->GetText(), 0, ""}};
    SplitPiecesAtCharacters(pieces, GetBlanksAndBrackets());
    LookUpPieces(pieces);
    MoveTrailingCharacters(pieces);
    DetachQuotes(pieces);
    LookUpPieces(pieces);
    SplitPiecesAtCharacters(pieces, GetSymbols());
    LookUpPieces(pieces);
    SplitAtSymbols(pieces);
    LookUpPieces(pieces);
    MoveTrailingCharacters(pieces);
    LookUpPieces(pieces);
    const uint64_t oov = GetOovId();
    for (WordPiece& piece : pieces) {
        if (NeedsCut(piece)) piece.id = oov;
    }

    // Each piece text becomes a word; the trailing texts between two of them
    // become one mark.
    std::string pendingWord;
    uint64_t pendingId = 0;
    std::string pendingMark;
    for (const WordPiece& piece : pieces) {
        if (!piece.text.empty()) {
            index = InsertPiece(text, index, pendingWord, pendingId, false);
            index = InsertPiece(text, index, pendingMark, 0, true);
            pendingMark.clear();
            pendingWord = piece.text;
            pendingId = piece.id;
        }
        pendingMark += piece.trailing;
    }
    index = InsertPiece(text, index, pendingWord, pendingId, false);
    index = InsertPiece(text, index, pendingMark, 0, true);
    text.GetDataManager().DeleteWord(index);
}

bool FrenchWordSeparator::Separate(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t index = 0; index < words.GetWordCount();) {
        const StructuredText::Word& word = *words.GetWord(index);
        if (word.IsMark() || word.IsNoSeparation()) {
            ++index;
        } else {
            CutWord(text, index);
        }
    }
    return true;
}

}  // namespace nwsinger2
