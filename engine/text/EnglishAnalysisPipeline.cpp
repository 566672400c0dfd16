/*
 * Runs an English text through its analysis steps in a fixed order and ends by writing phoneme and
 * pronunciation attributes on the words. Part-of-speech and word-class results sit in an
 * EnglishPosInfo built from the words, while merges and phoneme changes go into the text itself.
 * Without given phonemes the phrase analyser works on that info; with them, the word boundary
 * estimator takes its place. The attribute steps come last because they write out phonemes that
 * the earlier rules may have changed.
 */
#include <string>

#include "engine/core/StringHelpers.h"
#include "engine/text/EnglishPronunciationAnalyzer.h"
#include "engine/text/EnglishTextAnalyzer.h"
#include "engine/text/EnglishWordSeparator.h"

// The analysis of a whole English text and the small rules it applies
// between its components.

namespace nwsinger2 {

namespace {

std::string Lowered(const std::string& text) {
    std::string lowered = text;
    ToLower(lowered);
    return lowered;
}

bool HasSyllable(const StructuredText::Word& word) {
    return !word.GetSyllables().empty();
}

}  // namespace

// A false result can leave the text partly changed, as steps edit it in place, for example by
// adding the final mark. The article and possessive rules read and edit syllables, so they follow
// the pronunciation step.
bool EnglishTextAnalyzer::Analyze(StructuredText& text, const std::vector<std::string>* givenPhonemes) {
    if (text.GetText().empty()) return false;
    if (!charReplacer_.IsEmpty()) charReplacer_.ReplaceInText(text);
    if (!normalizer_.Normalize(text)) return false;
    EnglishWordSeparator separator(wordIds_);
    if (!separator.Separate(text)) return false;
    EnsureFinalMark(text);

    EnglishPosInfo info(&wordIds_);
    info.Build(text, &detailedPosMap_, &posMap_, &wordClassMap_);
    if (!posAnalyzer_.Analyze(info)) return false;
    AssignWordClasses(info);

    const EnglishPronunciationAnalyzer pronunciations(systemDictionary_, userDictionary_, unknownWordAnalyzer_);
    if (!pronunciations.Analyze(text)) return false;
    ApplyDefiniteArticleRule(text);
    MergePossessive(text);

    WordBoundaryEstimator::Result sung;
    bool estimated = false;
    if (givenPhonemes != nullptr) {
        WordBoundaryEstimator estimator;
        if (!estimator.SetConfiguration(configuration_)) return false;
        estimated = estimator.Estimate(text, *givenPhonemes, sung);
        // A failed estimate is not refused by itself: its result must still have as many entries
        // as there are words with syllables. The flag only decides below whether flapping is
        // reflected.
        if (!CheckSoundingWordCount(sung.GetSize(), text)) return false;
        if (!WordBoundaryEstimator::ApplyResult(sung, text)) return false;
        ReflectLinkingOff(sung, text);
    } else if (!phraseAnalyzer_.Analyze(info)) {
        return false;
    }
    ApplyNonRhoticLinking(text);
    if (linking_) linkingConverter_.Apply(text);
    if (flapping_) {
        ApplyFlapping(text);
        if (givenPhonemes != nullptr && estimated) ReflectFlapping(sung, text);
    }
    sung.Clear();
    info.Clear();

    StructuredText::DataManager& words = text.GetDataManager();
    // Removes words without text, among them those emptied by MergePossessive, once info is no
    // longer needed. The index moves on only when nothing was deleted, because the next word takes
    // the deleted one's place.
    for (uint64_t i = 0; i < words.GetWordCount();) {
        if (words.GetWord(i)->GetText().empty()) {
            words.DeleteWord(i);
        } else {
            ++i;
        }
    }
    if (!tobiAnalyzer_.Analyze(text)) return false;
    MergeSoundlessAcousticPhrases(text);
    BuildPronunciationAttributes(text);
    BuildPhonemeAttributes(text);
    FillMissingAttributes(text);
    return true;
}

// Makes the text end in a mark that is not blank. Going back from the end, one such mark among the
// trailing marks is enough. Otherwise a "." is appended to a blank final mark, or inserted as a
// new mark after a final word.
void EnglishTextAnalyzer::EnsureFinalMark(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    const uint64_t count = words.GetWordCount();
    if (count == 0) return;
    for (uint64_t i = count; i-- > 0;) {
        const StructuredText::Word& word = *words.GetWord(i);
        if (!word.IsMark()) break;
        std::string trimmed = word.GetText();
        TrimString(trimmed);
        if (!trimmed.empty()) return;
    }
    StructuredText::Word& last = *words.GetWord(count - 1);
    if (last.IsMark()) {
        last.SetText(last.GetText() + ".");
        last.GetSubWords().clear();
        return;
    }
    words.InsertWord(count, ".", true, false);
    // Clears the phrase ends on the word that was last, so that no boundary parts it from the new
    // mark.
    StructuredText::Word& former = *words.GetWord(count - 1);
    words.SetEndOfAcousticPhrase(&former, false);
    words.SetEndOfLinguisticPhrase(&former, false);
}

// The class comes from the first source that knows the unit: its part of speech, the whole word,
// the part before an apostrophe ("she" for "she'll"), and failing these "content". An id of 0
// counts as not found, and units with word id 0 are passed over.
void EnglishTextAnalyzer::AssignWordClasses(EnglishPosInfo& info) const {
    for (size_t k = 0; k < info.size(); ++k) {
        IEnglishPosUnit& unit = info[k];
        if (unit.GetDetailedPosId() != 0) unit.SetPosId(posConverter_.Find(unit.GetDetailedPosId()));
    }
    const uint64_t contentId = wordClassMap_.Get("content");
    for (size_t k = 0; k < info.size(); ++k) {
        IEnglishPosUnit& unit = info[k];
        if (unit.GetWordId() == 0) continue;
        const uint32_t posId = static_cast<uint32_t>(unit.GetPosId());
        const uint64_t byPos = wordClassMap_.Get(posMap_.GetString(posId));
        if (byPos != 0) {
            unit.SetWordClassId(byPos);
            continue;
        }
        const uint64_t byWord = wordClassConverter_.Find(unit.GetWordId());
        if (byWord != 0) {
            unit.SetWordClassId(byWord);
            continue;
        }
        const std::string unitText = unit.GetText();
        const size_t apostrophe = unitText.find('\'');
        if (apostrophe != std::string::npos) {
            const uint64_t stemId = wordIds_.Get(Lowered(unitText.substr(0, apostrophe)));
            const uint64_t byStem = stemId != 0 ? wordClassConverter_.Find(stemId) : 0;
            if (byStem != 0) {
                unit.SetWordClassId(byStem);
                continue;
            }
        }
        unit.SetWordClassId(contentId);
    }
}

// Gives "the" a final "iy" when the next word starts with a vowel, as in "the apple". A word that
// already has a pronunciation attribute keeps its sound.
bool EnglishTextAnalyzer::ApplyDefiniteArticleRule(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i + 1 < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (word.IsMark() || word.FindAttribute("pronunciation") != nullptr) continue;
        if (Lowered(word.GetText()) != "the") continue;
        const StructuredText::Phoneme* next = text.GetNextWordFirstPhoneme(i);
        if (next == nullptr || next->type != "v" || word.GetSyllables().empty()) continue;
        std::vector<StructuredText::Phoneme>& phonemes = word.GetSyllables().back().phonemes;
        if (!phonemes.empty() && phonemes.back().type == "v") phonemes.back().name = "iy";
    }
    return true;
}

// Joins a separate "'s" to the word before it: "dog" and "'s" become "dog's", with z added to the
// last syllable. The "'s" is left alone when its first syllable does not hold exactly one phoneme
// or when it has a pronunciation attribute.
bool EnglishTextAnalyzer::MergePossessive(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 1; i < words.GetWordCount(); ++i) {
        StructuredText::Word& w = *words.GetWord(i);
        if (w.IsMark() || Lowered(w.GetText()) != "'s") continue;
        StructuredText::Word& p = *words.GetWord(i - 1);
        if (p.IsMark() || p.GetLastPhoneme() == nullptr) continue;
        if (w.GetSyllables().empty() || w.GetSyllables().front().phonemes.size() != 1) continue;
        if (w.FindAttribute("pronunciation") != nullptr) continue;
        const std::string& last = p.GetLastPhoneme()->name;
        if (last != "s" && last != "z") {
            p.GetSyllables().back().AddPhoneme(StructuredText::Phoneme("z", "c"));
        } else {
            // After s or z the ending gets a syllable of its own, as in "boss's".
            StructuredText::Syllable syllable;
            syllable.AddPhoneme(StructuredText::Phoneme("ih", "v"));
            syllable.AddPhoneme(StructuredText::Phoneme("z", "c"));
            p.GetSyllables().push_back(syllable);
        }
        p.SetText(p.GetText() + "'s");
        p.GetSubWords().clear();
        // The emptied word stays in place, so word indexes hold until Analyze deletes it.
        w.SetText("");
        w.GetSubWords().clear();
    }
    return true;
}

// Joins an acoustic phrase without syllables to the one before by clearing that one's end. With
// ends at words 2 and 4 and only marks at 3 and 4, the end at 2 goes and the phrase runs on to 4.
void EnglishTextAnalyzer::MergeSoundlessAcousticPhrases(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    const uint64_t count = words.GetWordCount();
    // Soundless words at the start have no phrase before them, so they lose their own ends and
    // join what follows.
    for (uint64_t i = 0; i < count && !HasSyllable(*words.GetWord(i)); ++i) {
        words.SetEndOfAcousticPhrase(words.GetWord(i), false);
    }
    uint64_t a = 0;
    bool soundless = true;
    for (uint64_t i = 1; i < count; ++i) {
        const StructuredText::Word* word = words.GetWord(i);
        if (HasSyllable(*word)) soundless = false;
        if (words.IsEndOfAcousticPhrase(word)) {
            if (soundless) words.SetEndOfAcousticPhrase(words.GetWord(a), false);
            a = i;
            soundless = true;
        }
    }
}

// Joins phonemes with "," and syllables with "|", and puts a digit after each vowel. Syllables hh
// ah with flags 0 and l ow with flags 2 give "hh,ah0|l,ow1". A pronunciation that is already
// filled in is kept.
void EnglishTextAnalyzer::BuildPronunciationAttributes(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (!word.GetAttribute("pronunciation").empty() || !HasSyllable(word)) continue;
        std::string out;
        for (const StructuredText::Syllable& syllable : word.GetSyllables()) {
            if (syllable.phonemes.empty()) continue;
            if (!out.empty()) out += "|";
            const std::string& flagText = syllable.GetAttribute("_lang_dependent_flag");
            const uint64_t flags = (flagText.empty() ? 0 : std::stoull(flagText)) & 0xff;
            bool firstVowel = true;
            for (size_t k = 0; k < syllable.phonemes.size(); ++k) {
                const StructuredText::Phoneme& phoneme = syllable.phonemes[k];
                if (k > 0) out += ",";
                out += phoneme.name;
                if (phoneme.type != "v") continue;
                // The flag of value 2 wins over the flag of value 1, so flags 3 gives 1 and flags
                // 1 gives 2. Later vowels of the same syllable get 0.
                out += !firstVowel ? '0' : (flags & 2) != 0 ? '1' : (flags & 1) != 0 ? '2' : '0';
                firstVowel = false;
            }
        }
        if (!out.empty()) word.SetAttribute("pronunciation", out);
    }
}

// Rebuilt from the syllables on each run, so that an old value cannot outlive a change to the
// phonemes.
void EnglishTextAnalyzer::BuildPhonemeAttributes(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        word.RemoveAttribute("phoneme");
        std::string out;
        for (size_t s = 0; s < word.GetSyllables().size(); ++s) {
            if (s > 0) out += "|";
            const std::vector<StructuredText::Phoneme>& phonemes = word.GetSyllables()[s].phonemes;
            for (size_t k = 0; k < phonemes.size(); ++k) out += (k > 0 ? "," : "") + phonemes[k].name;
        }
        if (!out.empty()) word.SetAttribute("phoneme", out);
    }
}

// Has to follow both builders, which set nothing for words without phonemes. The article and
// possessive rules take a present pronunciation attribute, even an empty one, as a reason to skip
// a word, so filling it in earlier would switch them off.
void EnglishTextAnalyzer::FillMissingAttributes(StructuredText& text) {
    StructuredText::DataManager& words = text.GetDataManager();
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) {
        StructuredText::Word& word = *words.GetWord(i);
        if (word.FindAttribute("phoneme") == nullptr) word.SetAttribute("phoneme", "");
        if (word.FindAttribute("pronunciation") == nullptr) word.SetAttribute("pronunciation", "");
    }
}

bool EnglishTextAnalyzer::CheckSoundingWordCount(uint64_t count, const StructuredText& text) {
    const StructuredText::DataManager& words = text.GetDataManager();
    uint64_t sounding = 0;
    for (uint64_t i = 0; i < words.GetWordCount(); ++i) sounding += HasSyllable(*words.GetWord(i)) ? 1 : 0;
    return count == sounding;
}

}  // namespace nwsinger2
