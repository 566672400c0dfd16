/*
 * Checks the pools through which tracks share voices and text analysers, and the loading of user
 * dictionaries from folders. A pool keeps its entries by key: acquiring a known key gives the same
 * object again, a failed load leaves no entry, and PurgeUnused drops an entry once nobody outside
 * the pool holds it. Two of the voice tests put a CountingLoader in place of real loading to see
 * how often the pool loads. The dictionary tests lay out small folders on disk and compare the
 * entries read from them.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/songtrack/NWAnalyzerResourcePool.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/lyrics/UserDictionaryData.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"

namespace cantelo {

namespace {

juce::String DictionaryFolder() {
    return SongTrackTesting::InstallFolder().getChildFile("dic/Singer").getFullPathName();
}

// Takes the place of loading a voice: it counts the calls and returns `code`, where 0 stands for
// success.
struct CountingLoader {
    int loads = 0;
    int code = 0;
    NWNeuralVoiceResourcePool::Loader Get() {
        // The function refers to this object, so a later change of `code` takes effect, and the
        // object has to outlive every load.
        return [this](nwsinger2::NWNeuralVoice&, const std::string&, const std::vector<std::string>&) {
            ++loads;
            return code;
        };
    }
};

class TemporaryFolder {
public:
    // createTempFile only picks an unused name, so the folder still has to be created.
    TemporaryFolder() : folder(juce::File::createTempFile("dictionaries")) { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }
    juce::File folder;
};

}  // namespace

TEST(VoicePool, TracksWithTheSameFileShareOneVoiceUntilTheLastReleasesIt) {
    NWNeuralVoiceResourcePool pool;
    CountingLoader loader;
    pool.SetLoader(loader.Get());
    SharedVoice::Ptr first = pool.AcquireVoice("A/1/a.nvv", "/voices/A/1/a.nvv", {}).voice;
    SharedVoice::Ptr second = pool.AcquireVoice("A/1/a.nvv", "/voices/A/1/a.nvv", {}).voice;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // The second request was answered from the pool, without another load.
    EXPECT_EQ(loader.loads, 1);

    // `second` still holds the voice, so the first purge must keep it. Only after that is released
    // as well does the next purge drop the entry.
    first = nullptr;
    pool.PurgeUnused();
    EXPECT_TRUE(pool.Contains("A/1/a.nvv"));
    second = nullptr;
    pool.PurgeUnused();
    EXPECT_FALSE(pool.Contains("A/1/a.nvv"));
    EXPECT_EQ(pool.GetSize(), 0u);
}

TEST(VoicePool, AFailedLoadLeavesNoEntryAndTheNextRequestTriesAgain) {
    NWNeuralVoiceResourcePool pool;
    CountingLoader loader;
    loader.code = 2;
    pool.SetLoader(loader.Get());
    const auto failed = pool.AcquireVoice("B/1/b.nvv", "/voices/B/1/b.nvv", {});
    EXPECT_EQ(failed.voice, nullptr);
    EXPECT_EQ(failed.code, 2);
    EXPECT_FALSE(pool.Contains("B/1/b.nvv"));
    // The same key now loads, and the count of 2 shows that the earlier failure was not
    // remembered.
    loader.code = 0;
    EXPECT_NE(pool.AcquireVoice("B/1/b.nvv", "/voices/B/1/b.nvv", {}).voice, nullptr);
    EXPECT_EQ(loader.loads, 2);
}

TEST(VoicePool, TheEngineRefusesAFileThatIsNoVoice) {
    // No loader is set here, so the pool's own one runs and the engine judges the file.
    NWNeuralVoiceResourcePool pool;
    const juce::File notAVoice = juce::File::createTempFile("voice");
    notAVoice.replaceWithText("not a voice");
    const auto result = pool.AcquireVoice("x", notAVoice.getFullPathName().toStdString(), {});
    notAVoice.deleteFile();
    EXPECT_EQ(result.voice, nullptr);
    EXPECT_NE(result.code, 0);
    EXPECT_EQ(pool.GetSize(), 0u);
}

TEST(AnalyzerPool, OneAnalyserPerLanguageListSharedAndPurged) {
    NWAnalyzerResourcePool pool;
    auto first = pool.AcquireAnalyzer("ja_JPr", DictionaryFolder());
    ASSERT_EQ(first.code, 0);
    ASSERT_NE(first.analyzer, nullptr);
    const auto second = pool.AcquireAnalyzer("ja_JPr", DictionaryFolder());
    EXPECT_EQ(first.analyzer, second.analyzer);
    // The whole language list is the key: naming the same language twice makes a different list
    // and so a second analyser.
    auto other = pool.AcquireAnalyzer("ja_JPr,ja_JPr", DictionaryFolder());
    ASSERT_NE(other.analyzer, nullptr);
    EXPECT_NE(other.analyzer, first.analyzer);
    EXPECT_EQ(pool.GetSize(), 2u);
    // `first` and `second` still hold the other analyser, so the purge takes the pool from two
    // entries to one.
    other.analyzer = nullptr;
    pool.PurgeUnused();
    EXPECT_EQ(pool.GetSize(), 1u);
    EXPECT_TRUE(pool.Contains("ja_JPr"));
}

TEST(AnalyzerPool, AnAnalyserWithoutItsLanguageDataIsNotKept) {
    NWAnalyzerResourcePool pool;
    // A folder that exists but holds no language data, so creating the analyser fails.
    TemporaryFolder empty;
    const auto result = pool.AcquireAnalyzer("ja_JPr", empty.folder.getFullPathName());
    EXPECT_EQ(result.analyzer, nullptr);
    EXPECT_NE(result.code, 0);
    EXPECT_FALSE(pool.Contains("ja_JPr"));
}

TEST(UserDictionaries, JapaneseFilesThenTheFilesOfFoldersWithADictionary) {
    TemporaryFolder root;
    root.folder.getChildFile("japanese.user").replaceWithText("j");
    // Expected to be left out, as is `lonely` below, whose folder has no dict.bin. Folder A has
    // one, so its other file B is read too, which makes three entries in all.
    root.folder.getChildFile("other.txt").replaceWithText("o");
    const juce::File a = root.folder.getChildFile("A");
    a.createDirectory();
    a.getChildFile("dict.bin").replaceWithText("d");
    a.getChildFile("B").replaceWithText("b");
    const juce::File c = root.folder.getChildFile("C");
    c.createDirectory();
    c.getChildFile("lonely").replaceWithText("l");

    const UserDictionaryData data = LoadDictionaries(root.folder.getFullPathName());
    ASSERT_EQ(data.GetEntries().size(), 3u);
    EXPECT_EQ(data.GetEntries()[0].name, "japanese.user");
    EXPECT_EQ(data.GetEntries()[0].bytes.toString(), "j");
    // Compared as a set because the order in which a folder lists its files is not fixed.
    const std::set<std::string> folderEntries{data.GetEntries()[1].name, data.GetEntries()[2].name};
    EXPECT_EQ(folderEntries, (std::set<std::string>{"A/dict.bin", "A/B"}));
    const auto blocks = data.Blocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].size, 1u);
    EXPECT_EQ(blocks[0].name, "japanese.user");

    // A missing folder or an empty path gives no entries rather than an error.
    EXPECT_TRUE(LoadDictionaries(root.folder.getChildFile("missing").getFullPathName()).IsEmpty());
    EXPECT_TRUE(LoadDictionaries("").IsEmpty());
}

TEST(UserDictionaries, OnlyUrlSafeBase64NamesAreOpened) {
    TemporaryFolder root;
    const juce::File named = root.folder.getChildFile("aZ0_-");
    named.createDirectory();
    named.getChildFile("dict.bin").replaceWithText("d");
    root.folder.getChildFile("secret").replaceWithText("s");

    // Letters, digits, `_` and `-` are allowed. The `+` and `=` of ordinary base64 are refused, as
    // are dots, slashes, backslashes, spaces and the empty name.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"aZ0_-", true}, {"", false},    {"a.b", false}, {"..", false}, {"a/b", false},
                 {"a\\b", false}, {"a b", false}, {"a+b", false}, {"a=", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsUrlSafeBase64Name(c.name), c.valid) << c.name;
        const UserDictionaryData data = LoadDictionaryFolder(root.folder.getFullPathName(), c.name);
        // The one valid name is also the one folder with a dictionary, so data is expected exactly
        // when the name is valid.
        EXPECT_EQ(data.IsEmpty(), !c.valid) << c.name;
    }
    const UserDictionaryData data = LoadDictionaryFolder(root.folder.getFullPathName(), "aZ0_-");
    ASSERT_EQ(data.GetEntries().size(), 1u);
    EXPECT_EQ(data.GetEntries()[0].name, "aZ0_-/dict.bin");
    // A well-formed name with no folder behind it gives nothing as well.
    EXPECT_TRUE(LoadDictionaryFolder(named.getFullPathName(), "missing").IsEmpty());
}

TEST(UserDictionaries, ReadChildFileGivesEmptyBytesForAMissingFile) {
    TemporaryFolder root;
    root.folder.getChildFile("x").replaceWithText("xyz");
    EXPECT_EQ(ReadChildFile(root.folder.getFullPathName(), "x").getSize(), 3u);
    // A missing file cannot be told from an empty one by the size alone: both give 0 bytes.
    EXPECT_EQ(ReadChildFile(root.folder.getFullPathName(), "y").getSize(), 0u);
    EXPECT_TRUE(HasDictBin(root.folder) == false);
}

}  // namespace cantelo
