#include <gtest/gtest.h>

#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/FileDigest.h"
#include "app/songtrack/tests/SongTrackTestSupport.h"
#include "app/voiceviews/SpeakerSelectionBox.h"

namespace cantelo {

namespace {

// The tiny voice installed in the voices folder, but no ONNX Runtime in the install
// folder nor beside this program: what a user has who copied a plug-in's binary alone.
juce::ValueTree TinyVoiceWithoutRuntime() {
    const juce::File file = SongTrackTesting::VoicesFolder().getChildFile("Tiny/1.0.0/Tiny.nvv");
    file.getParentDirectory().createDirectory();
    juce::File(CANTELO_TINY_VOICE_FILE).copyFileTo(file);
    juce::ValueTree information("VoiceInformation");
    information.setProperty("CharacterName", "Tiny", nullptr);
    information.setProperty("VoiceFileName", "Tiny.nvv", nullptr);
    information.setProperty("VoiceVersion", "1.0.0", nullptr);
    information.setProperty("Language", "ja_JP", nullptr);
    information.setProperty("VoiceHash", FileDigest(file), nullptr);
    return information;
}

}  // namespace

// Choosing the voice names the missing runtime in the status bar; the track stays as it
// was, without a voice, with its notes and no undo step, and the voice box shows no voice.
TEST(PluginContentMissingRuntime, TheStatusBarNamesTheMissingRuntime) {
    ASSERT_FALSE(SongTrackTesting::InstallFolder().getChildFile("libonnxruntime.so.1.18.0").exists());
    PluginSongTrack track;
    track.singer = std::make_unique<Singer>(1, nullptr, nullptr, nullptr, nullptr);
    const juce::ValueTree voice = TinyVoiceWithoutRuntime();
    const SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({voice}).speakers.front();
    track.speakers.push_back(speaker);
    PluginContentWindow window(std::move(track));
    Singer& singer = window.Track();
    singer.GetUndoManager().clearUndoHistory();
    const int notesBefore = singer.GetScore().noteTrack.GetNumEvents();

    EXPECT_FALSE(window.Content().SelectVoice(speaker, speaker.voices.front()));
    EXPECT_EQ(window.Content().GetStatusBar().GetText(),
              "Could not load 'Tiny': ONNX Runtime (libonnxruntime.so.1.18.0) is missing or cannot be used.");
    EXPECT_FALSE(singer.GetVoiceInformation().isValid());
    EXPECT_FALSE(singer.HasVoice());
    EXPECT_EQ(singer.GetScore().noteTrack.GetNumEvents(), notesBefore);
    EXPECT_FALSE(singer.GetUndoManager().canUndo());
    EXPECT_EQ(window.Content().GetVoiceBox().GetSelectedVoiceText(), "");
}

}  // namespace cantelo
