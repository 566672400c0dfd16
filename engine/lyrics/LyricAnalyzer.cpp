/*
 * Converts a phrase by grouping its notes into words, analysing the joined text once and giving
 * the result back to the sentence. BuildSentence decides where words end, and FinishWord converts
 * each one and adds it or merges it into the word before. The text analyser and language info are
 * held by reference and must outlive this object.
 */
#include "engine/lyrics/LyricAnalyzer.h"

#include "engine/text/StructuredText.h"

namespace nwsinger2 {

namespace {

constexpr const char* kNoteSeparator = "/";
constexpr const char* kSilenceSymbol = "sil";

}  // namespace

bool LyricAnalyzer::Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) {
    ScoreSentence sentence;
    if (!BuildSentence(first, last, sentence)) return false;
    const std::string text = sentence.GetText();
    // An empty note range passes BuildSentence without any word, so it is turned away here.
    if (text.empty()) return false;
    StructuredText structured;
    structured.GetDataManager().InsertWord(0, text, false, false);
    structured.SetNoteSeparator(kNoteSeparator);
    if (!textAnalyzer_.Analyze(structured, nullptr)) return false;
    if (!sentence.Convert(languageInfo_, structured)) return false;
    // Comes last, so that a failure in any step above returns before the language info is applied.
    sentence.ApplyLanguageInfo(languageInfo_);
    return true;
}

bool LyricAnalyzer::FinishWord(ScoreWord& word, ScoreSentence& sentence) const {
    if (!word.Convert(languageInfo_, textAnalyzer_)) return false;
    if (!word.GetText().empty()) {
        sentence.AddWord(word);
    } else {
        // Notes without text sing on in the word before them.
        if (sentence.GetWordCount() == 0) return false;
        ScoreWord& previous = sentence.Word(sentence.GetWordCount() - 1);
        previous.Append(word);
        // The previous word was converted with fewer notes, so it is converted again now that it
        // has taken over these.
        if (!previous.Convert(languageInfo_, textAnalyzer_)) return false;
    }
    // The caller goes on collecting into the same object, so it must be empty for the next word.
    word.Clear();
    return true;
}

bool LyricAnalyzer::BuildSentence(ConvertableIterator first, ConvertableIterator last, ScoreSentence& sentence) const {
    ScoreWord word;
    bool inWord = false;
    for (ConvertableIterator it = first; it != last; ++it) {
        IConvertable* note = *it;
        const ScoreSyllabic syllabic = note->GetSyllabic();
        const bool isFirst = it == first;
        const bool isLast = it + 1 == last;
        bool finish = false;
        if (syllabic == ScoreSyllabic::kBegin) {
            inWord = true;
            finish = isLast;
        } else if (syllabic == ScoreSyllabic::kEnd) {
            finish = true;
        } else if (syllabic == ScoreSyllabic::kSingle && !inWord) {
            finish = true;
        } else {
            // Reached by a middle note, and by a single note inside an open word, which joins that
            // word: begin, single, end make one word. A phrase may also start in the middle of a
            // word.
            if (isFirst) inWord = true;
            finish = isLast;
        }
        // The note is added before the word is finished, so the closing note belongs to the word
        // it closes.
        word.AddNote(note);
        if (finish) {
            if (!FinishWord(word, sentence)) return false;
            inWord = false;
        }
    }
    return word.GetNotes().empty() || FinishWord(word, sentence);
}

void LyricAnalyzer::GetSilencePhoneme(std::string& out) const {
    out = kSilenceSymbol;
}

bool LyricAnalyzer::IsSupportedLanguage(int32_t language) const {
    return language == languageInfo_.GetLanguage();
}

bool LyricAnalyzer::IsConvertible(uint64_t markBits, int32_t language, std::string& out) const {
    if (!IsSupportedLanguage(language)) return false;
    languageInfo_.GetMarkString(out, markBits);
    return true;
}

}  // namespace nwsinger2
