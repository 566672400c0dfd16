#include "engine/text/EnglishWordSeparator.h"

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

constexpr const char* kOovEntry = "_OOV_";
constexpr const char* kConnectableToNext = "_connectable_to_next";
constexpr const char* kOff = "off";
constexpr char kApostrophe = '\'';
const char* const kApostropheSuffixes[] = {"s", "m", "re", "d", "st", "nd", "rd"};

std::string WithoutCharacters(const std::string& text, const std::string& set) {
    std::string kept;
    for (char c : text) {
        if (!IsOneOf(c, set)) kept += c;
    }
    return kept;
}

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
    return GetId(kOovEntry);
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
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (NeedsCut(pieces[i])) pieces[i].id = FindId(pieces[i].text, i == 0);
    }
}

void EnglishWordSeparator::MoveTrailingCharacters(PieceList& pieces, const std::string& set) {
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) continue;
        size_t end = piece.text.size();
        while (end > 0 && IsOneOf(piece.text[end - 1], set)) --end;
        piece.trailing = piece.text.substr(end) + piece.trailing;
        piece.text.resize(end);
    }
}

void EnglishWordSeparator::DetachQuotes(PieceList& pieces) {
    PieceList out;
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) {
            out.push_back(std::move(piece));
            continue;
        }
        if (piece.text[0] == kApostrophe) {
            if (piece.text.size() == 1) {
                piece.trailing = piece.text + piece.trailing;
                piece.text.clear();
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
    PieceList out;
    for (WordPiece& piece : pieces) {
        if (!NeedsCut(piece)) {
            out.push_back(std::move(piece));
            continue;
        }
        PieceList parts;
        WordPiece current;
        for (char c : piece.text) {
            if (!IsKeptBySymbolSplit(c)) {
                current.trailing += c;
                continue;
            }
            if (!current.trailing.empty()) {
                parts.push_back(std::move(current));
                current = WordPiece();
            }
            current.text += c;
        }
        parts.push_back(std::move(current));
        AppendCutPieces(out, parts, piece.trailing);
    }
    pieces = std::move(out);
}

void EnglishWordSeparator::SetSubwords(StructuredText::Word& word, const std::string& text, uint64_t id,
                                       const std::string& set) const {
    std::vector<StructuredText::SubWord>& subWords = word.GetSubWords();
    subWords.clear();
    StringTokenizer tokens(text, set, true);
    if (tokens.GetTokenCount() == 1 && tokens.GetToken(0) == text) {
        subWords.push_back({text, id});
        return;
    }
    for (size_t i = 0; i < tokens.GetTokenCount(); ++i) {
        const std::string& token = tokens.GetToken(i);
        if (token.empty()) continue;
        uint64_t tokenId = FindId(token, false);
        if (tokenId == 0) tokenId = GetOovId();
        subWords.push_back({token, tokenId});
        if (!tokens.GetSeparator(i).empty()) subWords.push_back({tokens.GetSeparator(i), 0});
    }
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
    if (!mark && WithoutCharacters(piece, GetAllSeparators()).empty()) mark = true;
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
    if (WithoutCharacters(text, GetAllSeparators()).empty()) {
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

    std::string pendingText;
    uint64_t pendingId = 0;
    std::string pendingSeparators;
    auto flushPending = [&]() {
        if (!pendingText.empty()) {
            index = InsertPiece(text, index, pendingText, pendingId, false);
            sentenceStart = false;
        }
        index = InsertPiece(text, index, pendingSeparators, 0, true);
        pendingText.clear();
        pendingSeparators.clear();
    };
    for (const WordPiece& piece : pieces) {
        if (!piece.text.empty()) {
            flushPending();
            pendingText = piece.text;
            pendingId = piece.id;
        }
        pendingSeparators += piece.trailing;
    }
    flushPending();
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
