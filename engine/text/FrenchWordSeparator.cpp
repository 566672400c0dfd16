#include "engine/text/FrenchWordSeparator.h"

#include <algorithm>

#include "engine/core/StringHelpers.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

bool ConsistsOfSeparators(const std::string& text) {
    static const std::string all = FrenchWordSeparator::GetJoiners() + FrenchWordSeparator::GetBlanksAndBrackets() +
                                   FrenchWordSeparator::GetSymbols();
    return ConsistsOf(text, all);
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
    return nwsinger2::GetOovId(wordIds_);
}

uint64_t FrenchWordSeparator::FindId(const std::string& text, bool isFirst) const {
    uint64_t id = GetId(text);
    if (id != 0) return id;
    std::string key = text;
    if (isFirst) {
        // A capital at the start of the lyric is looked up as its lower-case letter.
        const uint64_t length = GetClampedCharLength(charRange_, key, 0);
        std::string first = key.substr(0, length);
        if (length == 1) {
            ToLower(first);
        } else {
            first = lowerCase_.Convert(first);
        }
        key = first + key.substr(length);
        id = GetId(key);
        if (id != 0) return id;
    }
    return GetId(lowerCase_.Convert(key));
}

void FrenchWordSeparator::LookUpPieces(PieceList& pieces) const {
    nwsinger2::LookUpPieces(pieces, [this](const std::string& text, bool isFirst) { return FindId(text, isFirst); });
}

void FrenchWordSeparator::MoveTrailingCharacters(PieceList& pieces) {
    if (pieces.empty() || !NeedsCut(pieces.back())) return;
    nwsinger2::MoveTrailingCharacters(pieces.back(), GetJoiners());
}

void FrenchWordSeparator::DetachQuotes(PieceList& pieces) {
    nwsinger2::DetachQuotes(pieces);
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
    SplitAtNonWordCharacters(
        pieces,
        [this](const std::string& text, uint64_t position) { return GetClampedCharLength(charRange_, text, position); },
        [this](const std::string& text, uint64_t position, uint64_t length) {
            return IsWordCharacter(text, position, length);
        });
}

void FrenchWordSeparator::SetSubWords(StructuredText::Word& word, const std::string& text, uint64_t id) const {
    SetJoinedSubWords(word, text, id, GetJoiners(), [this](const std::string& part) {
        uint64_t partId = GetId(part);
        if (partId == 0) partId = GetId(lowerCase_.Convert(part));
        return partId != 0 ? partId : GetOovId();
    });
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

    ForEachWordAndMark(
        pieces, [&](const std::string& word, uint64_t id) { index = InsertPiece(text, index, word, id, false); },
        [&](const std::string& mark) { index = InsertPiece(text, index, mark, 0, true); });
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
