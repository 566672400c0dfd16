/*
 * Runs one saving thread and three recording threads against the same saved catalogue file and
 * checks that no installed speaker's entry is lost. The voice files are laid down before any
 * thread starts, because a save keeps an older entry only while its voice is installed. The file
 * is read back once all threads have joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "app/voicelibrary/SavedVoiceCatalogue.h"

namespace cantelo {

namespace {

juce::String TurnsEntry(const juce::String& speaker) {
    return R"({"voices":{"name":"Lib","type":{"id":1},"language":{"name":"ja_JP"},"speaker":{"name":")" + speaker +
           R"("},"voicefiles":[{"name":")" + speaker + R"(.nvv","version":"1.0","hash":"h"}]}})";
}

// Puts the speaker's voice file where its entry says it lies installed.
bool InstallTurnsVoice(const juce::File& voices, const juce::String& speaker) {
    // Must agree with the names in TurnsEntry, as in Singer0x0/1.0/Singer0x0.nvv; otherwise the
    // voice would not count as installed and a save would drop its entry.
    const juce::File folder = voices.getChildFile(speaker).getChildFile("1.0");
    return folder.createDirectory().wasOk() && folder.getChildFile(speaker + ".nvv").replaceWithText("voice");
}

// A set, because the order of the entries depends on how the threads take turns.
std::set<juce::String> SavedSpeakers(const juce::File& voices) {
    VoiceCatalogue catalogue;
    catalogue.installRoots.entries[0] = voices.getFullPathName();
    std::set<juce::String> names;
    if (!ReadSavedVoiceCatalogue(voices, catalogue)) return names;
    for (const auto& speaker : catalogue.speakers) names.insert(speaker.speakerName);
    return names;
}

}  // namespace

// A host saving the service's fresh answer while plug-ins record the voices they
// installed (each merging into the same file) loses no installed speaker's entry.
TEST(SavedCatalogueTurns, SavesAndRecordsAtOnceLoseNoInstalledSpeaker) {
    constexpr int kRecorders = 3;
    constexpr int kRecordsEach = 12;
    const juce::TemporaryFile folder;
    const juce::File voices = folder.getFile();
    ASSERT_TRUE(voices.createDirectory().wasOk());
    // Anna has no installed voice; she is expected because each save's own answer lists her. With
    // 3 x 12 singers that makes 37 names.
    std::set<juce::String> expected{"Anna"};
    for (int r = 0; r < kRecorders; ++r)
        for (int i = 0; i < kRecordsEach; ++i) {
            const juce::String speaker = "Singer" + juce::String(r) + "x" + juce::String(i);
            ASSERT_TRUE(InstallTurnsVoice(voices, speaker));
            expected.insert(speaker);
        }

    std::atomic<bool> recording{true};
    std::atomic<int> failedWrites{0};
    std::thread host([&] {
        while (recording)
            if (!SaveVoiceCatalogue(voices, "[" + TurnsEntry("Anna") + "]")) ++failedWrites;
    });
    std::vector<std::thread> plugins;
    for (int r = 0; r < kRecorders; ++r) {
        // The recorder's number is captured by value, since the loop goes on changing r while the
        // thread runs.
        plugins.emplace_back([&, r] {
            for (int i = 0; i < kRecordsEach; ++i) {
                const juce::String speaker = "Singer" + juce::String(r) + "x" + juce::String(i);
                if (!RecordInSavedVoiceCatalogue(voices, "[" + TurnsEntry(speaker) + "]")) ++failedWrites;
            }
        });
    }
    for (auto& plugin : plugins) plugin.join();
    // Cleared only after the recorders have joined, so saves go on throughout the recording, and
    // before the host is joined, whose loop would otherwise never end.
    recording = false;
    host.join();

    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(SavedSpeakers(voices), expected);
    voices.deleteRecursively();
}

}  // namespace cantelo
