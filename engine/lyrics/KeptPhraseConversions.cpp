/*
 * Spares a converter the phrases it has already converted: what a phrase's notes answer is packed
 * into a byte key, and the key finds the syllables recorded for it. Begin, Convert for the phrases
 * and End make up one whole conversion, in which a hit moves from the previous map to the current
 * one. ConvertBetween works outside that pair, on the previous map alone. On a miss the converter
 * runs on wrapped notes that pass its calls on and write the syllables down, so that Give can
 * replay them later.
 */
#include "engine/lyrics/KeptPhraseConversions.h"

#include <utility>

namespace nwsinger2 {

namespace {

// The fixed width of eight bytes needs no separator after it. Machine byte order will do, since
// keys stay in the memory of this object.
void AppendCount(size_t count, std::string& key) {
    const auto value = static_cast<uint64_t>(count);
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length goes first so that neighbouring texts cannot run together: "ab", "c" gives 2 ab 1 c,
// while "a", "bc" gives 1 a 2 bc.
void AppendText(const std::string& text, std::string& key) {
    AppendCount(text.size(), key);
    key += text;
}

// A phrase's note as the converter sees it, whose syllables are also written
// down as they are added.
template <typename Syllables>
class RecordedNote : public IConvertable {
public:
    RecordedNote(IConvertable& note, size_t index, Syllables& syllables)
        : note_(note), index_(index), syllables_(syllables) {}

    bool IsRest() const override { return note_.IsRest(); }
    bool IsConverted() const override { return note_.IsConverted(); }
    bool ApplyPronunciation(const ICharRange* charRange) override { return note_.ApplyPronunciation(charRange); }
    std::string GetLyric() const override { return note_.GetLyric(); }
    int32_t GetLanguage() const override { return note_.GetLanguage(); }
    ScoreSyllabic GetSyllabic() const override { return note_.GetSyllabic(); }
    bool HasBreath() const override { return note_.HasBreath(); }
    const PronunciationLists& GetPronunciations() const override { return note_.GetPronunciations(); }
    void AddSyllable(const std::vector<ScorePhonemeInfo>& phonemes, int32_t language,
                     const std::string& text) override {
        note_.AddSyllable(phonemes, language, text);
        syllables_.push_back({index_, phonemes, language, text});
    }

private:
    // Neither the note nor the list is owned; both must outlive the wrapper, as they do in Record.
    IConvertable& note_;
    size_t index_;
    Syllables& syllables_;
};

}  // namespace

void KeptPhraseConversions::Begin(uint64_t converterState, const std::string& encoding) {
    // begun_ still set means that the last conversion never reached End, so its entries lie
    // divided between the two maps and are dropped.
    if (begun_ || converterState != state_ || encoding != encoding_) previous_.clear();
    current_.clear();
    // The song's phrases mostly come back: room for them at once, not rehashed as they arrive.
    current_.reserve(previous_.size());
    state_ = converterState;
    encoding_ = encoding;
    converted_ = 0;
    reused_ = 0;
    begun_ = true;
}

void KeptPhraseConversions::End() {
    // Entries left in previous_ belong to phrases this conversion did not meet, and the move
    // discards them. The new size is the base of the limit in ConvertBetween.
    previous_ = std::move(current_);
    current_.clear();
    begun_ = false;
    keptAtEnd_ = previous_.size();
}

void KeptPhraseConversions::ResetCounts() {
    converted_ = 0;
    reused_ = 0;
}

void KeptPhraseConversions::ConvertBetween(ILyricConverter& converter, uint64_t converterState,
                                           const std::string& encoding, ConvertableIterator first,
                                           ConvertableIterator last) {
    // While a conversion is open, or under another state or encoding, the kept entries are neither
    // used nor added to.
    if (begun_ || converterState != state_ || encoding != encoding_) {
        converter.Convert(encoding, first, last);
        ++converted_;
        return;
    }
    key_.clear();
    for (ConvertableIterator it = first; it != last; ++it) AppendKey(**it, key_);
    auto found = previous_.find(key_);
    if (found != previous_.end()) {
        Give(found->second, first);
        ++reused_;
        return;
    }
    ++converted_;
    // With 10 phrases at End the map grows here to 21 entries at most, with none to a single one.
    // Past that, phrases are still converted but no longer recorded.
    if (previous_.size() >= 2 * keptAtEnd_ + 1) {
        converter.Convert(encoding, first, last);
        return;
    }
    Conversion conversion;
    Record(converter, encoding, first, last, conversion);
    // Stored only after Record has returned, so a converter that throws leaves no half-recorded
    // entry.
    previous_.emplace(key_, std::move(conversion));
}

void KeptPhraseConversions::Forget() {
    previous_.clear();
    current_.clear();
    begun_ = false;
}

// Everything a converter can ask a note, each part with its length, so that
// two keys are equal exactly when the phrases answer alike.
void KeptPhraseConversions::AppendKey(const IConvertable& note, std::string& key) {
    // One bit per answer: a converted note with a breath gives 2 + 4 = 6.
    key += static_cast<char>((note.IsRest() ? 1 : 0) | (note.IsConverted() ? 2 : 0) | (note.HasBreath() ? 4 : 0));
    AppendCount(static_cast<size_t>(note.GetSyllabic().GetIndex()), key);
    const int32_t language = note.GetLanguage();
    key.append(reinterpret_cast<const char*>(&language), sizeof language);
    AppendText(note.GetLyric(), key);
    const PronunciationLists& pronunciations = note.GetPronunciations();
    // Counting the lists, and then the phonemes in each, keeps one list {a, b} apart from two
    // lists {a} and {b}.
    AppendCount(pronunciations.size(), key);
    for (const std::vector<std::string>& list : pronunciations) {
        AppendCount(list.size(), key);
        for (const std::string& phoneme : list) AppendText(phoneme, key);
    }
}

void KeptPhraseConversions::Convert(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                                    ConvertableIterator last) {
    if (!begun_) {
        converter.Convert(encoding, first, last);
        return;
    }
    key_.clear();
    for (ConvertableIterator it = first; it != last; ++it) AppendKey(**it, key_);
    // current_ is searched first because a phrase that occurs twice in the song had its entry
    // moved there at the first occurrence. State and encoding are not compared here; Begin has
    // done that.
    auto found = current_.find(key_);
    if (found == current_.end()) {
        auto kept = previous_.find(key_);
        if (kept == previous_.end()) {
            Conversion conversion;
            Record(converter, encoding, first, last, conversion);
            current_.emplace(key_, std::move(conversion));
            ++converted_;
            return;
        }
        // The kept entry moves over whole, its key and syllables neither copied nor freed.
        found = current_.insert(previous_.extract(kept)).position;
    }
    Give(found->second, first);
    ++reused_;
}

void KeptPhraseConversions::Record(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                                   ConvertableIterator last, Conversion& conversion) {
    std::vector<RecordedNote<Conversion>> notes;
    notes.reserve(static_cast<size_t>(last - first));
    for (ConvertableIterator it = first; it != last; ++it)
        notes.emplace_back(**it, static_cast<size_t>(it - first), conversion);
    // The pointers are taken only once notes is complete, so no growth of that vector can move the
    // wrappers they point to.
    ConvertableList recorded;
    recorded.reserve(notes.size());
    for (RecordedNote<Conversion>& note : notes) recorded.push_back(&note);
    converter.Convert(encoding, recorded.cbegin(), recorded.cend());
}

void KeptPhraseConversions::Give(const Conversion& conversion, ConvertableIterator first) const {
    for (const Syllable& syllable : conversion) {
        // The index counts from the start of the recorded phrase. Equal keys imply equally many
        // notes, so it fits this phrase too.
        IConvertable& note = **(first + static_cast<std::ptrdiff_t>(syllable.note));
        note.AddSyllable(syllable.phonemes, syllable.language, syllable.text);
    }
}

}  // namespace nwsinger2
