/*
 * Checks VoiceFiles::Locate, which turns a voice's entry and the voices folder into file paths and
 * a verdict. A real folder is built with small files whose digests go into a good entry, and each
 * case then changes at most one property of it. Refused entries and entries whose digests differ
 * get separate verdicts, and neither may leave a voice path behind.
 */
#include <gtest/gtest.h>

#include "app/songtrack/FileDigest.h"
#include "app/songtrack/VoiceFiles.h"

namespace cantelo {

namespace {

// A voices folder holding Alto/1.0.0/Alto.nvv and its library Alto.lib.
struct VoicesFolderFixture {
    VoicesFolderFixture() {
        folder.getFile().getChildFile("Alto/1.0.0").createDirectory();
        Version().getChildFile("Alto.nvv").replaceWithText("the voice");
        Version().getChildFile("Alto.lib").replaceWithText("its library");
    }
    juce::File Version() const { return folder.getFile().getChildFile("Alto/1.0.0"); }
    // The digests are taken from the files as they stand, so the entry matches until a case
    // overrides it. Without a library, neither library property is set.
    juce::ValueTree Entry(bool withLibrary) const {
        juce::ValueTree entry("VoiceInformation");
        entry.setProperty("VoiceFileName", "Alto.nvv", nullptr);
        entry.setProperty("VoiceVersion", "1.0.0", nullptr);
        entry.setProperty("VoiceHash", FileDigest(Version().getChildFile("Alto.nvv")), nullptr);
        if (withLibrary) {
            entry.setProperty("VoiceLibFileName", "Alto.lib", nullptr);
            entry.setProperty("VoiceLibHash", FileDigest(Version().getChildFile("Alto.lib")), nullptr);
        }
        return entry;
    }
    juce::TemporaryFile folder{"VoiceFilesTest"};
};

}  // namespace

TEST(VoiceFiles, OnlyAnEntryWhoseFilesLieInTheVoicesFolderAndMatchTheirDigestsIsLoadable) {
    VoicesFolderFixture voices;
    using Verdict = VoiceFiles::Verdict;
    const struct {
        const char* what;
        bool library;
        const char* property;
        const char* value;
        Verdict verdict;
    } cases[] = {
        {"voice alone", false, nullptr, nullptr, Verdict::kLoadable},
        {"voice and library", true, nullptr, nullptr, Verdict::kLoadable},
        {"active after an older version", false, "ActiveAfterThisVersion", "1.0.0.0", Verdict::kLoadable},
        {"active after a newer version", false, "ActiveAfterThisVersion", "9.0.0.0", Verdict::kRefused},
        {"a file name leading out", false, "VoiceFileName", "../Alto.nvv", Verdict::kRefused},
        {"a version leading out", false, "VoiceVersion", "../../1.0.0", Verdict::kRefused},
        {"a library leading out", true, "VoiceLibFileName", "../../../lib", Verdict::kRefused},
        {"a missing voice file", false, "VoiceFileName", "Soprano.nvv", Verdict::kRefused},
        {"a missing library", true, "VoiceLibFileName", "Gone.lib", Verdict::kRefused},
        {"another voice file", false, "VoiceHash", "00000000000000000000000000000000", Verdict::kDigestsDiffer},
        {"another library", true, "VoiceLibHash", "00000000000000000000000000000000", Verdict::kDigestsDiffer},
    };
    for (const auto& c : cases) {
        juce::ValueTree entry = voices.Entry(c.library);
        // Set after the digests were worked out, so the other properties stay right and the
        // verdict can be put down to this one.
        if (c.property != nullptr) entry.setProperty(c.property, c.value, nullptr);
        VoiceFiles files;
        // A path left from an earlier use. Locate has to clear it when the verdict is not
        // kLoadable, or a caller could go on with a file the verdict was not about.
        files.voice = juce::File("/left/over");
        EXPECT_EQ(VoiceFiles::Locate(entry, voices.folder.getFile(), files), c.verdict) << c.what;
        if (c.verdict != Verdict::kLoadable) {
            EXPECT_EQ(files.voice, juce::File()) << c.what;
            continue;
        }
        // No property of the entry names the folder itself, so Locate must reach Alto/1.0.0 from
        // the voice file name and the version.
        EXPECT_EQ(files.folder, voices.Version()) << c.what;
        EXPECT_EQ(files.voice, voices.Version().getChildFile("Alto.nvv")) << c.what;
        EXPECT_EQ(files.library, c.library ? voices.Version().getChildFile("Alto.lib") : juce::File()) << c.what;
    }
    VoiceFiles files;
    // Without a voices folder, even the entry that was loadable above is refused.
    EXPECT_EQ(VoiceFiles::Locate(voices.Entry(false), juce::File(), files), Verdict::kRefused);
}

}  // namespace cantelo
