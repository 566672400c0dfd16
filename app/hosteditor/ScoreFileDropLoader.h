#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "app/editorbase/StatusBar.h"
#include "app/hosteditor/ScoreLoadTarget.h"
#include "app/songview/DroppedScoreFiles.h"

namespace nwsynthesisdata {
class NWSynthesisDataManager;
}
namespace cantelo {

class FileImportSettingComponent;
class ImportSettingContent;
class MidiImportSettingComponent;

// Replaces the song of a track with a score or track file dropped on its editor (or on
// its lane in the host): the file's kind is taken from its extension, a question or an
// import-setting dialog asks what to take over, and the track loads it as one undo
// step. Unreadable files and refused loads are reported as failures; a cancelled
// question or dialog changes nothing. Questions and dialogs do not wait: an answer
// arriving after the loader has gone does nothing. Message thread only.
class ScoreFileDropLoader {
public:
    enum class Answer { Yes, No, Cancel };
    using AnswerCallback = std::function<void(Answer)>;
    // Asks a Yes / No / Cancel question under the title and calls back with the answer.
    using Asker = std::function<void(const juce::String& title, const juce::String& question, AnswerCallback)>;
    // Shows an import-setting dialog with the title and calls back with its result.
    using DialogLauncher =
        std::function<void(const juce::String& title, ImportSettingContent& content, std::function<void(int)>)>;
    using StatusReporter = std::function<void(StatusBar::Kind kind, const juce::String& text)>;
    // Shows the notice that another voice sings the loaded track.
    using Notice = std::function<void()>;

    // What differs between the places that load files.
    struct Options {
        // Whether the SVP and QSP dialogs offer to take the file's marks.
        bool offerMarksOfSongData = false;
        // A MIDI file that cannot be opened, and one that is no song of one or more tracks.
        const char* midiUnopened = NEEDS_TRANS("Failed to read MIDI file.");
        const char* midiInvalid = NEEDS_TRANS("Failed to read MIDI file.");
    };

    // owner: the component the questions and dialogs belong to.
    ScoreFileDropLoader(juce::Component& owner, Singer& singer, SingerProcessor& processor, StatusReporter report);
    ScoreFileDropLoader(juce::Component& owner, std::unique_ptr<ScoreLoadTarget> target, StatusReporter report,
                        Options options);
    ~ScoreFileDropLoader();

    // Stand-ins for the message boxes, the dialogs and the notice (tests).
    void SetAsker(Asker asker);
    void SetDialogLauncher(DialogLauncher launcher);
    void SetSubstituteVoiceNotice(Notice notice);

    bool IsInterested(const juce::StringArray& paths) const { return DroppedScoreFiles::IsInterested(paths); }
    // Only the first path counts; an unknown kind does nothing.
    void FilesDropped(const juce::StringArray& paths);

    // What the last QSP, SVP or MIDI drop asked with, kept until the next one.
    FileImportSettingComponent* GetFileImportSetting() const { return fileSetting.get(); }
    MidiImportSettingComponent* GetMidiImportSetting() const { return midiSetting.get(); }
    juce::DialogWindow* GetOpenDialog() const { return openDialog.getComponent(); }

private:
    void LoadFromSongData(const juce::String& path, bool qsp);
    void SongDataChosen(int result, bool qsp);
    void LoadFromMIDI(const juce::String& path);
    void LoadUSTFile(const juce::String& path);
    void LoadMusicXMLFile(const juce::String& path);
    void LoadTrackTree(const juce::ValueTree& tree, const juce::String& title, const juce::String& failure);
    void Ask(const juce::String& title, const juce::String& question, std::function<void(Answer)> then);
    void Launch(const juce::String& title, ImportSettingContent& content, std::function<void(int)> then);
    void Fail(const juce::String& text);

    juce::Component& owner;
    std::unique_ptr<ScoreLoadTarget> target;
    StatusReporter report;
    Options options;
    Asker asker;
    DialogLauncher dialogLauncher;
    Notice substituteVoiceNotice;
    std::unique_ptr<nwsynthesisdata::NWSynthesisDataManager> importData;
    std::unique_ptr<FileImportSettingComponent> fileSetting;
    std::unique_ptr<MidiImportSettingComponent> midiSetting;
    juce::Component::SafePointer<juce::DialogWindow> openDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ScoreFileDropLoader)
    JUCE_DECLARE_NON_COPYABLE(ScoreFileDropLoader)
};

}  // namespace cantelo
