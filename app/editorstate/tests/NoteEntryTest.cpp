/*
 * Pins down where a note's phonemes are taken from and how the entries built from a track judge
 * them. The first test hands single notes to GetNotePhonemes. The second fills a NoteTrack, builds
 * its entries for two voice languages and compares them with the table by position.
 */
#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/editorstate/NoteEntry.h"
#include "app/lyrics/tests/TestText.h"

namespace cantelo {

namespace {

juce::ValueTree Note(const char* lyric) {
    return NoteTrack::MakeEvent(0, 480, juce::String::fromUTF8(lyric).toStdString(), 60, 0, 3, false, false, false, 0,
                                false);
}

}  // namespace

TEST(NoteEntry, PhonemesComeFromBracketsThenPastAnalysisThenAnalysis) {
    // The user-set flag goes with the source: true for phonemes from brackets or the past
    // analysis, false for the plain analysis or none at all.
    const struct {
        const char* what;
        const char* lyric;
        const char* past;
        const char* analyzed;
        const char* phonemes;
        bool userSet;
    } cases[] = {
        {"brackets win", "ka[k,a]", "g,a", "k,a", "k,a", true},
        {"empty brackets fall through", "ka[]", "g,a", "k,a", "g,a", true},
        {"an open bracket without a close one is no notation", "ka[k", "g,a", "k,a", "g,a", true},
        {"an open bracket without past phonemes gives the analysis", "ka[k", "", "k,a", "k,a", false},
        {"no brackets, no past phonemes", "ka", nullptr, "k,a", "k,a", false},
        {"nothing at all", "ka", nullptr, nullptr, "", false},
    };
    for (const auto& c : cases) {
        juce::ValueTree note = Note(c.lyric);
        // A null in the table leaves the property off the note.
        if (c.past != nullptr) note.setProperty(ScoreIds::PastAnalyzedPhoneme, c.past, nullptr);
        if (c.analyzed != nullptr) note.setProperty(ScoreIds::Phoneme, c.analyzed, nullptr);
        // Starts as the opposite of the expected value, so the check below fails if the call does
        // not write the flag.
        bool userSet = !c.userSet;
        EXPECT_EQ(GetNotePhonemes(note, userSet), c.phonemes) << c.what;
        EXPECT_EQ(userSet, c.userSet) << c.what;
    }
}

TEST(NoteEntry, EntriesCheckPhonemesInTheAnalysedLanguageOrTheVoiceLanguage) {
    NoteTrack track;
    const struct {
        const char* lyric;
        juce::var analyzedLanguage;
        const char* phonemes;
        bool validForJapaneseVoice;
    } notes[] = {
        {"ka", juce::var(), "k,a", true},      // the voice's Japanese
        {"la", juce::var(5), "r,a", true},     // Korean
        {"la", juce::var(2), "l,aa", true},    // English
        {"la", juce::var(2), "k,a", false},    // "a" is no English phoneme
        {"la", juce::var(9), "k,a", true},     // outside the table: the voice's language
        {"ni[n,i3]", juce::var(3), "", true},  // the brackets, as Mandarin
        {"A", juce::var(1), "A", false},       // stored phonemes are checked strictly
    };
    int clock = 0;
    for (const auto& n : notes) {
        juce::ValueTree note = NoteTrack::MakeEvent(clock, 480, n.lyric, 60, 0, 3, false, false, false, 0, false);
        // Each note starts where the previous one ends, so the notes do not overlap and their
        // clock order is the table's order, which the comparisons by index rely on.
        clock += 480;
        // Without this property the entry is checked in the voice's language.
        if (!n.analyzedLanguage.isVoid()) note.setProperty(ScoreIds::AnalyzedNoteLanguage, n.analyzedLanguage, nullptr);
        note.setProperty(ScoreIds::Phoneme, n.phonemes, nullptr);
        // A note that was refused would shift the later indices against the table, so the test
        // stops here.
        ASSERT_TRUE(track.Add(note, nullptr));
    }
    const std::vector<NoteEntry> entries = BuildNoteEntries(track, SingerConstants::ja_JP);
    ASSERT_EQ(entries.size(), std::size(notes));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].note, track.tree.getChild(static_cast<int>(i))) << i;
        EXPECT_FALSE(entries[i].selected) << i;
        EXPECT_TRUE(entries[i].bounds.isEmpty()) << i;
        EXPECT_EQ(entries[i].phonemesValid, notes[i].validForJapaneseVoice) << i;
    }
    // Entry 5 has its phonemes from the brackets in its lyric, which makes them user-set; entry 0
    // has them from the stored property.
    EXPECT_EQ(entries[5].phonemes, "n,i3");
    EXPECT_TRUE(entries[5].phonemesUserSet);
    EXPECT_FALSE(entries[0].phonemesUserSet);

    // The voice language 7 is one the check does not accept. Entry 0 has no language of its own
    // and becomes invalid, while entry 1 is checked in its own language, 5, and stays valid.
    const std::vector<NoteEntry> unknownVoice =
        BuildNoteEntries(track, static_cast<SingerConstants::VoiceLanguageID>(7));
    EXPECT_FALSE(unknownVoice[0].phonemesValid);
    EXPECT_TRUE(unknownVoice[1].phonemesValid);
}

}  // namespace cantelo
