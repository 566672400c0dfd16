/*
 * Spreads one syllable over a queue of notes that hold it. Notes are served from the front and
 * removed, while the vowel and its tone are split again at each step, so what a note gets depends
 * on the splits before it. The last note stays queued.
 */
#include "engine/lyrics/SyllableDistribution.h"

#include "engine/lyrics/ScorePhonemeInfo.h"

namespace nwsinger2 {

namespace {

constexpr const char* kDefaultTone = "1";

}  // namespace

void PendingNote::AddSyllable(const std::vector<std::string>& phonemes, const std::string& tone,
                              const VowelSet& vowels) const {
    // The note still used up its place in the queue, so its part of the syllable is dropped.
    if (note == nullptr) return;
    std::vector<ScorePhonemeInfo> infos;
    for (const std::string& phoneme : phonemes) {
        infos.emplace_back(vowels.count(phoneme) != 0 ? kPhonemeKindVowel : kPhonemeKindConsonant, phoneme, flags);
    }
    note->AddSyllable(infos, language, tone);
}

void DistributeSyllable(std::deque<PendingNote>& queue, const std::vector<std::string>& phonemes,
                        const std::string& tone, const VowelSet& vowels, const DiphthongConverter& diphthongs) {
    if (queue.empty()) return;
    if (queue.size() == 1) {
        queue.front().AddSyllable(phonemes, tone, vowels);
        return;
    }
    // Nothing to hold over the notes.
    if (phonemes.empty()) return;
    // Without a vowel, the last phoneme is the one held.
    size_t vowel = phonemes.size() - 1;
    for (size_t i = 0; i < phonemes.size(); ++i) {
        if (vowels.count(phonemes[i]) != 0) {
            vowel = i;
            break;
        }
    }
    std::string heldTone = tone.empty() ? kDefaultTone : tone;
    std::vector<std::string> rest;
    if (vowel > 0) {
        // The head is split from a copy, because the tail below needs the whole vowel again.
        std::string head = phonemes[vowel];
        std::string headTone = heldTone;
        diphthongs.SplitHead(head, headTone);
        std::vector<std::string> first(phonemes.begin(), phonemes.begin() + static_cast<std::ptrdiff_t>(vowel));
        first.push_back(head);
        queue.front().AddSyllable(first, headTone, vowels);
        queue.pop_front();
        std::string tail = phonemes[vowel];
        diphthongs.SplitTail(tail, heldTone);
        rest.push_back(tail);
        rest.insert(rest.end(), phonemes.begin() + static_cast<std::ptrdiff_t>(vowel) + 1, phonemes.end());
    } else {
        rest = phonemes;
    }
    // If diphthongs leaves "a" unchanged, "k a n" over three notes gives "k a", "a" and "a n". A
    // syllable that starts with its vowel gives its first note the head here as well.
    while (queue.size() > 1) {
        std::string head = rest.front();
        std::string headTone = heldTone;
        diphthongs.SplitHead(head, headTone);
        queue.front().AddSyllable({head}, headTone, vowels);
        queue.pop_front();
        diphthongs.SplitTail(rest.front(), heldTone);
    }
    queue.front().AddSyllable(rest, heldTone, vowels);
}

}  // namespace nwsinger2
