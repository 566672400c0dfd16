/*
 * Gives the song track tests a private folder tree, voices that load from plain text files, and
 * small helpers that drive and read tracks. A static object builds the tree and points the
 * environment at it before main runs, then deletes it at exit. MakeVoice writes files whose
 * opening text LoadStandInVoice accepts, and UseStandInVoices puts that loader into the shared
 * pool, which TestTrack does for itself. The other helpers write audio, run the message loop and
 * list note positions.
 */
#include "app/songtrack/tests/SongTrackTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdlib>

#include "app/common/ScoreIds.h"
#include "app/document/NoteTrack.h"
#include "app/songtrack/FileDigest.h"
#include "app/songtrack/NWNeuralVoiceResourcePool.h"

namespace cantelo {

namespace SongTrackTesting {

namespace {

juce::File Root() {
    // A function-local static is ready on its first use, even from another static's constructor.
    // It is complete before folderSetUp is, so it is destroyed later and the folder can still be
    // looked up in ~FolderSetUp.
    static const juce::File root = [] {
        juce::File folder =
            juce::File::getSpecialLocation(juce::File::tempDirectory)
                .getChildFile("cantelo-songtrack-tests-" + juce::String(juce::Time::currentTimeMillis()) + "-" +
                              juce::String(juce::Random::getSystemRandom().nextInt()));
        folder.createDirectory();
        return folder;
    }();
    return root;
}

// Runs before any test, and so before anything asks the platform for its folders.
struct FolderSetUp {
    FolderSetUp() {
        // The last argument of 1 replaces a value inherited from the shell, so a developer's real
        // folders stay out of the tests.
        setenv("CANTELO_INSTALL_DIR", InstallFolder().getFullPathName().toRawUTF8(), 1);
        setenv("XDG_CONFIG_HOME", Root().getChildFile("config").getFullPathName().toRawUTF8(), 1);
        setenv("XDG_DOCUMENTS_DIR", Root().getChildFile("documents").getFullPathName().toRawUTF8(), 1);
        Root().getChildFile("config").createDirectory();
        Root().getChildFile("documents").createDirectory();
        const juce::File dictionary = InstallFolder().getChildFile("dic").getChildFile("Singer");
        dictionary.createDirectory();
        const juce::File japanese = juce::File(CANTELO_SOURCE_DIR).getChildFile("engine/lyrics/tests/data/japanese");
        for (const auto& entry : juce::RangedDirectoryIterator(japanese, false, "japanese.*"))
            entry.getFile().copyFileTo(dictionary.getChildFile(entry.getFile().getFileName()));
    }
    ~FolderSetUp() { Root().deleteRecursively(); }
};

const FolderSetUp folderSetUp;

std::atomic<int> standInLoads{0};

// Returns 0 for a file that starts with the text MakeVoice writes and 2 otherwise; a missing file
// reads as empty text and so fails. The count goes up before the check, so failed loads are
// counted too, and nothing resets it: compare two readings.
int LoadStandInVoice(nwsinger2::NWNeuralVoice&, const std::string& path, const std::vector<std::string>&) {
    ++standInLoads;
    return juce::File(path).loadFileAsString().startsWith("stand-in voice") ? 0 : 2;
}

}  // namespace

int StandInVoiceLoads() {
    return standInLoads.load();
}

void UseStandInVoices() {
    // This pointer lets go of the pool on return, so the loader lasts only if something else holds
    // the pool.
    juce::SharedResourcePointer<NWNeuralVoiceResourcePool> pool;
    pool->SetLoader(LoadStandInVoice);
}

juce::File InstallFolder() {
    return Root().getChildFile("install");
}

juce::File VoicesFolder() {
    return Root().getChildFile("config/Nadirwave/Cantelo/voices/Singer");
}

juce::File FreezeFolder() {
    return Root().getChildFile("documents/Nadirwave/Freeze");
}

juce::ValueTree MakeVoice(const juce::String& name, const juce::String& language, const juce::String& version) {
    const juce::File file = VoicesFolder().getChildFile(name).getChildFile(version).getChildFile(name + ".nvv");
    file.getParentDirectory().createDirectory();
    file.replaceWithText("stand-in voice " + name);
    juce::ValueTree information("VoiceInformation");
    information.setProperty("CharacterName", name, nullptr);
    information.setProperty("VoiceFileName", name + ".nvv", nullptr);
    information.setProperty("VoiceVersion", version, nullptr);
    information.setProperty("Language", language, nullptr);
    // The digest has to come after the text is written. The text holds the name but not the
    // version, so two versions of one voice have equal contents.
    information.setProperty("VoiceHash", FileDigest(file), nullptr);
    return information;
}

TestTrack::TestTrack(juce::UndoManager* undoManager, bool romajiMode)
    : wrapper(romajiMode, undoManager, nullptr, nullptr, nullptr, std::make_unique<FakeSingerEngine>()),
      engine(static_cast<FakeSingerEngine*>(&wrapper.GetEngine())) {
    // The cast above is unchecked and relies on GetEngine returning the very engine passed in. It
    // may read wrapper because wrapper is declared before engine and so is built first.
    engine->score = &wrapper.GetScore();
    UseStandInVoices();
}

juce::ValueTree JapaneseNote(int clock, int duration, const std::string& lyricUtf8) {
    return NoteTrack::MakeEvent(clock, duration, lyricUtf8, 60, 0, 3, false, false, false, 1, false);
}

// An index out of range gives an empty string, the same as a note without phonemes.
juce::String PhonemesOf(const NWSingerWrapper& wrapper, int noteIndex) {
    return wrapper.GetScore().noteTrack.tree.getChild(noteIndex)[ScoreIds::Phoneme].toString();
}

}  // namespace SongTrackTesting

namespace SongTrackTesting {

bool WriteWav(const juce::File& file, const std::vector<float>& samples, double rate, int bits) {
    // FileOutputStream appends to an existing file, so an old one must go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), rate, 1, bits, {}, 0));
    if (writer == nullptr) return false;
    const float* channels[] = {samples.data()};
    // The writer completes the WAV header when it is destroyed, so the file is ready to read only
    // after this function returns.
    return writer->writeFromFloatArrays(channels, 1, static_cast<int>(samples.size()));
}

bool PumpMessagesUntil(const std::function<bool()>& condition) {
    juce::MessageManager* messages = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    // The condition is tested before any message runs, so one that already holds returns at once;
    // otherwise it is tested again after each 5 ms slice.
    while (!condition()) {
        if (juce::Time::getMillisecondCounter() > deadline) return false;
        messages->runDispatchLoopUntil(5);
    }
    return true;
}

}  // namespace SongTrackTesting

namespace SongTrackTesting {

void PumpMessagesFor(int milliseconds) {
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

}  // namespace SongTrackTesting

namespace SongTrackTesting {

std::vector<int> Clocks(const EventTrack& track) {
    std::vector<int> clocks;
    for (int i = 0; i < track.GetNumEvents(); ++i) clocks.push_back(track.GetEvent(i)[ScoreIds::Clock]);
    return clocks;
}

std::vector<int> Ends(const EventTrack& track) {
    std::vector<int> ends;
    for (int i = 0; i < track.GetNumEvents(); ++i) {
        const juce::ValueTree note = track.GetEvent(i);
        // juce::var has no addition, hence the casts; a note at clock 960 lasting 480 ends at
        // 1440.
        ends.push_back(static_cast<int>(note[ScoreIds::Clock]) + static_cast<int>(note[ScoreIds::Duration]));
    }
    return ends;
}

}  // namespace SongTrackTesting

}  // namespace cantelo
