/*
 * Checks how EnglishPhraseAnalyzer places acoustic phrase breaks, using small models made by
 * PhraseAnalyzerForm. A Sentence holds the text, its tag maps and the unit list built over them;
 * Analyze works on that list, and the breaks are read back from the text as word indices. Further
 * tests cover the range of the break scale and the reading of stored forms, including refused
 * ones. Loading sets the scale back to 1.0, so a test that wants another scale sets it after Load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"
#include "engine/text/EnglishPhraseAnalyzer.h"
#include "engine/text/EnglishPosInfo.h"
#include "engine/text/StringIdMap.h"
#include "engine/text/StructuredText.h"
#include "engine/text/tests/EnglishAnalyzerForms.h"

using namespace nwsinger2;
using namespace nwsinger2::testing;

namespace {

// Serves as an id that the reader must refuse for the start symbol and for both phrase marks.
constexpr uint64_t kAllBits = std::numeric_limits<uint64_t>::max();

struct Sentence {
    StringIdMap words;
    StringIdMap pos;
    StructuredText text;
    // Holds the address of this object's own words map, so words is declared before it, and a
    // copied Sentence would still point at the map of the first.
    EnglishPosInfo info{&words};

    // Words "spelling:pos"; a spelling of "," is a mark word.
    explicit Sentence(const std::vector<std::string>& entries) {
        // Mark words give units only for symbols found in this map, so the comma has to be listed
        // for the mark to take part in the analysis.
        words.Add(",");
        for (const char* tag : {"noun", "verb", "punc"}) pos.Add(tag);
        StructuredText::DataManager& list = text.GetDataManager();
        for (const std::string& entry : entries) {
            // "dogs:noun" is cut at the first colon into the spelling "dogs" and the tag "noun",
            // so a spelling cannot contain a colon.
            const std::string spelling = entry.substr(0, entry.find(':'));
            StructuredText::Word* word = list.InsertWord(list.GetWordCount(), spelling, spelling == ",", false);
            word->SetAttribute("pos", entry.substr(entry.find(':') + 1));
        }
        // Built last, once all words are in the text. One map serves as all three tag maps, since
        // only the "pos" attribute is set here.
        info.Build(text, &pos, &pos, &pos);
    }
    // The indices of the words that end an acoustic phrase.
    std::string Ends() const {
        // "1 4" means two phrases, words 0 to 1 and words 2 to 4.
        std::string out;
        for (uint64_t i = 0; i < text.GetDataManager().GetWordCount(); ++i) {
            if (text.GetDataManager().IsEndOfPhrase(i, StructuredText::kAcousticPhrase)) {
                out += (out.empty() ? "" : " ") + std::to_string(i);
            }
        }
        return out;
    }
};

// Exceptions from FromStream pass through to the caller, which the tests of refused forms depend
// on.
void Load(EnglishPhraseAnalyzer& analyzer, const std::vector<uint8_t>& bytes) {
    MemoryStream stream;
    FillStream(stream, bytes);
    analyzer.FromStream(stream);
}

const std::vector<std::string> kWords = {"dogs:noun", ",:punc", "cats:noun", "run:verb", "far:noun"};

}  // namespace

TEST(EnglishPhraseAnalyzer, BreakScaleMakesBreaksMoreOrLessLikely) {
    const struct {
        double scale;
        const char* ends;
        const char* why;
    } cases[] = {
        {1.0, "1 4", "the context model breaks after the comma only"},
        {0.1, "4", "a small scale drops the break"},
        {10.0, "0 1 2 3 4", "a large scale breaks at every boundary"},
        {0.0, "4", "scale 0 adds nothing"},
    };
    for (const auto& c : cases) {
        EnglishPhraseAnalyzer analyzer;
        Load(analyzer, PhraseAnalyzerForm());
        // Has to follow Load, which would otherwise put the scale back to 1.0 and make every case
        // alike.
        analyzer.SetBreakScale(c.scale);
        // A new sentence for each case, because Analyze writes its breaks into the text and they
        // would carry over.
        Sentence sentence(kWords);
        EXPECT_TRUE(analyzer.Analyze(sentence.info)) << c.why;
        EXPECT_EQ(sentence.Ends(), c.ends) << c.why;
    }
}

TEST(EnglishPhraseAnalyzer, FixedBoundariesAreForced) {
    EnglishPhraseAnalyzer analyzer;
    Load(analyzer, PhraseAnalyzerForm());
    // At this scale a free sentence breaks after every word, so the missing breaks after words 0
    // and 1 can only come from the fixed phrase.
    analyzer.SetBreakScale(10.0);
    Sentence sentence(kWords);
    StructuredText::DataManager& words = sentence.text.GetDataManager();
    // Splits the text into words 0 to 2 and 3 to 4 first, so that phrase 0, fixed on the next
    // line, covers only the first three words.
    words.SetEndOfPhrase(2, true, StructuredText::kAcousticPhrase);
    words.GetAcousticPhrase(0)->boundaryFixed = true;
    ASSERT_TRUE(analyzer.Analyze(sentence.info));
    EXPECT_EQ(sentence.Ends(), "2 3 4") << "no break inside the fixed phrase, its end kept, breaks after it";
}

TEST(EnglishPhraseAnalyzer, EmptyUnitListChangesNothing) {
    for (const double scale : {0.0, 1.0}) {
        EnglishPhraseAnalyzer analyzer;
        Load(analyzer, PhraseAnalyzerForm());
        analyzer.SetBreakScale(scale);
        Sentence sentence({});
        EXPECT_TRUE(analyzer.Analyze(sentence.info)) << scale;
    }
}

TEST(EnglishPhraseAnalyzer, ScaleZeroSucceedsEvenWithoutData) {
    EnglishPhraseAnalyzer analyzer;
    analyzer.SetBreakScale(0.0);
    Sentence sentence(kWords);
    EXPECT_TRUE(analyzer.Analyze(sentence.info));
    // With a scale above zero the model is needed, and an analyzer that has loaded none reports
    // this by returning false, not by throwing.
    analyzer.SetBreakScale(1.0);
    EXPECT_FALSE(analyzer.Analyze(sentence.info));
}

TEST(EnglishPhraseAnalyzer, NegativeScaleThrowsAndZeroIsAccepted) {
    EnglishPhraseAnalyzer analyzer;
    EXPECT_EQ(analyzer.GetBreakScale(), 1.0);
    ExpectThrowWithText<std::range_error>([&] { analyzer.SetBreakScale(-0.5); },
                                          "EnglishPhraseAnalyzer::SetBreakScale() Scale is out of range.");
    analyzer.SetBreakScale(0.0);
    EXPECT_EQ(analyzer.GetBreakScale(), 0.0);
    // Loaded while the scale is 0.0, so that the 1.0 read next can only come from the load.
    Load(analyzer, PhraseAnalyzerForm());
    EXPECT_EQ(analyzer.GetBreakScale(), 1.0) << "reading resets the scale";
}

TEST(EnglishPhraseAnalyzer, StoredFormReadsBackAndRefusesBadIdsAndShortContexts) {
    const std::vector<uint8_t> form = PhraseAnalyzerForm();
    EnglishPhraseAnalyzer analyzer;
    Load(analyzer, form);
    EXPECT_EQ(FormOf(analyzer), form);

    // The form's arguments are the context order, the start symbol and the two phrase marks; each
    // case spoils one and leaves those before it valid, so the expected check is the one that
    // fires.
    const struct {
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {PhraseAnalyzerForm(3, kAllBits), "PosAnalyzer::FromStream() Symbol ID is too large."},
        {PhraseAnalyzerForm(3, 4, kAllBits), "PosAnalyzer::FromStream() Phrase mark ID is too large."},
        {PhraseAnalyzerForm(3, 4, 2, kAllBits), "PosAnalyzer::FromStream() Phrase mark ID is too large."},
        {PhraseAnalyzerForm(1), "EnglishPhraseAnalyzer::FromStream() Context model order is too small."},
    };
    for (const auto& c : cases) {
        EnglishPhraseAnalyzer refused;
        // A good model goes in first. Matching a fresh analyzer afterwards shows that a refused
        // read clears the old model too, and does not leave it half replaced.
        Load(refused, form);
        ExpectThrowWithText<StreamException>([&] { Load(refused, c.bytes); }, c.message);
        EnglishPhraseAnalyzer fresh;
        EXPECT_EQ(FormOf(refused), FormOf(fresh)) << c.message;
    }
    EnglishPhraseAnalyzer truncated;
    EXPECT_THROW(Load(truncated, std::vector<uint8_t>(form.begin(), form.end() - 1)), StreamException);

    EnglishPhraseAnalyzer bigram;
    // Order 2 is the smallest that loads, as order 1 is refused above.
    Load(bigram, PhraseAnalyzerForm(2));
    Sentence sentence(kWords);
    EXPECT_TRUE(bigram.Analyze(sentence.info)) << "a context of one part of speech and the mark still works";
}
