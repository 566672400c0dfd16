/*
 * Replaces the separable words of a text in place. Separate walks the words, CutWord turns one
 * into pieces and InsertPiece puts these in front of it one by one. The index passed between them
 * keeps pointing at the word being cut until that word is deleted, so the insertions must come
 * before the deletion.
 */
#include "engine/text/WordSeparator.h"

namespace nwsinger2 {

uint64_t WordSeparator::GetOovId() const {
    return nwsinger2::GetOovId(wordIds_);
}

// The exact text wins over lowered forms. For a first piece the last attempt lowers the key whose
// first letter is already lowered; any other piece goes straight from the exact text to the fully
// lowered one.
uint64_t WordSeparator::FindId(const std::string& text, bool isFirst) const {
    uint64_t id = GetId(text);
    if (id != 0) return id;
    std::string key = text;
    if (isFirst) {
        key = WithFirstLowered(text);
        id = GetId(key);
        if (id != 0) return id;
    }
    return GetId(Lowered(key));
}

void WordSeparator::LookUpPieces(PieceList& pieces) const {
    nwsinger2::LookUpPieces(pieces, [this](const std::string& text, bool isFirst) { return FindId(text, isFirst); });
}

void WordSeparator::DetachQuotes(PieceList& pieces) {
    nwsinger2::DetachQuotes(pieces);
}

void WordSeparator::SetSubWords(StructuredText::Word& word, const std::string& text, uint64_t id,
                                const std::string& set) const {
    SetJoinedSubWords(word, text, id, set, [this](const std::string& part) {
        const uint64_t partId = FindId(part, false);
        return partId != 0 ? partId : GetOovId();
    });
}

void WordSeparator::KeepWhole(StructuredText::Word&, bool&) const {}

StructuredText::Word* WordSeparator::InsertWord(StructuredText& text, uint64_t index, const std::string& piece,
                                                bool mark) const {
    return text.InsertWordBefore(index, piece, mark);
}

// Returns where the word being cut now stands: one further after an insertion, unchanged when
// nothing was inserted.
uint64_t WordSeparator::InsertPiece(StructuredText& text, uint64_t index, const std::string& piece, uint64_t id,
                                    bool mark) const {
    if (piece.empty()) return index;
    // A piece made only of separators becomes a mark even when it arrives as a word, and so gets
    // neither id nor sub-words.
    if (!mark && ConsistsOf(piece, separators_)) mark = true;
    StructuredText::Word* inserted = InsertWord(text, index, piece, mark);
    if (inserted == nullptr) return index;
    if (!mark) {
        inserted->SetWordId(id);
        SetSubWords(*inserted, piece, id, joiners_);
    }
    return index + 1;
}

void WordSeparator::CutWord(StructuredText& text, uint64_t& index, bool& sentenceStart) const {
    PieceList pieces{{text.GetDataManager().GetWord(index)->GetText(), 0, ""}};
    CutPieces(pieces, text.GetNoteSeparator());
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
    // If the word at index 2 gave two words and a mark, index is now 5 and names the cut word
    // itself; deleting it leaves index on the word that followed.
    text.GetDataManager().DeleteWord(index);
}

bool WordSeparator::Separate(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    bool sentenceStart = true;
    // No step in the loop header: CutWord moves index itself, and the count is read again because
    // cutting changes it.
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
