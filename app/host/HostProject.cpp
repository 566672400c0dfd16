/*
 * Carries a project between disk, the engine and the views. Each load is first parked in pending,
 * passes the optional version warning and marks question, and reaches the current file, tree and
 * engine in ApplyWithMarksOf. Either question may be answered later through a callback, so a load
 * counter and a life token decide whether the answer still applies. Saving gathers a new tree from
 * the engine and writes it, and the undo manager's transaction times tell whether there is
 * anything to save.
 */
#include "app/host/HostProject.h"

#include "app/common/AppVersion.h"
#include "app/document/Score.h"
#include "app/hostfiles/ProjectFile.h"
#include "app/hostaudio/AudioController.h"

namespace cantelo {

namespace {

// GetProjectState writes the child under this type and FinishProjectLoad looks it up by the same
// one, so a changed value would lose the view state of projects already saved.
constexpr const char* kGuiStatusType = "GUIStatus";
constexpr const char* kNewerVersionText = NEEDS_TRANS(
    "This file was created with a newer version of Cantelo (XXX) and some information may not be loaded "
    "correctly.\nPlease get the latest version of Cantelo from the website.");

// Compares by content, so trees that belong to different scores count as the same when their type,
// properties and children match.
bool SameTree(const juce::ValueTree& a, const juce::ValueTree& b) { return a == b || a.isEquivalentTo(b); }

}  // namespace

HostProject::HostProject(AudioController& audioController, Prompts givenPrompts)
    : controller(audioController), prompts(std::move(givenPrompts)) {
    recentFiles.setMaxNumberOfItems(kMaxRecentFiles);
}

juce::String HostProject::GetProjectFolder() const {
    return currentProjectFile == juce::File() ? juce::String() : currentProjectFile.getParentDirectory().getFullPathName();
}

// Reads the folder from currentProjectFile, so a caller that saves elsewhere must set that first.
// The tree is returned even when the engine reports failure; only ok tells the two apart.
juce::ValueTree HostProject::GetProjectState(bool* ok) {
    juce::ValueTree root(ProjectFile::kRootType);
    root.setProperty(ProjectFile::kVersionProperty, kApplicationVersion, nullptr);
    const bool written = controller.GetStateInformation(root, GetProjectFolder());
    juce::ValueTree status(kGuiStatusType);
    if (viewState.store) viewState.store(status);
    root.appendChild(status, nullptr);
    if (ok != nullptr) *ok = written;
    return root;
}

void HostProject::OpenProjectFile(const juce::String& path) {
    if (!ProjectFile::IsOpenablePath(path)) return;
    const ValueTreeReadResult read = ProjectFile::Read(juce::File(path));
    if (!read.Succeeded()) {
        if (prompts.showFailure) prompts.showFailure(TRANS(ProjectFile::kOpenFailedMessage));
        return;
    }
    // The current file, tree and save time stay until the file is applied: a save while
    // a question about it is open writes the project the engine holds to its own file.
    pending = {juce::File(path), read.tree, 0, true};
    // From here the load may end long after this call returns, when the user has answered a
    // question.
    LoadStateInformation();
}

void HostProject::ShowOpenDialog() {
    if (!prompts.chooseOpenFile) return;
    const juce::File chosen = prompts.chooseOpenFile();
    if (chosen != juce::File()) OpenProjectFile(chosen.getFullPathName());
}

void HostProject::ApplyTree(const juce::ValueTree& tree) {
    if (!tree.hasType(ProjectFile::kRootType)) return;
    // Passing the current file and stamp through pending lets ApplyWithMarksOf write the same
    // values back, and the false keeps the file out of the recent list.
    pending = {currentProjectFile, tree, savedStamp, false};
    LoadStateInformation();
}

void HostProject::LoadStateInformation() {
    // Makes this load the newest. If load 1 is waiting on a question when load 2 starts, the
    // answer to load 1 finds 1 against 2 and is dropped, so it can't apply the other load's
    // pending data.
    const int load = ++loadSerial;
    if (pending.state.hasProperty(ProjectFile::kVersionProperty)) {
        const juce::String version = ProjectFile::SavedVersionOf(pending.state);
        // A tree without the version property, or a program without a warning handler, goes
        // straight on to ApplyLoadedProject.
        if (ProjectFile::IsSavedByNewerVersion(version) && prompts.warnNewerVersion) {
            const std::weak_ptr<int> alive = lifeToken;
            prompts.warnNewerVersion(TRANS(kNewerVersionText).replace("XXX", version), [this, alive, load] {
                // The token is tested first because loadSerial belongs to this object and may not
                // be read once the object is gone.
                if (!alive.expired() && load == loadSerial) ApplyLoadedProject();
            });
            return;
        }
    }
    ApplyLoadedProject();
}

void HostProject::ApplyLoadedProject() {
    std::vector<std::unique_ptr<Score>> scores;
    std::vector<int> indices;
    juce::StringArray names;
    // The three lists run in parallel: one position gives a song track's score, its child index
    // and its name.
    AudioController::ExtractSongTracks(pending.state, scores, indices, names);
    const int load = loadSerial;
    // -1 stands for no particular track: there is no song track, or the scores agree and the
    // choice makes no difference.
    if (indices.empty() || !HasDifferentMusicalSymbols(scores)) {
        ApplyWithMarksOf(-1);
        return;
    }
    // With no one to ask, the first song track's marks.
    if (!prompts.chooseMarkTrack) {
        ApplyWithMarksOf(indices.front());
        return;
    }
    const std::weak_ptr<int> alive = lifeToken;
    // The scores move into the question, while indices is copied into the callback because the
    // answer may come after this method has returned.
    prompts.chooseMarkTrack(std::vector<juce::String>(names.begin(), names.end()), std::move(scores),
                            [this, alive, load, indices](int chosen) {
                                if (alive.expired() || load != loadSerial) return;
                                if (chosen <= 0) {
                                    // Refusing only empties pending; the file, tree and stamp in
                                    // use were not touched by this load.
                                    pending = {};
                                    return;
                                }
                                // The answer counts from 1. With indices {0, 3}, an answer of 2
                                // gives position 1 and so child 3; an answer past the end falls
                                // back to child 0.
                                const auto position = static_cast<size_t>(chosen - 1);
                                ApplyWithMarksOf(position < indices.size() ? indices[position] : indices.front());
                            });
}

void HostProject::ApplyWithMarksOf(int markTrack) {
    // The file must be set before the engine loads, since GetProjectFolder derives the folder
    // passed below from it.
    currentProjectFile = pending.file;
    projectState = pending.state;
    savedStamp = pending.stamp;
    if (pending.opened) recentFiles.addFile(currentProjectFile);
    pending = {};
    controller.LoadStateInformation(projectState, markTrack, GetProjectFolder());
    FinishProjectLoad();
}

void HostProject::FinishProjectLoad() {
    // A project without the child hands restore an invalid tree, so the handler has to cope with
    // that.
    if (viewState.restore) viewState.restore(projectState.getChildWithName(kGuiStatusType));
    SelectFirstSongTrack();
    UpdateWindowTitle();
    // Comes last, so that undo can't step back into anything recorded while loading or selecting.
    controller.GetUndoManager().clearUndoHistory();
}

bool HostProject::HasDifferentMusicalSymbols(const std::vector<std::unique_ptr<Score>>& scores) {
    if (scores.size() < 2 || scores.front() == nullptr) return false;
    const Score& first = *scores.front();
    // Comparing with the first score is enough, as equality carries over: for marks A, A, B the
    // third differs from the first. Null scores further on are passed over.
    for (size_t i = 1; i < scores.size(); ++i) {
        if (scores[i] == nullptr) continue;
        const Score& other = *scores[i];
        if (!SameTree(first.tempoTrack->tree, other.tempoTrack->tree) ||
            !SameTree(first.timeSignatureTrack->tree, other.timeSignatureTrack->tree) ||
            !SameTree(first.keyTrack->tree, other.keyTrack->tree))
            return true;
    }
    return false;
}

bool HostProject::SaveProject(bool saveAs) {
    juce::File target = currentProjectFile;
    // A project whose file has vanished from disk asks for a place again, even when nothing was
    // modified.
    const bool needsChooser = saveAs || target == juce::File() || !target.existsAsFile();
    if (needsChooser) {
        const juce::File chosen = prompts.chooseSaveFile ? prompts.chooseSaveFile(currentProjectFile) : juce::File();
        if (chosen == juce::File()) return false;
        target = ProjectFile::SaveAsTarget(chosen);
    } else if (!IsProjectModified()) {
        return true;
    }

    // The file name decides the folder audio files are kept relative to.
    const juce::File previousFile = currentProjectFile;
    currentProjectFile = target;
    bool stateOk = false;
    const juce::ValueTree state = GetProjectState(&stateOk);
    if (!stateOk || !ProjectFile::WriteTreeAtomically(target, state)) {
        // Puts the old file back, so that a failed save under a new name leaves the project tied
        // to its former file and folder.
        currentProjectFile = previousFile;
        if (prompts.showFailure) prompts.showFailure(TRANS(ProjectFile::kSaveFailedMessage));
        return false;
    }
    projectState = state;
    if (needsChooser) recentFiles.addFile(target);
    // JUCE gives the current time when nothing can be redone, otherwise the time of the
    // transaction a redo would apply. With edits at 1000 and 5000 and the second undone, the stamp
    // becomes 5000.
    savedStamp = controller.GetUndoManager().getTimeOfRedoTransaction().toMilliseconds();
    UpdateWindowTitle();
    return true;
}

bool HostProject::IsProjectModified() const {
    const juce::UndoManager& undo = controller.GetUndoManager();
    return ProjectFile::IsModified(savedStamp, undo.getTimeOfUndoTransaction().toMilliseconds(),
                                   undo.getTimeOfRedoTransaction().toMilliseconds());
}

bool HostProject::ConfirmSaveBeforeQuit() {
    if (!IsProjectModified()) return true;
    // Without a handler the answer is Cancel, so unsaved changes hold back the caller. After Yes,
    // a save that fails or is cancelled in the chooser does so too.
    const Prompts::Answer answer = prompts.askToSave ? prompts.askToSave() : Prompts::Cancel;
    if (answer == Prompts::Yes) return SaveProject(false);
    return answer == Prompts::No;
}

void HostProject::SelectFirstSongTrack() {
    int firstSong = -1;
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        TrackInfo info;
        if (!controller.GetTrackInfo(i, info)) continue;
        // Any selected track ends the search, whatever its type and even after a song track was
        // found, so the loop has to see all tracks before it selects one.
        if (info.selected) return;
        if (firstSong < 0 && info.type == ITrackControl::SongTrack) firstSong = i;
    }
    if (firstSong >= 0) controller.SetSelected(firstSong, true);
}

void HostProject::NewProject() {
    controller.ClearProject();
    controller.InitializeNewProject();
    SelectFirstSongTrack();
    currentProjectFile = juce::File();
    // Gathered after the file was cleared, so the engine gets an empty folder and not the previous
    // project's.
    projectState = GetProjectState();
    savedStamp = 0;
    UpdateWindowTitle();
}

juce::String HostProject::GetWindowTitle() const { return ProjectFile::WindowTitle(currentProjectFile); }

void HostProject::UpdateWindowTitle() {
    if (prompts.showTitle) prompts.showTitle(GetWindowTitle());
}

}  // namespace cantelo
