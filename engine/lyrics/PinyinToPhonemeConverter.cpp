/*
 * Converts pinyin lyrics into toned syllables and hands their phonemes to the notes that sing
 * them. Configure supplies vowels, stretch rules and tone marks; Load supplies the phoneme table
 * and the fallback models. Convert walks the notes in order, rewrites tone marks as digits,
 * gathers letters in a buffer that can outlast a note, and on each completed syllable calls
 * FindPhonemes and DistributeSyllable. Notes that bring their own pronunciations also have those
 * lists distributed, each as a separate syllable.
 */
#include "engine/lyrics/PinyinToPhonemeConverter.h"

#include <deque>
#include <vector>

#include "engine/core/MultibyteCharRange.h"
#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"
#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {

constexpr const char* kVowelsKey = "VOWELS";
constexpr const char* kStretchRulesKey = "VOWEL_STRETCH_RULES";
constexpr const char* kToneMarksKey = "PINYIN_TONE_MARKS_";
constexpr int kFirstMarkedTone = 1;
constexpr int kLastMarkedTone = 4;
constexpr const char* kToneDigits = "01234";
constexpr char kSyllableSeparator = '\'';
constexpr const char* kDefaultTone = "1";
constexpr const char* kSilence = "sil";
constexpr size_t kPartCount = 2;

std::vector<std::string> Split(const std::string& text, const char* separator) {
    std::vector<std::string> pieces;
    StringTokenizer split(text, separator, false, &pieces);
    return pieces;
}

bool IsPinyinVowelLetter(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'v';
}

bool IsToneDigit(char c) {
    return c >= '0' && c <= '4';
}

// Inside a word only kSingle or kEnd finishes it; outside, only kBegin or kMiddle starts one. Any
// other value leaves the state as it was.
bool UpdateWordContinues(bool continues, const ScoreSyllabic& syllabic) {
    if (continues) return !(syllabic == ScoreSyllabic::kSingle || syllabic == ScoreSyllabic::kEnd);
    return syllabic == ScoreSyllabic::kBegin || syllabic == ScoreSyllabic::kMiddle;
}

}  // namespace

void PinyinToPhonemeConverter::Configure(const Configuration& configuration) {
    vowels_.clear();
    for (std::string vowel : Split(configuration.Get(kVowelsKey), ",")) {
        TrimString(vowel);
        vowels_.insert(vowel);
    }
    diphthongs_.Clear();
    diphthongs_.Load(configuration.Get(kStretchRulesKey));
    toneMarks_.clear();
    for (int tone = kFirstMarkedTone; tone <= kLastMarkedTone; ++tone) {
        for (const std::string& item : Split(configuration.Get(kToneMarksKey + std::to_string(tone)), ",")) {
            std::vector<std::string> parts = Split(item, ":");
            if (parts.size() != kPartCount) continue;
            TrimString(parts[0]);
            TrimString(parts[1]);
            // An empty mark would match at every position, and ConvertToneMarks would then loop
            // forever because it advances by the mark's length.
            if (parts[0].empty() || parts[1].empty()) continue;
            // With "á:a" under tone 2 the mark "á" maps to the letter "a" and the digit "2". A
            // mark listed under several tones keeps the highest one, as the tones are read in
            // ascending order.
            toneMarks_[parts[0]] = {parts[1], std::to_string(tone)};
        }
    }
}

bool PinyinToPhonemeConverter::Load(IInputStream& phonemeTable, IInputStream& initialModel, IInputStream& finalModel) {
    phonemeTable_.Clear();
    syllableModel_.Clear();
    try {
        if (phonemeTable_.Load(phonemeTable, false) && syllableModel_.Load(initialModel, finalModel)) return true;
    } catch (const StreamException&) {
    }
    // This also drops the vowels, stretch rules and tone marks, so Configure has to run again
    // after a failed Load.
    Clear();
    return false;
}

void PinyinToPhonemeConverter::Clear() {
    phonemeTable_.Clear();
    syllableModel_.Clear();
    vowels_.clear();
    diphthongs_.Clear();
    toneMarks_.clear();
}

// position must not be past the end of text, or compare throws; ConvertToneMarks checks this
// before calling.
bool PinyinToPhonemeConverter::StartsWithToneMark(const std::string& text, size_t position) const {
    for (const auto& entry : toneMarks_) {
        if (text.compare(position, entry.first.size(), entry.first) == 0) return true;
    }
    return false;
}

// The digit of a marked vowel is held until the syllable's letters end: an
// "n" or "r" stays in the syllable unless a vowel follows it (then it
// starts the next one), and "ng" always stays.
std::string PinyinToPhonemeConverter::ConvertToneMarks(const std::string& text) const {
    if (toneMarks_.empty()) return text;
    std::string out;
    std::string held;
    size_t position = 0;
    while (position < text.size()) {
        bool marked = false;
        for (const auto& [mark, entry] : toneMarks_) {
            if (text.compare(position, mark.size(), mark) != 0) continue;
            // A digit still held here belongs to the previous marked vowel, so it is written
            // before the new letter. With marks for ǐ and ǎ, "nǐhǎo" becomes "ni3hao3": the h
            // releases the first 3, the o keeps the second one held, and the end of the text
            // releases it.
            out += held + entry.first;
            held = entry.second;
            position += mark.size();
            marked = true;
            break;
        }
        if (marked) continue;
        const char c = text[position];
        if (held.empty() || IsPinyinVowelLetter(c)) {
            out += c;
            ++position;
            continue;
        }
        // A marked vowel is not an ASCII letter, so it needs its own test. In "xīnán" the first n
        // is followed by one and opens the next syllable, giving "xi1nan2".
        const bool vowelFollows = position + 1 < text.size() &&
                                  (IsPinyinVowelLetter(text[position + 1]) || StartsWithToneMark(text, position + 1));
        // Tested before the single n, so "fāngàn" becomes "fang1an4" with the g kept in the first
        // syllable.
        if (c == 'n' && position + 1 < text.size() && text[position + 1] == 'g') {
            out += "ng" + held;
            position += 2;
        } else if ((c == 'n' || c == 'r') && !vowelFollows) {
            out += std::string(1, c) + held;
            ++position;
        } else {
            out += held + c;
            ++position;
        }
        held.clear();
    }
    return out + held;
}

bool PinyinToPhonemeConverter::FindPhonemes(const std::string& syllable, std::vector<std::string>& phonemes) {
    // The table needs the exact syllable; the models are asked only when it has no such entry.
    if (const PhonemeTable::Result* entry = phonemeTable_.Find(syllable)) {
        phonemes = entry->phonemes;
        return true;
    }
    return syllableModel_.Convert(syllable, phonemes);
}

bool PinyinToPhonemeConverter::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) {
    static const Utf8CharRange utf8;
    const std::vector<IConvertable*> notes(first, last);
    std::vector<bool> consumed(notes.size(), false);
    // Letters of a syllable not yet complete; they carry over to the next note while the word
    // continues.
    std::string buffer;
    std::deque<PendingNote> queue;
    bool wordContinues = true;
    for (size_t index = 0; index < notes.size(); ++index) {
        if (consumed[index]) continue;
        IConvertable& note = *notes[index];
        // With no syllable open, the notes queued so far belong to finished syllables.
        if (buffer.empty()) queue.clear();
        wordContinues = UpdateWordContinues(wordContinues, note.GetSyllabic());
        // The last note ends the word whatever its syllabic says, otherwise letters still in the
        // buffer would never be converted.
        if (wordContinues && index + 1 == notes.size()) wordContinues = false;

        std::string text = note.GetLyric();
        TrimString(text);
        const uint32_t flags = ParseScoreFlagSymbols(text, nullptr);
        // Lower case has to come before ConvertToneMarks, which recognises only lower-case n, r, g
        // and vowels.
        ToLowerSingleByteChars(text, utf8);
        text = ConvertToneMarks(text);
        const PronunciationLists lists = note.GetPronunciations();
        // A note with its own pronunciations is queued as null, because the loop over lists below
        // deals with it separately.
        queue.emplace_back(lists.empty() ? &note : nullptr, language_, flags);

        size_t position = 0;
        // The body runs once even for empty text, so a note without letters can still end the word
        // and complete the buffer.
        do {
            std::string tone;
            if (position < text.size()) {
                size_t stop = text.find_first_of(std::string(kToneDigits) + kSyllableSeparator, position);
                if (stop == std::string::npos) stop = text.size();
                buffer += text.substr(position, stop - position);
                position = stop;
                // Takes in the whole run of digits and apostrophes after the letters. "xi1'an4"
                // gives xi with tone 1 and an with tone 4; in "xi'an" the apostrophe gives xi the
                // default tone. Of several digits the last counts.
                for (; position < text.size(); ++position) {
                    if (text[position] == kSyllableSeparator) {
                        if (tone.empty()) tone = kDefaultTone;
                    } else if (IsToneDigit(text[position])) {
                        tone = std::string(1, text[position]);
                    } else {
                        break;
                    }
                }
            }
            // A tone or apostrophe ends a syllable at once; without one it ends with the text, and
            // only if the word ends too. "zh" on a kBegin note and "ong1" on the next therefore
            // make one syllable, zhong, with both notes queued.
            const bool complete = !tone.empty() || (!wordContinues && position >= text.size());
            if (!complete) continue;
            if (tone.empty()) tone = kDefaultTone;
            if (buffer.empty()) continue;
            std::vector<std::string> phonemes;
            if (FindPhonemes(buffer, phonemes)) {
                // Only the last syllable of a note can be held on by the notes after it.
                if (position >= text.size()) {
                    // Following notes without text hold the syllable on.
                    for (size_t next = index + 1; next < notes.size(); ++next) {
                        IConvertable& following = *notes[next];
                        if (!following.GetPronunciations().empty()) break;
                        std::string lyric = following.GetLyric();
                        const uint32_t followingFlags = ParseScoreFlagSymbols(lyric, nullptr);
                        TrimString(lyric);
                        if (!lyric.empty()) break;
                        queue.emplace_back(&following, language_, followingFlags);
                        // The outer loop skips consumed notes, so their effect on the word state
                        // has to be applied here.
                        wordContinues = UpdateWordContinues(wordContinues, following.GetSyllabic());
                        consumed[next] = true;
                    }
                }
                DistributeSyllable(queue, phonemes, tone, vowels_, diphthongs_);
            }
            // Cleared even when no phonemes were found, so an unknown syllable does not run into
            // the next one.
            buffer.clear();
        } while (position < text.size());

        for (const std::vector<std::string>& list : lists) {
            std::vector<std::string> phonemes = list;
            std::string tone;
            for (std::string& phoneme : phonemes) {
                const size_t digit = phoneme.find_first_of(kToneDigits);
                if (digit == std::string::npos) continue;
                // The first digit found sets the tone of the whole list, and each phoneme loses
                // its first digit: "a3", "n" becomes a, n with tone 3.
                if (tone.empty()) tone = phoneme.substr(digit, 1);
                phoneme.erase(digit, 1);
            }
            // A fresh queue for each list keeps the lists apart as separate syllables on the same
            // note.
            std::deque<PendingNote> own{PendingNote(&note, language_, flags)};
            DistributeSyllable(own, phonemes, tone.empty() ? kDefaultTone : tone, vowels_, diphthongs_);
        }
    }
    return true;
}

void PinyinToPhonemeConverter::GetSilencePhoneme(std::string& out) const {
    out = kSilence;
}

bool PinyinToPhonemeConverter::IsConvertible(uint64_t markBits, int32_t language, std::string& out) const {
    if (!IsSupportedLanguage(language)) return false;
    out = std::to_string(markBits);
    return true;
}

}  // namespace nwsinger2
