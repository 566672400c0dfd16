#include <gtest/gtest.h>

#include "app/common/ScoreIds.h"
#include "app/plugincontent/tests/PluginContentWindow.h"
#include "app/processor/tests/TestCatalogue.h"
#include "app/singer/Singer.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"
#include "app/songtrack/tests/InstalledTinyVoice.h"

// Choosing a voice whose language list differs from the current one's, on the stand-in
// engine: the stand-in voice names no languages, the tiny voice names Japanese.

namespace cantelo {

namespace {

constexpr int kJapaneseNotes = 1;
constexpr int kEnglishNotes = 2;

// Stand-in voice files keep loading as stand-ins; any other voice file loads for real,
// so that the voice reports the language list it was made with.
int LoadStandInsAndRealVoices(nwsinger2::NWNeuralVoice& voice, const std::string& path,
                              const std::vector<std::string>& folders) {
    if (juce::File(path).loadFileAsString().startsWith("stand-in voice")) return 0;
    return voice.Load(path, folders);
}

int NoteLanguageOf(Singer& track, int note) {
    return static_cast<int>(track.GetScore().noteTrack.tree.getChild(note)[ScoreIds::NoteLanguage]);
}

}  // namespace

TEST(PluginContentVoiceLanguages, AVoiceOfAnotherLanguageListReassignsTheNotesInOneUndoableStep) {
    PluginContentWindow window(MakeStandInPluginTrack());
    const juce::SharedResourcePointer<NWNeuralVoiceResourcePool> pool;
    pool->SetLoader(LoadStandInsAndRealVoices);
    Singer& track = window.Track();
    ASSERT_TRUE(track.GetVoiceLanguages().empty());
    track.GetScore().noteTrack.tree.getChild(0).setProperty(ScoreIds::NoteLanguage, kEnglishNotes, nullptr);
    ASSERT_EQ(NoteLanguageOf(track, 1), kJapaneseNotes);
    track.GetUndoManager().clearUndoHistory();

    const juce::ValueTree tiny = SongTrackTesting::TinyVoice();
    const SpeakerInformation_V2 speaker = SongTrackTesting::CatalogueOf({tiny}).speakers.front();
    EXPECT_TRUE(window.Content().SelectVoice(speaker, speaker.voices.front()));
    TestWindow::PumpUntil([&] { return !track.IsVoiceCheckRunning(); });
    EXPECT_EQ(track.GetVoiceInformation()["CharacterName"].toString(), "Tiny");
    EXPECT_EQ(track.GetVoiceLanguages(), std::vector<int64_t>{kJapaneseNotes});
    // The note the new voice cannot sing takes its language; the others keep theirs.
    EXPECT_EQ(NoteLanguageOf(track, 0), kJapaneseNotes);
    EXPECT_EQ(NoteLanguageOf(track, 1), kJapaneseNotes);
    EXPECT_EQ(track.GetUndoManager().getUndoDescription(), "Reassign Note Language");

    // One undo takes the reassignment back, and leaves the voice's load to undo next.
    ASSERT_TRUE(track.GetUndoManager().undo());
    EXPECT_EQ(NoteLanguageOf(track, 0), kEnglishNotes);
    EXPECT_EQ(track.GetUndoManager().getUndoDescription(), "Load Voice");
}

}  // namespace cantelo
