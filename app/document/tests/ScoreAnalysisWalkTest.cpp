// The analysis written in one walk leaves the notes as the separate writes of texts,
// languages and defaults leave them, property order included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/Score.h"
#include "app/document/tests/TrackTestSupport.h"

namespace cantelo {

namespace {

const char* const kWalkPhonemes[] = {"sil", "pau", "br", "k", "a", "s", "o", "n"};

struct DrawnAnalysis {
    std::vector<std::string> phonemes;
    std::vector<uint64_t> inNote, inSyllable, languages;
};

// Analyses of any shape: unequal lengths now and then, too few or too many groups for
// the notes, silences and breaths anywhere.
DrawnAnalysis DrawAnalysis(juce::Random& random) {
    DrawnAnalysis a;
    const int count = random.nextInt(40);
    for (int i = 0; i < count; ++i) {
        a.phonemes.push_back(kWalkPhonemes[random.nextInt(8)]);
        a.inNote.push_back(static_cast<uint64_t>(random.nextInt(4)));
        a.inSyllable.push_back(static_cast<uint64_t>(random.nextInt(4)));
        a.languages.push_back(static_cast<uint64_t>(1 + random.nextInt(5)));
    }
    if (random.nextInt(6) == 0 && !a.inSyllable.empty()) a.inSyllable.pop_back();
    if (random.nextInt(6) == 0 && !a.languages.empty()) a.languages.pop_back();
    return a;
}

void AddNotes(Score& score, int count, bool analysedBefore) {
    for (int n = 0; n < count; ++n) {
        juce::ValueTree note = MakeNote(NoteSpan{480 * n, 480, "ka"});
        if (analysedBefore) note.setProperty(ScoreIds::DefaultPhoneme, "x", nullptr);
        score.noteTrack.Add(note, nullptr);
    }
}

}  // namespace

TEST(ScoreAnalysisWalk, OneWalkWritesWhatTheSeparateWritesWrite) {
    juce::Random random(9830);
    for (int round = 0; round < 400; ++round) {
        const DrawnAnalysis a = DrawAnalysis(random);
        const int notes = random.nextInt(8);
        const bool analysedBefore = random.nextBool();
        const bool alsoAsDefault = random.nextBool();
        Score separate(nullptr, nullptr, nullptr), walked(nullptr, nullptr, nullptr);
        AddNotes(separate, notes, analysedBefore);
        AddNotes(walked, notes, analysedBefore);

        const std::vector<juce::String> texts = separate.MakeAnalyzedPhonemeTexts(a.phonemes, a.inNote, a.inSyllable);
        separate.ApplyAnalyzedPhonemeTexts(texts, false);
        separate.ApplyAnalyzedNoteLanguages(a.languages, a.inNote, a.phonemes, 7);
        if (alsoAsDefault) separate.ApplyAnalyzedPhonemeTexts(texts, true);
        walked.ApplyAnalysis(a.phonemes, a.inNote, a.inSyllable, a.languages, 7, alsoAsDefault);
        ASSERT_TRUE(IdenticalTrees(separate.noteTrack.tree, walked.noteTrack.tree))
            << "round " << round << "\n"
            << separate.noteTrack.tree.toXmlString() << walked.noteTrack.tree.toXmlString();
    }
}

}  // namespace cantelo
