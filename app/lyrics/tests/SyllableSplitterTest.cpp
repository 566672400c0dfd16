/*
 * Tests cutting English and French lyrics into syllables, through ParseLyricsToNotes and on
 * SyllableSplitter directly. DictionaryFolder writes the engine's test dictionaries to a temporary
 * folder, and the tests damage, delete or swap files there to reach the failure cases. Two kinds
 * of failure are kept apart: a splitter that cannot start yields no lyrics, while a single word it
 * cannot cut stays whole.
 */
#include "app/lyrics/SyllableSplitter.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/common/tests/CommonTestSupport.h"
#include "app/lyrics/LyricSplitting.h"
#include "app/lyrics/tests/NoteLanguages.h"
#include "app/lyrics/tests/TestText.h"
#include "engine/api/testdata/LanguageTestData.h"

namespace cantelo {

namespace {

// A language-data folder holding the tests' English and French dictionaries in
// the locales' subfolders, as an installation holds its dictionaries.
class DictionaryFolder {
public:
    // Only "fr_FR" gets the French data; any other locale name gets the English data made for that
    // locale.
    explicit DictionaryFolder(std::initializer_list<const char*> locales = {"en_US"}) {
        for (const std::string locale : locales) {
            const auto files = locale == "fr_FR" ? nwsinger2::testing::FrenchTestLanguageData()
                                                 : nwsinger2::testing::EnglishTestLanguageData(locale);
            for (const auto& file : files) {
                const juce::File target = Get().getChildFile(file.name);
                // The file names carry their locale folder, as in "en_US/dict.bin", so that folder
                // must exist before the bytes are written.
                target.getParentDirectory().createDirectory();
                target.replaceWithData(file.bytes.data(), file.bytes.size());
            }
        }
    }
    // The reference points into folder_, so it is valid only as long as this object lives.
    const juce::File& Get() const { return folder_.folder; }
    juce::File File(const char* name) const { return Get().getChildFile(name); }

private:
    const TemporaryFolder folder_{"cantelo_syllable_split_test"};
};

// The false asks for splitting into syllables; with true the text is cut only at spaces and no
// dictionary is needed.
juce::StringArray Parse(const char* text, int noteLanguage, const juce::File& folder, int maxCount = kManyNotes) {
    return ParseLyricsToNotes(Utf8(text), false, noteLanguage, maxCount, folder);
}

}  // namespace

TEST(EnglishAndFrenchLyricSplitting, WordsAreCutIntoSyllablesByTheEnginesDictionaries) {
    const DictionaryFolder data({"en_US", "en_AU", "fr_FR"});
    const struct {
        const char* what;
        const char* text;
        int noteLanguage;
        int maxCount;
        std::vector<const char*> lyrics;
    } cases[] = {
        {"a dictionary word in two syllables", "hello", kEnglish, kManyNotes, {"he", "-llo"}},
        {"an unknown word in three syllables by the syllable model",
         "banana",
         kEnglish,
         kManyNotes,
         {"ba", "-na", "-na"}},
        {"one syllable by the user dictionary", "song", kEnglish, kManyNotes, {"song"}},
        {"the case is kept", "Hello WATER", kEnglish, kManyNotes, {"He", "-llo", "WA", "-TER"}},
        {"words at blanks and line ends, empty pieces skipped",
         "  hello\r\nwater\nsong  ",
         kEnglish,
         kManyNotes,
         {"he", "-llo", "wa", "-ter", "song"}},
        {"punctuation stays with its syllable", "hello, café", kEnglish, kManyNotes, {"he", "-llo,", "ca", "-fé"}},
        {"the count limits the syllables", "hello banana", kEnglish, 3, {"he", "-llo", "ba"}},
        {"no notes, no syllables", "hello", kEnglish, 0, {}},
        {"Australian English with its own dictionaries",
         "hello banana",
         kAustralianEnglish,
         kManyNotes,
         {"he", "-llo", "ba", "-na", "-na"}},
        {"blank text", " \r\n ", kEnglish, kManyNotes, {}},
        {"French words from the dictionary and the syllable model",
         "bonjour papillon ananas",
         kFrench,
         kManyNotes,
         {"bon", "-jour", "pa", "-pil", "-lon", "a", "-na", "-nas"}},
        {"French: accents, capitals and apostrophes stay in the syllables",
         "Été aujourd’hui",
         kFrench,
         kManyNotes,
         {"É", "-té", "au", "-jour", "-d’hui"}},
        {"French: one syllable", "les", kFrench, kManyNotes, {"les"}},
        {"French: the count limits the syllables", "bonjour papillon", kFrench, 4, {"bon", "-jour", "pa", "-pil"}},
    };
    // A syllable that continues a word starts with "-", while the first one has no mark. The count
    // applies to syllables and can end inside a word: "hello banana" with 3 gives "he", "-llo",
    // "ba".
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.text, c.noteLanguage, data.Get(), c.maxCount), Utf8List(c.lyrics)) << c.what;
}

TEST(EnglishAndFrenchLyricSplitting, AWordTheSeparatorCannotCutStaysWhole) {
    const DictionaryFolder data({"en_US", "fr_FR"});
    // A syllable model that tags letters with phrase tones instead of syllable
    // ends: only the words of the dictionaries can be cut.
    ASSERT_TRUE(data.File("en_US/tobi.bin").copyFileTo(data.File("fr_FR/ssep.bin")));
    ASSERT_TRUE(data.File("en_US/tobi.bin").copyFileTo(data.File("en_US/ssep.bin")));
    // The same "banana" is cut in three by the real syllable model in the test above. Here it
    // comes back as one lyric, and the words around it are still split.
    EXPECT_EQ(Parse("hello banana water", kEnglish, data.Get()), Utf8List({"he", "-llo", "banana", "wa", "-ter"}));
    EXPECT_EQ(Parse("bonjour papillon maison", kFrench, data.Get()),
              Utf8List({"bon", "-jour", "papillon", "mai", "-son"}));
}

TEST(EnglishAndFrenchLyricSplitting, NothingIsSplitWhenTheSeparatorCannotStart) {
    using Spoil = std::function<void(const DictionaryFolder&)>;
    // Leaves the folder as it was built, for cases where the missing folder or the note language
    // alone causes the failure.
    const Spoil keep = [](const DictionaryFolder&) {};
    const struct {
        const char* what;
        Spoil spoil;
        int noteLanguage;
        bool withFolder;
    } cases[] = {
        {"no language-data folder", keep, kEnglish, false},
        {"no folder for the locale", [](const DictionaryFolder& d) { d.File("en_US").deleteRecursively(); }, kEnglish,
         true},
        {"an empty folder for the locale",
         [](const DictionaryFolder& d) {
             d.File("en_US").deleteRecursively();
             d.File("en_US").createDirectory();
         },
         kEnglish, true},
        {"a damaged dictionary", [](const DictionaryFolder& d) { d.File("en_US/dict.bin").replaceWithText("xx"); },
         kEnglish, true},
        {"a dictionary cut short",
         [](const DictionaryFolder& d) {
             juce::MemoryBlock bytes;
             d.File("en_US/dict.bin").loadFileAsData(bytes);
             // Writes back only the first half of the bytes, so the file still begins like a real
             // dictionary, unlike the "xx" of the case before.
             d.File("en_US/dict.bin").replaceWithData(bytes.getData(), bytes.getSize() / 2);
         },
         kEnglish, true},
        {"US English dictionaries for Australian English", keep, kAustralianEnglish, true},
        {"no folder for French", keep, kFrench, true},
        {"English dictionaries in the French folder",
         [](const DictionaryFolder& d) { d.File("en_US").copyDirectoryTo(d.File("fr_FR")); }, kFrench, true},
    };
    for (const auto& c : cases) {
        // A new folder for each case keeps the damage of one from reaching the next. It holds only
        // en_US, which is why the Australian and French cases fail without any spoiling.
        const DictionaryFolder data;
        c.spoil(data);
        const juce::File folder = c.withFolder ? data.Get() : juce::File();
        // The result is empty, not the two whole words, so a caller can tell that splitting was
        // not possible at all.
        EXPECT_TRUE(ParseLyricsToNotes("hello water", false, c.noteLanguage, kManyNotes, folder).isEmpty()) << c.what;
        // Splitting at spaces needs no dictionaries.
        EXPECT_EQ(ParseLyricsToNotes("hello water", true, c.noteLanguage, kManyNotes, folder),
                  juce::StringArray("hello", "water"))
            << c.what;
    }
}

TEST(SyllableSplitter, StartsOnceOnFirstUse) {
    const DictionaryFolder data;
    // The list starts with an entry so that the checks also show that Separate replaces or clears
    // what was there.
    juce::StringArray syllables{"left over"};

    SyllableSplitter started("en_US", data.Get());
    ASSERT_TRUE(started.IsReady());
    // IsReady has already started the splitter, so the deletion must come after it; Separate then
    // has to work without the files.
    data.File("en_US").deleteRecursively();
    EXPECT_TRUE(started.Separate("hello", syllables));
    EXPECT_EQ(syllables, juce::StringArray("he", "llo"));

    // Built after the deletion, this one finds no dictionaries on its first use and fails.
    SyllableSplitter failed("en_US", data.Get());
    EXPECT_FALSE(failed.Separate("hello", syllables));
    EXPECT_TRUE(syllables.isEmpty());
    const DictionaryFolder later;
    // Puts the dictionaries back where the failed splitter looked. Without this step, the checks
    // below would pass merely because the data is still gone.
    for (const auto& file : later.Get().findChildFiles(juce::File::findDirectories, false))
        file.copyDirectoryTo(data.Get().getChildFile(file.getFileName()));
    EXPECT_FALSE(failed.IsReady()) << "a splitter that could not start stays so";
    EXPECT_FALSE(failed.Separate("hello", syllables));

    // From the folder "x" this name would lead back to the dictionaries that do exist in later.
    // Missing data therefore cannot explain the refusal, only the form of the name can.
    SyllableSplitter pathLike("../en_US", later.Get().getChildFile("x"));
    EXPECT_FALSE(pathLike.IsReady()) << "a locale is a folder name, never a path";
}

TEST(SyllableSplitter, KeepsOnlySyllablesThatMakeUpTheWord) {
    const struct {
        const char* what;
        const char* word;
        std::vector<std::string> pieces;
        bool kept;
        std::vector<const char*> syllables;
    } cases[] = {
        {"pieces that make up the word", "hello", {"he", "llo"}, true, {"he", "llo"}},
        {"an empty piece is a syllable without letters", "fire", {"fi", "", "re"}, true, {"fi", "", "re"}},
        {"text left out at the end", "hello", {"he"}, false, {}},
        {"text left out in the middle", "hello", {"he", "lo"}, false, {}},
        {"no pieces", "hello", {}, false, {}},
        {"pieces of another word", "hello", {"wa", "ter"}, false, {}},
        {"several bytes per character", "caf\xc3\xa9", {"ca", "f\xc3\xa9"}, true, {"ca", "f\xc3\xa9"}},
    };
    for (const auto& c : cases) {
        juce::StringArray syllables{"left over"};
        // The pieces joined in order must equal the word: "he" and "lo" give "helo" and are
        // refused, while "fi", "" and "re" give "fire" and keep the empty piece. A refusal also
        // empties the list.
        EXPECT_EQ(SyllableSplitter::SyllablesOfWord(c.word, c.pieces, syllables), c.kept) << c.what;
        EXPECT_EQ(syllables, Utf8List(c.syllables)) << c.what;
    }
}

}  // namespace cantelo
