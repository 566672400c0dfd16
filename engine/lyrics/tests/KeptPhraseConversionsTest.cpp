/*
 * Checks when a phrase's earlier conversion is used again and when the converter has to run.
 * PlaceConverter writes each note's lyric, position and phrase length into its phoneme and counts
 * its calls, so a wrongly reused result shows in the text and a needless conversion shows in the
 * count. ConvertSong runs one song through Begin, a Convert for each phrase, and End. Tests
 * convert a song, reset the counter, then convert freshly made notes through the same
 * KeptPhraseConversions object, which carries the kept phrases from one song to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lyrics/KeptPhraseConversions.h"
#include "engine/lyrics/tests/LabelNoteFixture.h"

using namespace nwsinger2;
using nwsinger2::testing::LabelNote;

namespace {

// Gives each note one syllable that tells its lyric, its place in the phrase
// and the phrase's length ("ka:1/2"), and counts the phrases it is handed.
class PlaceConverter : public ILyricConverter {
public:
    bool Convert(const std::string&, ConvertableIterator first, ConvertableIterator last) override {
        // Counted before the throw, so a failing call counts too, and no note has been given a
        // syllable by then.
        ++phrases;
        if (throwNext) throw std::runtime_error("PlaceConverter::Convert() asked to fail");
        const auto size = static_cast<size_t>(last - first);
        for (ConvertableIterator it = first; it != last; ++it) {
            const std::string text = (*it)->GetLyric() + ":" + std::to_string(it - first) + "/" + std::to_string(size);
            (*it)->AddSyllable({ScorePhonemeInfo("v", text, 0)}, 1, "t");
        }
        return true;
    }
    void GetSilencePhoneme(std::string& out) const override { out = "sil"; }
    bool IsSupportedLanguage(int32_t) const override { return true; }
    bool IsConvertible(uint64_t, int32_t, std::string&) const override { return false; }

    int phrases = 0;
    // Stays set after a throw, so a test must clear it before the next conversion that should
    // succeed.
    bool throwNext = false;
};

using Phrase = std::vector<std::unique_ptr<LabelNote>>;

// The phrase owns its notes, and all of them get language 1, so by default phrases differ in their
// lyrics alone.
Phrase MakePhrase(const std::vector<std::string>& lyrics) {
    Phrase phrase;
    for (const std::string& lyric : lyrics) phrase.push_back(std::make_unique<LabelNote>(lyric, 1));
    return phrase;
}

std::vector<Phrase> MakeSong(const std::vector<std::vector<std::string>>& phrases) {
    std::vector<Phrase> song;
    for (const auto& lyrics : phrases) song.push_back(MakePhrase(lyrics));
    return song;
}

// Converts the phrases as one song and gives what their notes were given.
std::string ConvertSong(KeptPhraseConversions& kept, PlaceConverter& converter, std::vector<Phrase>& song,
                        uint64_t state = 1, const std::string& encoding = "UTF-8") {
    // The state number and the encoding stand for everything outside the notes that can change a
    // result; a change in either makes the kept phrases unusable.
    kept.Begin(state, encoding);
    std::string given;
    for (Phrase& phrase : song) {
        // The list borrows the notes from the phrase and lasts for one phrase only.
        ConvertableList notes;
        for (auto& note : phrase) notes.push_back(note.get());
        kept.Convert(converter, encoding, notes.cbegin(), notes.cend());
        for (auto& note : phrase) given += note->PhonemeText() + " ";
        given += "| ";
    }
    // Not reached when the converter throws, so the song is then left begun but not ended. The
    // test of a throwing conversion relies on this.
    kept.End();
    return given;
}

}  // namespace

TEST(KeptPhraseConversions, APhraseWhoseNotesAnswerAlikeIsGivenWhatItWasGivenAndNoOtherIs) {
    KeptPhraseConversions kept;
    PlaceConverter converter;
    std::vector<Phrase> first = MakeSong({{"ka", "sa"}, {"ta"}, {"ka", "sa"}});
    EXPECT_EQ(ConvertSong(kept, converter, first), "ka:0/2 sa:1/2 | ta:0/1 | ka:0/2 sa:1/2 | ");
    // The repeated phrase is converted once.
    EXPECT_EQ(converter.phrases, 2);
    // Of three phrases, two were converted and the third took the result of the first, so phrases
    // are reused within a song as well as between songs.
    EXPECT_EQ(kept.GetConvertedCount(), 2u);
    EXPECT_EQ(kept.GetKeptCount(), 1u);

    std::vector<Phrase> edited = MakeSong({{"ka", "sa"}, {"ta", "na"}, {"ka", "sa"}});
    converter.phrases = 0;
    // "ta" was 0/1 in the first song and must now be 0/2: the phrase as a whole has to match, and
    // a note's old result may not be carried into a longer phrase.
    EXPECT_EQ(ConvertSong(kept, converter, edited), "ka:0/2 sa:1/2 | ta:0/2 na:1/2 | ka:0/2 sa:1/2 | ");
    EXPECT_EQ(converter.phrases, 1);
    // The count covers the latest song alone; added to the one kept phrase of the first song it
    // would be 3.
    EXPECT_EQ(kept.GetKeptCount(), 2u);
}

// Each thing a converter can ask a note makes the phrase another one.
TEST(KeptPhraseConversions, AnythingAConverterCanReadOfANoteMakesThePhraseConvertAgain) {
    // Both songs hold the same lyrics here, and the difference is made afterwards by a call on the
    // first note, so comparing lyrics alone would miss it.
    const struct {
        const char* change;
        void (*apply)(LabelNote&);
    } cases[] = {
        {"breath", [](LabelNote& note) { note.SetBreath(); }},
        {"pronunciation", [](LabelNote& note) { note.ApplyPronunciation(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        KeptPhraseConversions kept;
        PlaceConverter converter;
        std::vector<Phrase> song = MakeSong({{"ka[k,a]", "sa"}});
        ConvertSong(kept, converter, song);
        std::vector<Phrase> changed = MakeSong({{"ka[k,a]", "sa"}});
        c.apply(*changed[0][0]);
        converter.phrases = 0;
        ConvertSong(kept, converter, changed);
        EXPECT_EQ(converter.phrases, 1);
    }
    // Here the replacement note itself differs from the plain "ka" in language 1: one case for the
    // lyric, one for the language, one for the syllabic and one for a rest.
    const struct {
        const char* change;
        std::unique_ptr<LabelNote> note;
    } notes[] = {
        {"lyric", std::make_unique<LabelNote>("ta", 1)},
        {"language", std::make_unique<LabelNote>("ka", 2)},
        {"syllabic", std::make_unique<LabelNote>("ka", 1, ScoreSyllabic("begin"))},
        {"rest", LabelNote::Rest()},
    };
    for (const auto& c : notes) {
        SCOPED_TRACE(c.change);
        KeptPhraseConversions kept;
        PlaceConverter converter;
        std::vector<Phrase> song = MakeSong({{"ka"}});
        ConvertSong(kept, converter, song);
        std::vector<Phrase> changed(1);
        // The table is read through a const reference and owns its note, so the phrase gets a
        // copy.
        changed[0].push_back(std::make_unique<LabelNote>(*c.note));
        converter.phrases = 0;
        ConvertSong(kept, converter, changed);
        EXPECT_EQ(converter.phrases, 1);
    }
}

// The first row is the control: with nothing changed, both phrases must come from what was kept.
// Each other row changes one thing and must cause two conversions.
TEST(KeptPhraseConversions, AnotherConverterStateAnotherEncodingOrAConversionThatThrewKeepsNothing) {
    const struct {
        const char* what;
        uint64_t state;
        const char* encoding;
        bool throwFirst;
    } cases[] = {
        {"the same", 1, "UTF-8", false},
        {"another converter state", 2, "UTF-8", false},
        {"another encoding", 1, "Shift_JIS", false},
        {"a conversion that threw between", 1, "UTF-8", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeptPhraseConversions kept;
        PlaceConverter converter;
        std::vector<Phrase> song = MakeSong({{"ka"}, {"sa"}});
        ConvertSong(kept, converter, song);
        if (c.throwFirst) {
            // "ta" is not among the kept phrases, so the converter is really called and gets to
            // throw.
            std::vector<Phrase> thrown = MakeSong({{"ta"}});
            converter.throwNext = true;
            EXPECT_THROW(ConvertSong(kept, converter, thrown), std::runtime_error);
            converter.throwNext = false;
        }
        std::vector<Phrase> again = MakeSong({{"ka"}, {"sa"}});
        converter.phrases = 0;
        // The notes must receive the same text in every row; only the number of converter calls
        // tells whether it was kept or made anew.
        EXPECT_EQ(ConvertSong(kept, converter, again, c.state, c.encoding), "ka:0/1 | sa:0/1 | ");
        EXPECT_EQ(converter.phrases, std::string(c.what) == "the same" ? 0 : 2);
    }
}

// Only the last conversion's phrases are kept, so a long editing session
// keeps no more than one song's worth.
TEST(KeptPhraseConversions, WhatIsKeptIsTheLastConversionsPhrasesAlone) {
    KeptPhraseConversions kept;
    PlaceConverter converter;
    std::vector<Phrase> first = MakeSong({{"ka"}});
    ConvertSong(kept, converter, first);
    std::vector<Phrase> second = MakeSong({{"sa"}});
    // This song has no "ka", so finishing it drops the phrase kept from the first song.
    ConvertSong(kept, converter, second);
    std::vector<Phrase> third = MakeSong({{"ka"}});
    converter.phrases = 0;
    ConvertSong(kept, converter, third);
    EXPECT_EQ(converter.phrases, 1);
    // The third song has just put "ka" back among the kept phrases, so without this call the
    // fourth would need no conversion.
    kept.Forget();
    std::vector<Phrase> fourth = MakeSong({{"ka"}});
    converter.phrases = 0;
    ConvertSong(kept, converter, fourth);
    EXPECT_EQ(converter.phrases, 1);
}
