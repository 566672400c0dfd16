#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace nwsynthesisdata {
class NWSynthesisDataManager;
}
namespace cantelo {

class AudioController;
class MainComponent;
class MidiImportSettingComponent;
class Score;

// The File menu's "Import": one chooser over every importable kind, and a launcher per
// kind that reads the file, asks whether its tempo, time-signature and key marks replace
// the project's (or shows the MIDI dialog, or asks whose marks to take when the file's
// song tracks disagree) and adds its content as new tracks in one undo step. Files
// dropped on the timeline come here too. A file that cannot be read, or whose import
// fails, is named in a status message and changes nothing; Cancel anywhere changes
// nothing. Questions and dialogs do not wait: an answer after the launchers have gone
// does nothing. Message thread only.
class ImportLaunchers {
public:
    enum class Answer { Yes, No, Cancel };
    using AnswerCallback = std::function<void(Answer)>;

    ImportLaunchers(MainComponent& owner, std::unique_ptr<AudioController>& controller);
    ~ImportLaunchers();

    // The chooser's filter: every importable extension, in the launchers' order.
    static juce::String ImportFilter();

    void ImportFile();
    // Hands the file to the launcher of its kind; false, doing nothing, for another kind.
    bool ImportPath(const juce::String& path);
    // The first track an import since the last call has added, once; -1 when none has.
    int TakeFirstImportedTrack();

    void ImportQSP(const juce::String& path);
    void ImportMusicXML(const juce::File& file);
    void ImportMIDI(const juce::String& path);
    void ImportNwsprj(const juce::String& path);
    void ImportNwmsln(const juce::String& path);
    void ImportUST(const juce::String& path);
    void ImportSVP(const juce::String& path);

    // The MIDI dialog's result: anything but 1 does nothing.
    void OnImportMIDIResult(int result, const juce::MidiFile& midi, const juce::String& fileName);

    // The newest MIDI dialog, kept after its window closed for the handler to read.
    MidiImportSettingComponent* GetMidiDialog() const { return midiDialog.get(); }
    juce::DialogWindow* GetDialogWindow() const { return dialogWindow.getComponent(); }

    // Asks a Yes / No / Cancel question; a message box unless replaced.
    std::function<void(const juce::String& title, const juce::String& question, AnswerCallback)> ask;
    // Asks for the file to import and calls back with it, or with no file; the
    // platform's chooser unless replaced.
    std::function<void(const juce::String& title, const juce::File& start, const juce::String& filter,
                       std::function<void(const juce::File&)>)>
        chooseFile;
    // Asks whose marks an import takes when its song tracks' marks disagree: each track's
    // name and marks; done gets the chosen track's 1-based position, or 0 to import
    // nothing. The merge dialog unless replaced; without it the first track's marks are
    // taken.
    std::function<void(std::vector<juce::String> names, std::vector<std::unique_ptr<Score>> scores,
                       std::function<void(int)> done)>
        chooseMarkTrack;

private:
    // Set as an import begins to add tracks; a failed import clears it, so a track added
    // later is not taken for an imported one.
    int tracksBeforeImport = -1;
    void NoteTracksBeforeImport();
    using Manager = nwsynthesisdata::NWSynthesisDataManager;
    // The marks question, asked only while the project has a track unless always is set;
    // without a track the answer is Yes.
    void AskMarks(const juce::String& title, const juce::String& question, bool always, AnswerCallback then);
    void OnImportQSPResult(std::shared_ptr<Manager> manager, const juce::File& baseFolder,
                           const juce::String& fileName);
    // Imports the project's tracks with the marks of the entry (-1: the first song track).
    void ImportSongData(const Manager& manager, bool skipMarks, int markEntry, const juce::File& baseFolder,
                        const juce::String& fileName);
    // Where an imported project's relative audio paths start: the project's folder, or
    // the temporary folder.
    juce::File AudioBaseFolder() const;
    // Where audio an import brings along is written: the project's folder, or for a
    // project without a file the folder beside the backups.
    juce::File ImportedAudioFolder() const;
    // Takes back the step an import has just made and says so; false.
    bool TakeBack(const juce::String& fileName, const juce::String& reason = {});
    void Fail(const juce::String& fileName, const juce::String& reason = {});
    bool HasTracks() const;

    MainComponent& owner;
    std::unique_ptr<AudioController>& controller;
    std::unique_ptr<MidiImportSettingComponent> midiDialog;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Component::SafePointer<juce::DialogWindow> dialogWindow;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace cantelo
