#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>
#include <vector>

namespace cantelo {

class AudioController;
class Score;

// The project the host program works on: its file, the tree last read or written, the
// time of the last save and the recent files; opening, saving, saving under a new name,
// the unsaved-changes test and the save question. The questions and choosers it needs
// come through Prompts, so tests answer them.
class HostProject {
public:
    static constexpr int kMaxRecentFiles = 10;

    struct Prompts {
        // The file to save to, starting at the given one; a default File when cancelled.
        std::function<juce::File(const juce::File& start)> chooseSaveFile;
        // The project file to open; a default File when cancelled.
        std::function<juce::File()> chooseOpenFile;
        // The save question: Yes, No or Cancel.
        enum Answer { Cancel = 0, Yes = 1, No = 2 };
        std::function<Answer()> askToSave;
        // The newer-version warning; then runs once the user has closed it.
        std::function<void(const juce::String& text, std::function<void()> then)> warnNewerVersion;
        std::function<void(const juce::String& text)> showFailure;
        // The window title changed.
        std::function<void(const juce::String& title)> showTitle;
        // Whose marks the project takes when the song tracks of a loaded file disagree: the
        // 1-based position in the list, or 0 to leave the file unapplied, given to then.
        std::function<void(std::vector<juce::String> names, std::vector<std::unique_ptr<Score>> scores,
                           std::function<void(int chosen)> then)>
            chooseMarkTrack;
    };

    HostProject(AudioController& controller, Prompts prompts);

    // The track view's zoom, scroll and grid mode, kept in the project's GUIStatus child:
    // filled when the project is gathered, applied after a project was loaded.
    struct ViewState {
        std::function<void(juce::ValueTree status)> store;
        std::function<void(const juce::ValueTree& status)> restore;
    };
    void SetViewState(ViewState handlers) { viewState = std::move(handlers); }

    // A new project tree of the engine's state; false in ok when the engine could not
    // write it (an audio file that could not be copied beside the project).
    juce::ValueTree GetProjectState(bool* ok = nullptr);
    // Reads a project file and applies it; a missing file, a folder or another extension
    // does nothing, a damaged or foreign file is reported and changes nothing.
    void OpenProjectFile(const juce::String& path);
    void ShowOpenDialog();
    // True when saved or when there was nothing to save.
    bool SaveProject(bool saveAs);
    bool IsProjectModified() const;
    // False when the caller must not go on (Cancel, or a failed save).
    bool ConfirmSaveBeforeQuit();
    // Applies the tree being loaded: the version warning first when the file is newer,
    // then the question whose marks to take when its song tracks disagree. The file, tree,
    // save time and recent files change only once it is applied; refused, nothing changes.
    void LoadStateInformation();
    // Selects the first song track, so that its editor shows, unless a track already is.
    void SelectFirstSongTrack();
    // The default project without a file.
    void NewProject();
    // A tree read from elsewhere (a backup) becomes the project's content; the file,
    // the save time and the recent files stay.
    void ApplyTree(const juce::ValueTree& tree);

    void UpdateWindowTitle();
    juce::String GetWindowTitle() const;

    // Whether the song tracks' scores disagree on tempo, time signature or key.
    static bool HasDifferentMusicalSymbols(const std::vector<std::unique_ptr<Score>>& scores);

    const juce::File& GetCurrentFile() const { return currentProjectFile; }
    const juce::ValueTree& GetLastState() const { return projectState; }
    juce::int64 GetSavedStamp() const { return savedStamp; }
    juce::RecentlyOpenedFilesList& GetRecentFiles() { return recentFiles; }
    Prompts& GetPrompts() { return prompts; }
    // The folder audio files are kept relative to: the project file's, or none.
    juce::String GetProjectFolder() const;

private:
    void ApplyLoadedProject();
    // Applies projectState with the marks of the song track at that Tracks child (-1: the
    // first song track's, when they agree).
    void ApplyWithMarksOf(int markTrack);
    void FinishProjectLoad();

    AudioController& controller;
    Prompts prompts;
    ViewState viewState;
    juce::File currentProjectFile;
    juce::ValueTree projectState;
    juce::int64 savedStamp = 0;
    juce::RecentlyOpenedFilesList recentFiles;
    // What a load waiting on the version warning or the marks question brings once applied;
    // opened when it came from a file, which then goes to the recent files.
    struct Loading {
        juce::File file;
        juce::ValueTree state;
        juce::int64 stamp = 0;
        bool opened = false;
    };
    Loading pending;
    // Tells an answer to the warning or the marks question whether its load is still the
    // newest one.
    int loadSerial = 0;
    // Lets a warning box that outlives the project find that out.
    std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
};

}  // namespace cantelo
