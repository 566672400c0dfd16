/*
 * Supplies the English steps that cut a word into pieces, and the handling of words kept whole and
 * of pieces put back into the text. CutPieces drives the cutting: its steps edit one PieceList in
 * place, from coarse to fine, with lookups in between. The text a cut takes out can stay behind as
 * a piece's trailing text, which JoinApostropheSuffixes later reads. The character sets come from
 * three static getters; together with the apostrophe they decide in KeepWhole what counts as a
 * mark.
 */
#include "engine/text/EnglishWordSeparator.h"

#include "engine/core/StringHelpers.h"
#include "engine/text/TextCharacters.h"

#include <utility>

namespace nwsinger2 {

namespace {

constexpr const char* kConnectableToNext = "_connectable_to_next";
constexpr const char* kOff = "off";
constexpr char kApostrophe = '\'';
const char* const kApostropheSuffixes[] = {"s", "m", "re", "d", "st", "nd", "rd"};

const std::string& GetAllSeparators() {
    // Built on the first call, from getters that use function-local statics too, so nothing
    // depends on the order in which globals are initialised.
    static const std::string all = EnglishWordSeparator::GetJoiners() + EnglishWordSeparator::GetSpacesAndBrackets() +
                                   EnglishWordSeparator::GetSymbols() + std::string(1, kApostrophe);
    return all;
}

bool IsKeptBySymbolSplit(char c) {
    // Joiners count as word characters, so "a-b" stays one piece in SplitAtSymbols.
    return IsAsciiLetter(c) || IsDigit(c) || IsOneOf(c, EnglishWordSeparator::GetJoiners());
}

}  // namespace

EnglishWordSeparator::EnglishWordSeparator(const IStringIdMapper& wordIds)
    : WordSeparator(wordIds, GetJoiners(), GetAllSeparators()) {}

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

std::string EnglishWordSeparator::WithFirstLowered(const std::string& text) const {
    return LowerFirstCharacter(text, GetCharRange());
}

std::string EnglishWordSeparator::Lowered(const std::string& text) const {
    std::string lowered = text;
    ToLower(lowered);
    return lowered;
}

void EnglishWordSeparator::SplitAtString(PieceList& pieces, const std::string& separator) {
    // An empty string is found at every position without moving start on, so the loop below would
    // not end.
    if (separator.empty()) return;
    PieceList out;
    for (WordPiece& piece : pieces) {
        PieceList parts;
        size_t start = 0;
        for (size_t found = piece.text.find(separator); found != std::string::npos;
             found = piece.text.find(separator, start)) {
            // With "|" as separator, "a|b" gives "a" with trailing "|", then "b"; "a|" gives an
            // empty last part.
            parts.push_back({piece.text.substr(start, found - start), 0, separator});
            start = found + separator.size();
        }
        if (parts.empty()) {
            // An uncut piece moves over whole, keeping its id and trailing text.
            out.push_back(std::move(piece));
            continue;
        }
        parts.push_back({piece.text.substr(start), 0, ""});
        AppendCutPieces(out, parts, piece.trailing);
    }
    pieces = std::move(out);
}

void EnglishWordSeparator::MoveTrailingCharacters(PieceList& pieces, const std::string& set) {
    for (WordPiece& piece : pieces) {
        // The namespace qualifier is needed: inside the class the plain name finds this member,
        // which hides the free function for a single piece.
        if (NeedsCut(piece)) nwsinger2::MoveTrailingCharacters(piece, set);
    }
}

void EnglishWordSeparator::JoinApostropheSuffixes(PieceList& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        // "it's" arrives as "it" with trailing "'" and then "s", and leaves as "it" and "'s".
        // Longer trailing text, such as two apostrophes, does not join.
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

void EnglishWordSeparator::CutPieces(PieceList& pieces, const std::string& noteSeparator) const {
    SplitAtString(pieces, noteSeparator);
    SplitPiecesAtCharacters(pieces, GetSpacesAndBrackets());
    LookUpPieces(pieces);
    MoveTrailingCharacters(pieces, GetJoiners());
    DetachQuotes(pieces);
    LookUpPieces(pieces);
    SplitPiecesAtCharacters(pieces, GetSymbols());
    LookUpPieces(pieces);
    // No lookup comes between this cut and the join, so a suffix is looked up with its apostrophe
    // and not as a bare "s".
    SplitPiecesAtCharacters(pieces, std::string(1, kApostrophe));
    JoinApostropheSuffixes(pieces);
    LookUpPieces(pieces);
    SplitAtSymbols(pieces);
    LookUpPieces(pieces);
    // Repeated because the cuts since the first pass can leave a joiner at a new end: "a-/b" ended
    // in "b" then, but yields "a-".
    MoveTrailingCharacters(pieces, GetJoiners());
    LookUpPieces(pieces);
}

void EnglishWordSeparator::KeepWhole(StructuredText::Word& word, bool& sentenceStart) const {
    const std::string& text = word.GetText();
    uint64_t id = GetId(text);
    if (id == 0 && !text.empty()) {
        id = FindId(text, sentenceStart);
        if (id == 0) id = GetOovId();
    }
    word.SetWordId(id);
    SetSubWords(word, text, id, GetAllSeparators());
    // A mark leaves sentenceStart as it was, so an opening bracket does not use up the sentence
    // start of the word after it.
    if (ConsistsOf(text, GetAllSeparators())) {
        word.SetMark(true);
    } else {
        sentenceStart = false;
    }
}

StructuredText::Word* EnglishWordSeparator::InsertWord(StructuredText& text, uint64_t index, const std::string& piece,
                                                       bool mark) const {
    std::string trimmed = piece;
    TrimString(trimmed);
    bool separatorRemoved = false;
    const std::string& separator = text.GetNoteSeparator();
    if (!separator.empty()) {
        // The search restarts at the front because an erasure can bring two halves of a separator
        // together. Each pass shortens the text, so the loop ends.
        for (size_t found = trimmed.find(separator); found != std::string::npos; found = trimmed.find(separator)) {
            trimmed.erase(found, separator.size());
            separatorRemoved = true;
        }
    }
    if (trimmed.empty()) {
        // With no word of its own to carry the broken link, the separator is recorded on the word
        // before; at index 0 there is none. Callers get null in either case.
        if (index > 0 && separatorRemoved) {
            text.GetDataManager().GetWord(index - 1)->SetAttribute(kConnectableToNext, kOff);
        }
        return nullptr;
    }
    StructuredText::Word* inserted = text.InsertWordBefore(index, trimmed, mark);
    if (separatorRemoved) inserted->SetAttribute(kConnectableToNext, kOff);
    return inserted;
}

}  // namespace nwsinger2
