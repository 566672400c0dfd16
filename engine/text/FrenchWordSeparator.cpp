/*
 * Supplies the French rules for the general word separator: the character sets to cut at, the
 * lower-casing and the sequence of cuts. The sets go to the base class on construction, and
 * CutPieces then works on a shared piece list from coarse cuts to fine ones, with dictionary
 * look-ups in between. Single-byte characters are judged by fixed ASCII sets, multi-byte ones by
 * the list the caller supplies.
 */
#include "engine/text/FrenchWordSeparator.h"

#include <algorithm>

#include "engine/core/StringHelpers.h"
#include "engine/text/TextCharacters.h"

namespace nwsinger2 {

namespace {

const std::string& GetAllFrenchSeparators() {
    // Built on the first call from the other function-local sets, so it does not depend on the
    // initialisation order of globals.
    static const std::string all = FrenchWordSeparator::GetJoiners() + FrenchWordSeparator::GetBlanksAndBrackets() +
                                   FrenchWordSeparator::GetSymbols();
    return all;
}

}  // namespace

FrenchWordSeparator::FrenchWordSeparator(const IStringIdMapper& wordIds, const StringConverter& lowerCase,
                                         const std::vector<std::string>& multibyteWordChars)
    : WordSeparator(wordIds, GetJoiners(), GetAllFrenchSeparators()),
      lowerCase_(lowerCase),
      multibyteWordChars_(multibyteWordChars) {}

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

std::string FrenchWordSeparator::WithFirstLowered(const std::string& text) const {
    // The length is in bytes: for "Été" it is 2, so "É" goes through the converter and "té" is
    // appended as it is. A single byte takes the plain ToLower path.
    const uint64_t length = GetClampedCharLength(GetCharRange(), text, 0);
    std::string first = text.substr(0, length);
    if (length == 1) {
        ToLower(first);
    } else {
        first = lowerCase_.Convert(first);
    }
    return first + text.substr(length);
}

std::string FrenchWordSeparator::Lowered(const std::string& text) const {
    return lowerCase_.Convert(text);
}

void FrenchWordSeparator::MoveTrailingCharacters(PieceList& pieces) {
    if (pieces.empty() || !NeedsCut(pieces.back())) return;
    // The qualified name reaches the namespace function; without it the lookup would stop at this
    // member of the same name.
    nwsinger2::MoveTrailingCharacters(pieces.back(), GetJoiners());
}

bool FrenchWordSeparator::IsWordCharacter(const std::string& text, uint64_t position, uint64_t length) const {
    if (length == 1) {
        const char c = text[position];
        return IsAsciiLetter(c) || IsDigit(c) || IsOneOf(c, GetJoiners());
    }
    // The bytes are compared exactly, without case folding, so a capital such as "É" counts only
    // when the list holds it as well.
    const std::string character = text.substr(position, length);
    return std::find(multibyteWordChars_.begin(), multibyteWordChars_.end(), character) != multibyteWordChars_.end();
}

void FrenchWordSeparator::SplitAtSymbols(PieceList& pieces) const {
    // The first callback gives the byte length of a character, so that the split steps over whole
    // characters; the second decides whether that character may stay inside a word.
    SplitAtNonWordCharacters(
        pieces,
        [this](const std::string& text, uint64_t position) {
            return GetClampedCharLength(GetCharRange(), text, position);
        },
        [this](const std::string& text, uint64_t position, uint64_t length) {
            return IsWordCharacter(text, position, length);
        });
}

void FrenchWordSeparator::CutPieces(PieceList& pieces, const std::string&) const {
    // The look-up after a cut lets a newly found dictionary word escape the finer cuts. In "ou/et"
    // the "/" is not in this first set, so the whole piece is looked up before the symbol step may
    // divide it.
    SplitPiecesAtCharacters(pieces, GetBlanksAndBrackets());
    LookUpPieces(pieces);
    MoveTrailingCharacters(pieces);
    DetachQuotes(pieces);
    LookUpPieces(pieces);
    SplitPiecesAtCharacters(pieces, GetSymbols());
    LookUpPieces(pieces);
    SplitAtSymbols(pieces);
    LookUpPieces(pieces);
    // Repeated because the cuts since the first pass may have left a different last piece.
    MoveTrailingCharacters(pieces);
    LookUpPieces(pieces);
}

}  // namespace nwsinger2
