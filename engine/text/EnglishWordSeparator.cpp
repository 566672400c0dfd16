#include "engine/text/EnglishWordSeparator.h"

#include "engine/core/StringHelpers.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

constexpr const char* kConnectableToNext = "_connectable_to_next";
constexpr const char* kOff = "off";
constexpr char kApostrophe = '\'';
const char* const kApostropheSuffixes[] = {"s", "m", "re", "d", "st", "nd", "rd"};

const std::string& GetAllSeparators() {
    static const std::string all = EnglishWordSeparator::GetJoiners() + EnglishWordSeparator::GetSpacesAndBrackets() +
                                   EnglishWordSeparator::GetSymbols() + std::string(1, kApostrophe);
    return all;
}

bool IsKeptBySymbolSplit(char c) {
    return IsAsciiLetter(c) || IsDigit(c) || IsOneOf(c, EnglishWordSeparator::GetJoiners());
}

}  // namespace

const std::string& EnglishWordSeparator::GetJoiners() {
    static const std::string joiners = "-.:_";
    return joiners;
}

const std::string& EnglishWordSeparator::GetSpacesAndBrackets() {
    static const std::string spaces = " \t\r\n(){}[]<>!#$%&?,;\"";
    return spaces;
}

const std::string& EnglishWordSeparator::GetSymbols() {
    static const std::string symbols = "/@*+\\";
    return symbols;
}

uint64_t EnglishWordSeparator::GetOovId() const {
    return nwsinger2::GetOovId(wordIds_);
}

uint64_t EnglishWordSeparator::FindId(const std::string& text, bool tryFirstLowered) const {
    uint64_t id = GetId(text);
    if (id == 0 && tryFirstLowered) id = GetId(LowerFirstCharacter(text, charRange_));
    if (id == 0) {
        std::string lowered = text;
        ToLower(lowered);
        id = GetId(lowered);
    }
    return id;
}

void EnglishWordSeparator::SplitAtString(PieceList& pieces, const std::string& separator) {
    if (separator.empty()) return;
    PieceList out;
    for (WordPiece& piece : pieces) {
        PieceList parts;
        size_t start = 0;
        for (size_t found = piece.text.find(separator); found != std::string::npos;
             found = piece.text.find(separator, start)) {
            parts.push_back({piece.text.substr(start, found - start), 0, separator});
            start = found + separator.size();
        }
        if (parts.empty()) {
            out.push_back(std::move(piece));
            continue;
        }
        parts.push_back({piece.text.substr(start), 0, ""});
        AppendCutPieces(out, parts, piece.trailing);
    }
    pieces = std::move(out);
}

void EnglishWordSeparator::LookUpPieces(PieceList& pieces) const {
    nwsinger2::LookUpPieces(pieces, [this](const std::string& text, bool isFirst) { return FindId(text, isFirst); });
}

void EnglishWordSeparator::MoveTrailingCharacters(PieceList& pieces, const std::string& set) {
    for (WordPiece& piece : pieces) {
        if (NeedsCut(piece)) nwsinger2::MoveTrailingCharacters(piece, set);
    }
}

void EnglishWordSeparator::DetachQuotes(PieceList& pieces) {
    nwsinger2::DetachQuotes(pieces);
}

void EnglishWordSeparator::JoinApostropheSuffixes(PieceList& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].trailing != std::string(1, kApostrophe)) continue;
        for (const char* suffix : kApostropheSuffixes) {
            if (pieces[i + 1].text == suffix) {
                pieces[i + 1].text = kApostrophe + pieces[i + 1].text;
                pieces[i].trailing.clear();
                break;
            }
        }
    }
}

void EnglishWordSeparator::SplitAtSymbols(PieceList& pieces) {
    // Byte by byte: every byte of a multi-byte character is a symbol here.
    SplitAtNonWordCharacters(
        pieces, [](const std::string&, uint64_t) { return uint64_t{1}; },
        [](const std::string& text, uint64_t position, uint64_t) { return IsKeptBySymbolSplit(text[position]); });
}

void EnglishWordSeparator::SetSubwords(StructuredText::Word& word, const std::string& text, uint64_t id,
                                       const std::string& set) const {
    SetJoinedSubWords(word, text, id, set, [this](const std::string& part) {
        const uint64_t partId = FindId(part, false);
        return partId != 0 ? partId : GetOovId();
    });
}

bool EnglishWordSeparator::InsertSeparatedWord(StructuredText& text, uint64_t index, const std::string& piece,
                                               bool mark, StructuredText::Word*& inserted) const {
    inserted = nullptr;
    std::string trimmed = piece;
    TrimString(trimmed);
    bool separatorRemoved = false;
    const std::string& separator = text.GetNoteSeparator();
    if (!separator.empty()) {
        for (size_t found = trimmed.find(separator); found != std::string::npos; found = trimmed.find(separator)) {
            trimmed.erase(found, separator.size());
            separatorRemoved = true;
        }
    }
    StructuredText::DataManager& words = text.GetDataManager();
    if (trimmed.empty()) {
        if (index > 0 && separatorRemoved) words.GetWord(index - 1)->SetAttribute(kConnectableToNext, kOff);
        return false;
    }
    inserted = text.InsertWordBefore(index, trimmed, mark);
    if (separatorRemoved) inserted->SetAttribute(kConnectableToNext, kOff);
    return true;
}

uint64_t EnglishWordSeparator::InsertPiece(StructuredText& text, uint64_t index, const std::string& piece, uint64_t id,
                                           bool mark) const {
    if (piece.empty()) return index;
    StructuredText::Word* inserted = nullptr;
    if (!mark && ConsistsOf(piece, GetAllSeparators())) mark = true;
    if (!InsertSeparatedWord(text, index, piece, mark, inserted)) return index;
    if (!mark) {
        inserted->SetWordId(id);
        SetSubwords(*inserted, piece, id, GetJoiners());
    }
    return index + 1;
}

void EnglishWordSeparator::KeepWhole(StructuredText::Word& word, bool& sentenceStart) const {
    const std::string& text = word.GetText();
    uint64_t id = GetId(text);
    if (id == 0 && !text.empty()) {
        id = FindId(text, sentenceStart);
        if (id == 0) id = GetOovId();
    }
    word.SetWordId(id);
    SetSubwords(word, text, id, GetAllSeparators());
    if (ConsistsOf(text, GetAllSeparators())) {
        word.SetMark(true);
    } else {
        sentenceStart = false;
    }
}

void EnglishWordSeparator::CutWord(StructuredText& text, uint64_t& index, bool& sentenceStart) const {
    PieceList pieces{{text.GetDataManager().GetWord(index)->GetText(), 0, ""}};
    SplitAtString(pieces, text.GetNoteSeparator());
    SplitPiecesAtCharacters(pieces, GetSpacesAndBrackets());
    LookUpPieces(pieces);
    MoveTrailingCharacters(pieces, GetJoiners());
    DetachQuotes(pieces);
    LookUpPieces(pieces);
    SplitPiecesAtCharacters(pieces, GetSymbols());
    LookUpPieces(pieces);
    SplitPiecesAtCharacters(pieces, std::string(1, kApostrophe));
    JoinApostropheSuffixes(pieces);
    LookUpPieces(pieces);
    SplitAtSymbols(pieces);
    LookUpPieces(pieces);
    MoveTrailingCharacters(pieces, GetJoiners());
    LookUpPieces(pieces);
    const uint64_t oov = GetOovId();
    for (WordPiece& piece : pieces) {
        if (NeedsCut(piece)) piece.id = oov;
    }

    ForEachWordAndMark(
        pieces,
        [&](const std::string& word, uint64_t id) {
            index = InsertPiece(text, index, word, id, false);
            sentenceStart = false;
        },
        [&](const std::string& mark) { index = InsertPiece(text, index, mark, 0, true); });
    text.GetDataManager().DeleteWord(index);
}

bool EnglishWordSeparator::Separate(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    bool sentenceStart = true;
    for (uint64_t index = 0; index < words.GetWordCount();) {
        StructuredText::Word& word = *words.GetWord(index);
        if (word.IsMark()) {
            ++index;
        } else if (word.IsNoSeparation()) {
            KeepWhole(word, sentenceStart);
            ++index;
        } else {
            CutWord(text, index, sentenceStart);
        }
    }
    return true;
}

}  // namespace nwsinger2
