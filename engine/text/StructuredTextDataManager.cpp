/*
 * Keeps the list of words and, for each of three levels, a list of phrases that divides it by word
 * counts alone. FindPhrase adds up these counts to place a word, and the boundary queries, splits
 * and merges rest on it. Inserting or deleting a word adjusts each level, so that the sums go on
 * matching the word list. The searches for words and phrases start from the place found last, held
 * in atomics that const methods update. Code that changes counts before a remembered phrase must
 * call ForgetPhrases.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/text/StructuredText.h"

namespace nwsinger2 {

namespace {

constexpr StructuredText::PhraseLevel kAllLevels[] = {
    StructuredText::kLinguisticPhrase, StructuredText::kAcousticPhrase, StructuredText::kAcousticUtterance};

constexpr uint64_t kPlaceHalfBits = 32;
// One more than the largest number that fits in half of a packed place, so limit - 1 is also the
// mask for the lower half.
constexpr uint64_t kPlaceHalfLimit = uint64_t{1} << kPlaceHalfBits;

[[noreturn]] void ThrowOutOfRange(const char* method) {
    throw std::out_of_range(std::string("StructuredText::DataManager::") + method + "() Index is out of range.");
}

[[noreturn]] void ThrowUnknownError(const char* method) {
    throw std::logic_error(std::string("StructuredText::DataManager::") + method + "() Unknown error.");
}

}  // namespace

StructuredText::DataManager::~DataManager() {
    Clear();
}

StructuredText::DataManager::PhraseList& StructuredText::DataManager::Layer(PhraseLevel level) {
    // An enum variable can hold a value outside its named ones, so the level is checked before it
    // indexes the array.
    if (level < 0 || level >= kPhraseLevelCount) throw std::invalid_argument("StructuredText::DataManager Bad level.");
    return layers_[level];
}

const StructuredText::DataManager::PhraseList& StructuredText::DataManager::Layer(PhraseLevel level) const {
    if (level < 0 || level >= kPhraseLevelCount) throw std::invalid_argument("StructuredText::DataManager Bad level.");
    return layers_[level];
}

StructuredText::Word* StructuredText::DataManager::InsertWord(uint64_t index, const std::string& text, bool mark,
                                                              bool noSeparation) {
    const uint64_t count = words_.size();
    if (index > count) ThrowOutOfRange("InsertWord");
    // Every level's receiving phrase is found before anything changes.
    uint64_t receiving[kPhraseLevelCount] = {};
    if (count != 0) {
        for (PhraseLevel level : kAllLevels) {
            // With words but no phrase in the level, size() - 1 below would wrap around to a huge
            // index.
            if (Layer(level).empty()) ThrowUnknownError("InsertWord");
            // A word inserted where a phrase begins joins that phrase and not the one before: with
            // counts 2 and 3, index 2 gives 2 and 4. Index 5, the end, gives the same counts
            // through the last phrase.
            receiving[level] = index == count ? Layer(level).size() - 1 : GetPhraseIndexFromWordIndex(index, level);
        }
    }
    auto word = std::make_unique<Word>(this, text, mark, noSeparation);
    Word* inserted = word.get();
    words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(index), std::move(word));
    for (PhraseLevel level : kAllLevels) {
        if (count == 0) {
            Layer(level).insert(Layer(level).begin(), std::make_unique<Phrase>(1));
        } else {
            ++Layer(level)[receiving[level]]->wordCount;
        }
    }
    ForgetPhrases();
    return inserted;
}

void StructuredText::DataManager::RemoveWordFromLayer(uint64_t wordIndex, PhraseLevel level,
                                                      const char* emptyPhraseMessage) {
    PhraseList& layer = Layer(level);
    const uint64_t phrase = GetPhraseIndexFromWordIndex(wordIndex, level);
    if (layer[phrase]->wordCount == 0) throw std::logic_error(emptyPhraseMessage);
    // The lookup above has just remembered a place, so forgetting comes after it. Removing a word
    // shifts the words before every later phrase.
    ForgetPhrases();
    if (layer[phrase]->wordCount == 1) {
        layer.erase(layer.begin() + static_cast<std::ptrdiff_t>(phrase));
    } else {
        --layer[phrase]->wordCount;
    }
}

void StructuredText::DataManager::DeleteWord(uint64_t index) {
    if (index >= words_.size()) ThrowOutOfRange("DeleteWord");
    // The levels go first, while the word is still in words_: GetPhraseIndexFromWordIndex checks
    // the index against the list and would refuse the last word once it was erased.
    RemoveWordFromLayer(index, kLinguisticPhrase,
                        "StructuredText::DataManager::DeleteWord() Number of words in linguistic phrase is zero.");
    RemoveWordFromLayer(index, kAcousticPhrase,
                        "StructuredText::DataManager::DeleteWord() Number of words in acoustic phrase is zero.");
    RemoveWordFromLayer(index, kAcousticUtterance,
                        "StructuredText::DataManager::DeleteWord() Number of words in acoustic utterance is zero.");
    // This destroys the word, so pointers to it end here, while those to other words stay valid
    // because the list holds owning pointers and not the words themselves.
    words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(index));
}

StructuredText::Word* StructuredText::DataManager::GetWord(uint64_t index) {
    if (index >= words_.size()) ThrowOutOfRange("GetWord");
    return words_[index].get();
}

const StructuredText::Word* StructuredText::DataManager::GetWord(uint64_t index) const {
    if (index >= words_.size()) ThrowOutOfRange("GetWord");
    return words_[index].get();
}

// Compares addresses only and does not read through the word pointer. With 5 words and 3 found
// last, the order tried is 3, 4, 2, 1, 0. Words far from the last one found cost a longer walk,
// and a pointer that is not in the list costs a full one before the exception.
uint64_t StructuredText::DataManager::GetWordIndex(const Word* word) const {
    const uint64_t count = words_.size();
    // The list may have shrunk since the index was stored, so it is cut to the count. At the count
    // itself the search only goes backwards, and in an empty list it ends at once.
    const uint64_t last = std::min(lastFoundWord_.load(std::memory_order_relaxed), count);
    // Outwards from the word last found, nearest first.
    for (uint64_t distance = 0;; ++distance) {
        const bool ahead = last + distance < count;
        const bool behind = distance != 0 && distance <= last;
        if (!ahead && !behind) break;
        // The count stands for a side that has run off the list, and is skipped below.
        for (const uint64_t i : {ahead ? last + distance : count, behind ? last - distance : count}) {
            if (i == count || words_[i].get() != word) continue;
            // Relaxed order is enough because the index is only a starting point: any value leads
            // to the same answer, in more or fewer steps.
            lastFoundWord_.store(i, std::memory_order_relaxed);
            return i;
        }
    }
    throw std::invalid_argument(
        "StructuredText::DataManager::GetWordIndex() Word pointer is invalid. Target word may not be exist now.");
}

StructuredText::Phrase* StructuredText::DataManager::GetPhrase(PhraseList& layer, uint64_t index, const char* method) {
    if (index >= layer.size()) ThrowOutOfRange(method);
    ForgetPhrases();
    // The level holds owning pointers, so this one stays valid when other phrases are inserted or
    // deleted, until its own phrase is removed.
    return layer[index].get();
}

StructuredText::Phrase* StructuredText::DataManager::GetLinguisticPhrase(uint64_t index) {
    return GetPhrase(Layer(kLinguisticPhrase), index, "GetLinguisticPhrase");
}

StructuredText::Phrase* StructuredText::DataManager::GetAcousticPhrase(uint64_t index) {
    return GetPhrase(Layer(kAcousticPhrase), index, "GetAcousticPhrase");
}

StructuredText::Phrase* StructuredText::DataManager::GetAcousticUtterance(uint64_t index) {
    return GetPhrase(Layer(kAcousticUtterance), index, "GetAcousticUtterance");
}

uint64_t StructuredText::DataManager::GetPhraseCount(PhraseLevel level) const {
    return Layer(level).size();
}

uint64_t StructuredText::DataManager::GetPhraseIndexFromWordIndex(uint64_t wordIndex, PhraseLevel level) const {
    if (wordIndex >= words_.size()) {
        throw std::out_of_range(
            "StructuredText::DataManager::GetPhraseIndexFromWordIndex() Failed to get phrase index from word index.");
    }
    PhrasePlace place{};
    // A valid word that no phrase covers means the counts add up to less than the word count,
    // which is reported as a logic error and not as a bad index.
    if (!FindPhrase(wordIndex, level, place)) ThrowUnknownError("GetPhraseIndexFromWordIndex");
    return place.phrase;
}

void StructuredText::DataManager::InsertPhrase(PhraseLevel level, uint64_t phraseIndex, uint64_t wordCount) {
    PhraseList& layer = Layer(level);
    // An index equal to the phrase count appends. No word is touched, and the new phrase takes
    // over whichever words its place and count give it.
    if (phraseIndex > layer.size()) ThrowOutOfRange("InsertPhrase");
    layer.insert(layer.begin() + static_cast<std::ptrdiff_t>(phraseIndex), std::make_unique<Phrase>(wordCount));
    ForgetPhrases();
}

void StructuredText::DataManager::DeletePhrase(uint64_t phraseIndex, PhraseLevel level) {
    PhraseList& layer = Layer(level);
    if (phraseIndex >= layer.size()) ThrowOutOfRange("DeletePhrase");
    layer.erase(layer.begin() + static_cast<std::ptrdiff_t>(phraseIndex));
    ForgetPhrases();
}

bool StructuredText::DataManager::IsEndOfPhrase(uint64_t wordIndex, PhraseLevel level) const {
    PhrasePlace place{};
    if (!FindPhrase(wordIndex, level, place)) ThrowUnknownError("IsEndOfPhrase");
    // With counts 2 and 3, word 1 is an end since 1 + 1 == 0 + 2, while word 2 is not, since 2 + 1
    // differs from 2 + 3.
    return wordIndex + 1 == place.wordsBefore + Layer(level)[place.phrase]->wordCount;
}

// Splitting or merging at the found phrase leaves the phrases before it, and
// so what is remembered of it, as they were.
void StructuredText::DataManager::SetEndOfPhrase(uint64_t wordIndex, bool end, PhraseLevel level) {
    PhraseList& layer = Layer(level);
    PhrasePlace place{};
    if (!FindPhrase(wordIndex, level, place)) ThrowUnknownError("SetEndOfPhrase");
    const uint64_t i = place.phrase;
    const uint64_t after = place.wordsBefore + layer[i]->wordCount;
    if (wordIndex + 1 == after) {
        // The boundary wanted is already there, or this is the end of the last phrase, which has
        // no next phrase to merge into.
        if (end || i + 1 == layer.size()) return;
        // Removing the boundary after word 1 from counts 2 and 3 leaves one phrase of 5. The
        // earlier phrase is erased along with its attributes and its fixed flag.
        layer[i + 1]->wordCount += layer[i]->wordCount;
        layer.erase(layer.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    if (!end) return;
    // Setting an end at word 1 of a single phrase of 5 inserts a phrase of 5 - 1 - 1 = 3 and cuts
    // the first to 1 - 0 + 1 = 2. The new phrase starts without attributes and unfixed. Inserting
    // before cutting keeps the counts whole if the allocation throws.
    layer.insert(layer.begin() + static_cast<std::ptrdiff_t>(i + 1), std::make_unique<Phrase>(after - wordIndex - 1));
    layer[i]->wordCount = wordIndex - place.wordsBefore + 1;
}

bool StructuredText::DataManager::IsPhraseBoundaryFixed(uint64_t wordIndex, PhraseLevel level) const {
    PhrasePlace place{};
    if (!FindPhrase(wordIndex, level, place)) ThrowUnknownError("IsPhraseBoundaryFixed");
    // The flag belongs to the phrase, so every word in it gets the same answer, not just the last
    // one. SetEndOfPhrase does not consult it.
    return Layer(level)[place.phrase]->boundaryFixed;
}

// With counts 2, 3 and 4 and phrase 2 remembered with 5 words before it, a search for word 3 steps
// back to phrase 1 with 5 - 3 = 2 words before, then stops there because 3 < 2 + 3.
bool StructuredText::DataManager::FindPhrase(uint64_t wordIndex, PhraseLevel level, PhrasePlace& place) const {
    // This call throws on a bad level, so it has to come before lastPhrase_ is indexed.
    const PhraseList& layer = Layer(level);
    uint64_t phrase = 0;
    uint64_t before = 0;
    const uint64_t remembered = lastPhrase_[level].load(std::memory_order_relaxed);
    // An empty memory of 0 wraps around here, which does no harm as the value is used only after
    // the test for 0 below.
    const uint64_t rememberedPhrase = (remembered >> kPlaceHalfBits) - 1;
    const uint64_t rememberedBefore = remembered & (kPlaceHalfLimit - 1);
    if (remembered != 0 && rememberedPhrase < layer.size()) {
        phrase = rememberedPhrase;
        before = rememberedBefore;
        // Back to the nearest phrase that begins at or before the word.
        while (before > wordIndex && phrase > 0 && layer[phrase - 1]->wordCount <= before) {
            --phrase;
            before -= layer[phrase]->wordCount;
        }
        // Stepping back stopped before reaching the word because the counts do not fit the
        // remembered place, so the walk starts again from the first phrase.
        if (before > wordIndex) phrase = before = 0;
    }
    for (; phrase < layer.size(); ++phrase) {
        // A phrase with a count of 0 never runs past the word, so the walk passes over it.
        const uint64_t after = before + layer[phrase]->wordCount;
        if (wordIndex < after) {
            place = {phrase, before};
            RememberPhrase(level, place);
            return true;
        }
        before = after;
    }
    return false;
}

void StructuredText::DataManager::RememberPhrase(PhraseLevel level, const PhrasePlace& place) const {
    const bool fits = place.phrase + 1 < kPlaceHalfLimit && place.wordsBefore < kPlaceHalfLimit;
    // The index is stored plus one, so that phrase 0 with no words before it differs from an empty
    // memory. Phrase 2 with 7 words before it packs as 3 in the upper half and 7 in the lower. A
    // place too large for the halves is stored as 0, and the next search starts at the first
    // phrase.
    const uint64_t packed = fits ? (place.phrase + 1) << kPlaceHalfBits | place.wordsBefore : 0;
    lastPhrase_[level].store(packed, std::memory_order_relaxed);
}

void StructuredText::DataManager::ForgetPhrases() const {
    for (auto& remembered : lastPhrase_) remembered.store(0, std::memory_order_relaxed);
}

void StructuredText::DataManager::Clear() {
    for (int32_t level = kPhraseLevelCount - 1; level >= 0; --level) layers_[level].clear();
    words_.clear();
    // lastFoundWord_ can keep its old value, since GetWordIndex cuts it to the current count.
    ForgetPhrases();
}

bool StructuredText::DataManager::IsEndOfLinguisticPhrase(const Word* word) const {
    // A word that is not in this manager's list makes GetWordIndex throw before a phrase is looked
    // up; the other word-based methods below work the same way.
    return IsEndOfPhrase(GetWordIndex(word), kLinguisticPhrase);
}

void StructuredText::DataManager::SetEndOfLinguisticPhrase(const Word* word, bool end) {
    SetEndOfPhrase(GetWordIndex(word), end, kLinguisticPhrase);
}

bool StructuredText::DataManager::IsLinguisticPhraseBoundaryFixed(const Word* word) const {
    return IsPhraseBoundaryFixed(GetWordIndex(word), kLinguisticPhrase);
}

bool StructuredText::DataManager::IsEndOfAcousticPhrase(const Word* word) const {
    return IsEndOfPhrase(GetWordIndex(word), kAcousticPhrase);
}

void StructuredText::DataManager::SetEndOfAcousticPhrase(const Word* word, bool end) {
    SetEndOfPhrase(GetWordIndex(word), end, kAcousticPhrase);
}

bool StructuredText::DataManager::IsAcousticPhraseBoundaryFixed(const Word* word) const {
    return IsPhraseBoundaryFixed(GetWordIndex(word), kAcousticPhrase);
}

bool StructuredText::DataManager::IsEndOfAcousticUtterance(const Word* word) const {
    return IsEndOfPhrase(GetWordIndex(word), kAcousticUtterance);
}

void StructuredText::DataManager::SetEndOfAcousticUtterance(const Word* word, bool end) {
    SetEndOfPhrase(GetWordIndex(word), end, kAcousticUtterance);
}

bool StructuredText::DataManager::IsAcousticUtteranceBoundaryFixed(const Word* word) const {
    return IsPhraseBoundaryFixed(GetWordIndex(word), kAcousticUtterance);
}

}  // namespace nwsinger2
