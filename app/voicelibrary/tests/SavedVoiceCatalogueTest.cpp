#include <gtest/gtest.h>

#include "app/voicelibrary/SavedVoiceCatalogue.h"
#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

namespace {

juce::String Entry(const char* speaker, const char* file, const char* version) {
    return juce::String(R"({"voices":{"name":"Lib","type":{"id":1},"language":{"name":"ja_JP"},"speaker":{"name":")") +
           speaker + R"("},"voicefiles":[{"name":")" + file + R"(","version":")" + version + R"(","hash":"h"}]}})";
}

juce::String Array(std::initializer_list<juce::String> entries) {
    return "[" + juce::StringArray(entries).joinIntoString(",") + "]";
}

class SavedCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { voices.getFile().createDirectory(); }
    void TearDown() override { voices.getFile().deleteRecursively(); }

    // Puts a voice file where the catalogue says the version lies installed.
    void Install(const char* file, const char* version) {
        const juce::File folder = voices.getFile().getChildFile(juce::File(file).getFileNameWithoutExtension()).getChildFile(version);
        ASSERT_TRUE(folder.createDirectory().wasOk());
        ASSERT_TRUE(folder.getChildFile(file).replaceWithText("voice"));
    }

    // The saved speakers as "name version" in file order.
    std::vector<juce::String> Saved() const {
        VoiceCatalogue catalogue;
        catalogue.installRoots.entries[0] = voices.getFile().getFullPathName();
        if (!ReadSavedVoiceCatalogue(voices.getFile(), catalogue)) return {"(none)"};
        std::vector<juce::String> listed;
        for (const auto& speaker : catalogue.speakers)
            listed.push_back(speaker.speakerName + " " + (speaker.voices.empty() ? "-" : speaker.voices[0].version));
        return listed;
    }

    juce::TemporaryFile voices;
};

}  // namespace

// A fresh answer replaces the saved one, but a speaker with a voice installed on this
// machine that the answer no longer lists (the demo voice, a voice the service took
// down) stays, so it still loads offline; one with nothing installed goes.
TEST_F(SavedCatalogueTest, AFreshAnswerKeepsTheSpeakersWhoseVoicesAreInstalled) {
    Install("Demo.nvv", "1.0.0");
    ASSERT_TRUE(SaveVoiceCatalogue(voices.getFile(),
                                   Array({Entry("Anna", "Anna.nvv", "1.0"), Entry("Demo", "Demo.nvv", "1.0.0")})));
    EXPECT_EQ(Saved(), (std::vector<juce::String>{"Anna 1.0", "Demo 1.0.0"}));

    ASSERT_TRUE(SaveVoiceCatalogue(voices.getFile(), Array({Entry("Ben", "Ben.nvv", "2.0")})));
    EXPECT_EQ(Saved(), (std::vector<juce::String>{"Ben 2.0", "Demo 1.0.0"}));

    // The answer's own entry for a kept speaker wins over the saved one.
    ASSERT_TRUE(SaveVoiceCatalogue(voices.getFile(), Array({Entry("Demo", "Demo.nvv", "1.1.0")})));
    EXPECT_EQ(Saved(), (std::vector<juce::String>{"Demo 1.1.0"}));

    EXPECT_FALSE(SaveVoiceCatalogue(voices.getFile(), "{\"voices\":{}}"));
    EXPECT_EQ(Saved(), (std::vector<juce::String>{"Demo 1.1.0"}));
}

// An installed voice's entry is added to the saved catalogue, in place of an older entry
// of the same speaker; other entries are left as they were.
TEST_F(SavedCatalogueTest, ARecordedEntryIsAddedOrTakesItsSpeakersPlace) {
    struct Case {
        const char* what;
        juce::String recorded;
        bool written;
        std::vector<juce::String> saved;
    };
    const Case cases[] = {
        {"into no file", Array({Entry("Demo", "Demo.nvv", "1.0.0")}), true, {"Demo 1.0.0"}},
        {"a second speaker", Array({Entry("Anna", "Anna.nvv", "1.0")}), true, {"Demo 1.0.0", "Anna 1.0"}},
        {"the same speaker again", Array({Entry("Demo", "Demo.nvv", "1.2.0")}), true, {"Demo 1.2.0", "Anna 1.0"}},
        {"no JSON array", "{\"voices\":{}}", false, {"Demo 1.2.0", "Anna 1.0"}},
        {"no JSON", "[{", false, {"Demo 1.2.0", "Anna 1.0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordInSavedVoiceCatalogue(voices.getFile(), c.recorded), c.written) << c.what;
        EXPECT_EQ(Saved(), c.saved) << c.what;
    }
}

// A saved file that is no catalogue is replaced by the recorded entries, not kept.
TEST_F(SavedCatalogueTest, ABrokenSavedFileGivesWayToTheRecord) {
    ASSERT_TRUE(voices.getFile().getChildFile(kSavedVoiceCatalogueName).replaceWithText("[{"));
    ASSERT_TRUE(RecordInSavedVoiceCatalogue(voices.getFile(), Array({Entry("Demo", "Demo.nvv", "1.0.0")})));
    EXPECT_EQ(Saved(), (std::vector<juce::String>{"Demo 1.0.0"}));
}

}  // namespace cantelo
