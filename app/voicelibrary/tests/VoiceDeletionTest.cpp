/*
 * Checks voice deletion on real files in a temporary voices folder: which voices go, which are
 * refused, and what is reported for each. InstalledVoice lays a voice down in the install layout,
 * DeleteInstalledVoices is given the records, the folder and the paths in use, and its callback
 * collects the reports in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/voicelibrary/VoiceDeletion.h"
#include "app/voicelibrary/VoiceInstallation.h"

namespace cantelo {

namespace {

struct Reported {
    bool failed = false;
    juce::String text;
};

// The record gets no install roots, because deletion is told the voices folder as an argument.
VoiceInformation_V2 InstalledVoice(const juce::File& voices, const juce::String& name, const juce::String& version) {
    VoiceInformation_V2 voice;
    voice.voiceFileName = name + ".nvv";
    voice.version = version;
    const juce::File file = GetVoiceInstallFolder(voice, voices).getChildFile(voice.voiceFileName);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE(file.replaceWithText("voice"));
    return voice;
}

}  // namespace

// Each voice gets one report; a refused voice stays on disk and the others still go.
TEST(VoiceDeletion, DeletesEachFreeVoiceAndRefusesTheRest) {
    const juce::TemporaryFile root;
    const juce::File voices = root.getFile();
    ASSERT_TRUE(voices.createDirectory().wasOk());
    const VoiceInformation_V2 free = InstalledVoice(voices, "Free", "1.0");
    const VoiceInformation_V2 sung = InstalledVoice(voices, "Sung", "1.0");
    // A copy of the free voice with a name that climbs out of the folder: it must be refused
    // without taking the free voice along.
    VoiceInformation_V2 escaping = free;
    escaping.voiceFileName = "../../escape.nvv";
    const juce::File sungFile = GetVoiceInstallFolder(sung, voices).getChildFile(sung.voiceFileName);

    std::vector<Reported> reports;
    // The two refused voices come first, so the last report shows that a refusal does not end the
    // run. A voice in use is recognised by the full path of its voice file.
    DeleteInstalledVoices({sung, escaping, free}, voices, {sungFile.getFullPathName()},
                          [&](bool failed, const juce::String& text) { reports.push_back({failed, text}); });

    ASSERT_EQ(reports.size(), 3u);
    EXPECT_TRUE(reports[0].failed);
    EXPECT_EQ(reports[0].text, "A track is using this voice. Select another voice before deleting it.");
    EXPECT_TRUE(reports[1].failed);
    EXPECT_EQ(reports[1].text, "Error in deleting voice files.");
    EXPECT_FALSE(reports[2].failed);
    EXPECT_EQ(reports[2].text, "Voice files have been deleted.");
    EXPECT_TRUE(sungFile.existsAsFile());
    EXPECT_FALSE(GetVoiceInstallFolder(free, voices).exists());
    EXPECT_TRUE(voices.isDirectory());
    // The refused voice is still inside, so the folder has to be removed with its contents.
    voices.deleteRecursively();
}

// Without a voices folder nothing is deleted.
TEST(VoiceDeletion, NoVoicesFolderDeletesNothing) {
    const juce::TemporaryFile root;
    const juce::File voices = root.getFile();
    ASSERT_TRUE(voices.createDirectory().wasOk());
    const VoiceInformation_V2 voice = InstalledVoice(voices, "Kept", "1.0");
    std::vector<Reported> reports;
    // An empty juce::File stands for a voices folder that is not known.
    DeleteInstalledVoices({voice}, juce::File(), {},
                          [&](bool failed, const juce::String& text) { reports.push_back({failed, text}); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].failed);
    EXPECT_TRUE(GetVoiceInstallFolder(voice, voices).isDirectory());
    voices.deleteRecursively();
}

}  // namespace cantelo
