/*
 * Builds a pronunciation for a word from its spelling alone. AnalyzeWord reduces the text to
 * lower-case letters, lets the CRF cut them into syllables, and passes each syllable with its
 * position through three feature makers to the onset, nucleus and coda trees. The trees' answers
 * become the phonemes of a new syllable on the target word, with stress digits added to the
 * vowels. The trees must be loaded and the CRF set before words are analysed.
 */
#include "engine/text/EnglishUnknownWordAnalyzer.h"

#include <stdexcept>

#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr const char* kVowelLetters = "aeiouy";
constexpr const char* kSyllableEnd = "1";
constexpr char kPad = '-';
constexpr char kStressed = '1';
constexpr char kUnstressed = '0';

bool IsVowelLetter(char c) {
    return std::string(kVowelLetters).find(c) != std::string::npos;
}

// The first k letters, padded with '-' at the end.
std::string First(const std::string& text, size_t k) {
    std::string window = text.substr(0, k);
    window.resize(k, kPad);
    return window;
}

// The last k letters, padded with '-' in front.
std::string Last(const std::string& text, size_t k) {
    if (text.size() >= k) return text.substr(text.size() - k);
    return std::string(k - text.size(), kPad) + text;
}

// The letters at positions from .. from + k - 1, '-' beyond the text.
std::string At(const std::string& text, size_t from, size_t k) {
    std::string window;
    for (size_t i = from; i < from + k; ++i) window += i < text.size() ? text[i] : kPad;
    return window;
}

// Gives an empty string when nothing would remain, which Last then pads to all '-'.
std::string DropLast(const std::string& text, size_t count) {
    return text.size() > count ? text.substr(0, text.size() - count) : std::string();
}

// The parts of a syllable's spelling the trees look at.
struct SpellingParts {
    std::string onset;
    std::string coda;
    std::string firstVowelRun;
    std::string lastVowelRun;

    // Expects lower-case letters, and 'y' always counts as a vowel. "strength" gives onset "str",
    // coda "ngth" and "e" for both vowel runs; "make" gives onset "m", runs "a" and "e", and an
    // empty coda.
    explicit SpellingParts(const std::string& t) {
        const size_t firstVowel = t.find_first_of(kVowelLetters);
        // Without a vowel the letters serve both ends: "nth" has onset "nth" and coda "th", and
        // both runs stay empty. The empty text is handled apart because substr(1) would throw on
        // it.
        if (firstVowel == std::string::npos) {
            onset = t;
            coda = t.empty() ? t : t.substr(1);
            return;
        }
        const size_t lastVowel = t.find_last_of(kVowelLetters);
        onset = t.substr(0, firstVowel);
        coda = t.substr(lastVowel + 1);
        size_t runEnd = firstVowel;
        while (runEnd < t.size() && IsVowelLetter(t[runEnd])) ++runEnd;
        firstVowelRun = t.substr(firstVowel, runEnd - firstVowel);
        size_t runStart = lastVowel;
        while (runStart > 0 && IsVowelLetter(t[runStart - 1])) --runStart;
        lastVowelRun = t.substr(runStart, lastVowel + 1 - runStart);
    }
};

// Letter count, syllables before and syllables after. The last one relies on the index being below
// the number, as SetSyllablePosition ensures; on a fresh SyllableInfo, 0 - 0 - 1 would wrap to a
// huge value.
std::vector<std::string> PositionFeatures(const SyllableInfo& syllable) {
    return {std::to_string(syllable.GetText().size()), std::to_string(syllable.GetIndex()),
            std::to_string(syllable.GetNumber() - syllable.GetIndex() - 1)};
}

// An empty answer, or one that starts with '-', means that this part of the syllable has no
// phonemes. Otherwise '/' separates them, so "s/t" adds two.
void AppendPhonemes(const std::string& answer, const char* type, StructuredText::Syllable& syllable) {
    if (answer.empty() || answer[0] == kPad) return;
    StringTokenizer pieces(answer, "/", false);
    for (size_t i = 0; i < pieces.GetTokenCount(); ++i) syllable.AddPhoneme({pieces.GetToken(i), type});
}

}  // namespace

void SyllableInfo::SetSyllablePosition(uint64_t index, uint64_t number) {
    if (index >= number) throw std::logic_error("SyllableInfo::SetSyllablePosition() Index is larger than number.");
    index_ = index;
    number_ = number;
}

IInputStream& EnglishUnknownWordAnalyzer::FromStream(IInputStream& stream) {
    Clear();
    try {
        onsetTree_.FromStream(stream);
        nucleusTree_.FromStream(stream);
        codaTree_.FromStream(stream);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& EnglishUnknownWordAnalyzer::ToStream(IOutputStream& stream) {
    onsetTree_.ToStream(stream);
    nucleusTree_.ToStream(stream);
    codaTree_.ToStream(stream);
    return stream;
}

void EnglishUnknownWordAnalyzer::Clear() {
    onsetTree_.Clear();
    nucleusTree_.Clear();
    codaTree_.Clear();
}

std::vector<std::string> EnglishUnknownWordAnalyzer::MakeOnsetFeatures(const SyllableInfo& syllable) {
    const std::string& t = syllable.GetText();
    const SpellingParts parts(t);
    std::vector<std::string> features = PositionFeatures(syllable);
    features.insert(features.end(),
                    {First(t, 1), First(t, 2), First(t, 3), Last(parts.onset, 1), Last(parts.onset, 2),
                     Last(parts.onset, 3), First(parts.firstVowelRun, 1), First(parts.firstVowelRun, 2)});
    return features;
}

// The features carry no names, so their order is part of the contract with the stored tree. For
// "night" the six spelling windows are "nig", "igh", "ght" from the front and "ght", "igh", "nig"
// from the back; for "go" they are "go-", "o--", "---", "-go", "--g", "---".
std::vector<std::string> EnglishUnknownWordAnalyzer::MakeNucleusFeatures(const SyllableInfo& syllable) {
    const std::string& t = syllable.GetText();
    const SpellingParts parts(t);
    std::vector<std::string> features = PositionFeatures(syllable);
    features.insert(features.end(),
                    {First(t, 3), At(t, 1, 3), At(t, 2, 3), Last(t, 3), Last(DropLast(t, 1), 3),
                     Last(DropLast(t, 2), 3), First(parts.firstVowelRun, 1), First(parts.firstVowelRun, 2),
                     Last(parts.lastVowelRun, 1), Last(parts.lastVowelRun, 2), Last(parts.onset, 1),
                     Last(parts.onset, 2), First(parts.coda, 1), First(parts.coda, 2)});
    return features;
}

std::vector<std::string> EnglishUnknownWordAnalyzer::MakeCodaFeatures(const SyllableInfo& syllable) {
    const std::string& t = syllable.GetText();
    const SpellingParts parts(t);
    std::vector<std::string> features = PositionFeatures(syllable);
    features.insert(features.end(), {Last(t, 1), Last(t, 2), Last(t, 3), First(parts.coda, 1), First(parts.coda, 2),
                                     First(parts.coda, 3), Last(parts.lastVowelRun, 1), Last(parts.lastVowelRun, 2)});
    return features;
}

bool EnglishUnknownWordAnalyzer::AnalyzeWord(const std::string& text, StructuredText::Word& target) const {
    std::string letters;
    for (char c : text) {
        if (IsAsciiLetter(c)) letters += c;
    }
    // Comes before the CRF check, so a text such as "42" succeeds even when no CRF is set.
    if (letters.empty()) return true;
    ToLower(letters);
    if (syllableCrf_ == nullptr) throw std::logic_error("EnglishUnknownWordAnalyzer::AnalyzeWord() Not constructed.");

    std::vector<CrfModel::Row> rows;
    for (char letter : letters) rows.push_back({std::string(1, letter)});
    std::vector<std::string> labels;
    if (!syllableCrf_->estimate(rows, labels)) return false;
    // The loop below indexes labels by letter, so both must have the same length.
    if (labels.size() != letters.size()) {
        throw std::logic_error(
            "EnglishUnknownWordAnalyzer::AnalyzeWord() Crf classifier returned vector of invalid size.");
    }
    labels.back() = kSyllableEnd;

    // A label "1" closes the syllable after its letter; other labels let it go on. For "happy", a
    // "1" on the first 'p' gives "hap" and "py". No syllable is opened after the last letter, so
    // none is empty.
    std::vector<std::string> spellings(1);
    for (size_t i = 0; i < letters.size(); ++i) {
        spellings.back() += letters[i];
        if (labels[i] == kSyllableEnd && i + 1 < letters.size()) spellings.emplace_back();
    }
    std::vector<SyllableInfo> syllables(spellings.size());
    for (size_t i = 0; i < spellings.size(); ++i) {
        syllables[i].SetText(spellings[i]);
        syllables[i].SetSyllablePosition(i, spellings.size());
    }

    // Lives across the syllables so that one vowel in the word gets '1' and later ones get '0',
    // even two vowels from a single nucleus answer. If the first syllable yields no vowel, the
    // stress passes to the next one that does.
    bool firstVowel = true;
    for (const SyllableInfo& info : syllables) {
        std::string onset;
        std::string nucleus;
        std::string coda;
        if (!onsetTree_.Predict(MakeOnsetFeatures(info), onset) ||
            !nucleusTree_.Predict(MakeNucleusFeatures(info), nucleus) ||
            !codaTree_.Predict(MakeCodaFeatures(info), coda)) {
            return false;
        }
        StructuredText::Syllable syllable;
        AppendPhonemes(onset, "c", syllable);
        AppendPhonemes(nucleus, "v", syllable);
        AppendPhonemes(coda, "c", syllable);
        for (StructuredText::Phoneme& phoneme : syllable.phonemes) {
            if (phoneme.type != "v") continue;
            phoneme.name += firstVowel ? kStressed : kUnstressed;
            firstVowel = false;
        }
        target.GetSyllables().push_back(syllable);
    }
    return true;
}

}  // namespace nwsinger2
