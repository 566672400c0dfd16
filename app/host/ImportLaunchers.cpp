/*
 * Brings score files of several kinds into the open project as new tracks. A path is sorted by
 * kind, its launcher reads the file or a preview of it, a question or dialog settles whether tempo
 * and signatures come along, and the answer's callback has the controller import. Since answers
 * can arrive late, callbacks hold a weak reference to this object's life and share ownership of
 * the data read. The track count noted just before an import later tells which track arrived
 * first, and failures end in one status message.
 */
#include "app/host/ImportLaunchers.h"

#include "app/common/Config.h"
#include "app/common/TextFromBytes.h"
#include "app/document/Score.h"
#include "app/document/ScoreForNWScore.h"
#include "app/songview/DroppedScoreFiles.h"
#include "app/host/HostProject.h"
#include "app/host/MainComponent.h"
#include "app/host/MusicalSymbolMergeComponent.h"
#include "app/hostaudio/AudioController.h"
#include "app/common/MobileProjectFile.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/widgets/ModalDialogLaunch.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

// Goes to the MIDI import in place of the dialog's tick value when automatic quantizing is
// switched off.
constexpr int kUnquantizedGrid = 40;
constexpr int kDefaultLanguage = 0;
// Stays in the source language here, because AskMarks translates its title and question itself.
const char* const kMarksQuestion = NEEDS_TRANS("Load tempo, time signature, and key signature?");
// The chooser's patterns, in the launchers' order.
const char* const kImportExtensions[] = {"qsp", "qspt", "xml", "musicxml", "mid", "midi", "nwsprj", "nwmsln", "ust", "svp"};

// JUCE doesn't count a note-on with velocity 0 as a note-on, since MIDI uses it as a note-off; a
// track with nothing else counts as empty.
bool HasNotes(const juce::MidiMessageSequence& track) {
    for (const auto* event : track)
        if (event->message.isNoteOn()) return true;
    return false;
}

}  // namespace

// The controller is held as a reference to the owner's pointer, which may be empty or change
// between a question and its answer. That is why methods and callbacks test it again.
ImportLaunchers::ImportLaunchers(MainComponent& component, std::unique_ptr<AudioController>& audio)
    : owner(component), controller(audio) {
    chooseFile = [this](const juce::String& title, const juce::File& start, const juce::String& filter,
                        std::function<void(const juce::File&)> done) {
        // The chooser is kept in a member because launchAsync returns at once and the object has
        // to live until the dialog closes.
        chooser = std::make_unique<juce::FileChooser>(title, start, filter);
        chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                             [done = std::move(done)](const juce::FileChooser& closed) { done(closed.getResult()); });
    };
    // The callback is handed on as a copy, since it is needed once more below when no window comes
    // back.
    chooseMarkTrack = [this](std::vector<juce::String> names, std::vector<std::unique_ptr<Score>> scores,
                             std::function<void(int)> done) {
        // A question that cannot be shown imports nothing.
        dialogWindow = AskForMarkTrack(owner, std::move(names), std::move(scores), done);
        if (dialogWindow == nullptr) done(0);
    };
}

ImportLaunchers::~ImportLaunchers() {
    *alive = false;
    // The safe pointer yields null if the window has already gone, and deleting null does nothing.
    // The window goes here, before the members are destroyed, and so before the midiDialog
    // component it may be showing.
    delete dialogWindow.getComponent();
}

// Gives one string in the form the JUCE chooser expects, beginning "*.qsp;*.qspt;*.xml".
juce::String ImportLaunchers::ImportFilter() {
    juce::StringArray patterns;
    for (const char* extension : kImportExtensions) patterns.add(juce::String("*.") + extension);
    return patterns.joinIntoString(";");
}

void ImportLaunchers::ImportFile() {
    if (controller == nullptr) return;
    const juce::String folder = Config::GetInstance().GetDefaultChooserDir();
    // juce::File wants an absolute path, so an empty or relative setting becomes a default File
    // and leaves the starting folder to the chooser.
    const juce::File start = juce::File::isAbsolutePath(folder) ? juce::File(folder) : juce::File();
    std::weak_ptr<bool> living = alive;
    chooseFile(TRANS("Import File"), start, ImportFilter(), [this, living](const juce::File& file) {
        if (living.expired() || file == juce::File()) return;
        // The chooser lets any name through that is typed in: a kind no launcher takes is
        // named to the user instead of being dropped.
        if (!ImportPath(file.getFullPathName()))
            Fail(file.getFileName(),
                 TRANS("Import takes QSP, QSPT, MusicXML, MIDI, nwsprj, nwmsln, UST and SVP files; audio files go "
                       "onto an audio track's lane by dragging them there."));
    });
}

// True means that a launcher took the file's kind, not that the import worked: the launcher may
// still be waiting for an answer, and it reports its own failures. ImportFile relies on this to
// complain only about unknown kinds.
bool ImportLaunchers::ImportPath(const juce::String& path) {
    using Kind = DroppedScoreFiles::Kind;
    switch (DroppedScoreFiles::KindOfPath(path)) {
        case Kind::Qsp: ImportQSP(path); return true;
        case Kind::MusicXml: ImportMusicXML(juce::File(path)); return true;
        case Kind::Midi: ImportMIDI(path); return true;
        case Kind::TrackData: ImportNwsprj(path); return true;
        case Kind::MobileProject: ImportNwmsln(path); return true;
        case Kind::Ust: ImportUST(path); return true;
        case Kind::Svp: ImportSVP(path); return true;
        case Kind::None: break;
    }
    return false;
}

// Uses the controller without a test, so callers check it first.
void ImportLaunchers::NoteTracksBeforeImport() { tracksBeforeImport = controller->GetTrackCount(); }

// Counts on new tracks being added at the end. With 3 tracks noted and 5 present it returns 3, the
// index of the first new one, and forgets the count, so that a second call gives -1. While nothing
// has arrived, the noted count stays.
int ImportLaunchers::TakeFirstImportedTrack() {
    if (controller == nullptr || tracksBeforeImport < 0 || controller->GetTrackCount() <= tracksBeforeImport) return -1;
    const int first = tracksBeforeImport;
    tracksBeforeImport = -1;
    return first;
}

bool ImportLaunchers::HasTracks() const { return controller != nullptr && controller->GetTrackCount() > 0; }

void ImportLaunchers::Fail(const juce::String& fileName, const juce::String& reason) {
    // Forgets the noted count, so that TakeFirstImportedTrack reports nothing for an import that
    // failed.
    tracksBeforeImport = -1;
    juce::String text = TRANS("Failed to import XXX.").replace("XXX", fileName);
    if (reason.isNotEmpty()) text << " " << reason;
    owner.ShowStatusMessage(StatusBar::Kind::Failure, text, 0);
}

bool ImportLaunchers::TakeBack(const juce::String& fileName, const juce::String& reason) {
    // Undoes only what the current transaction holds, so the user's earlier transactions stay as
    // they are.
    if (controller != nullptr) controller->GetUndoManager().undoCurrentTransactionOnly();
    Fail(fileName, reason);
    return false;
}

void ImportLaunchers::AskMarks(const juce::String& title, const juce::String& question, bool always,
                               AnswerCallback then) {
    // In a project without tracks there are no marks to protect, so the answer is Yes without a
    // question. The callback then runs before this method returns, unlike after a real question.
    if (!always && !HasTracks()) {
        then(Answer::Yes);
        return;
    }
    std::weak_ptr<bool> living = alive;
    // Wraps the callback once for both ways of asking, so an answer that comes after this object
    // has gone is dropped.
    auto answered = [living, then = std::move(then)](Answer answer) {
        if (!living.expired()) then(answer);
    };
    if (ask) {
        ask(TRANS(title), TRANS(question), std::move(answered));
        return;
    }
    juce::AlertWindow::showYesNoCancelBox(
        juce::MessageBoxIconType::QuestionIcon, TRANS(title), TRANS(question), TRANS("Yes"), TRANS("No"),
        TRANS("Cancel"), &owner, juce::ModalCallbackFunction::create([answered](int result) {
            // JUCE numbers the buttons 1 for the first, 2 for the second and 0 for the third;
            // anything other than 1 or 2 counts as Cancel.
            answered(result == 1 ? Answer::Yes : result == 2 ? Answer::No : Answer::Cancel);
        }));
}

juce::File ImportLaunchers::AudioBaseFolder() const {
    const juce::File project = owner.GetProject().GetCurrentFile();
    if (project != juce::File()) return project.getParentDirectory();
    // An unsaved project has no folder of its own, so the temporary one is created before its path
    // is handed out.
    MainComponent::CreateTemporaryFolder();
    return MainComponent::TemporaryFolder();
}

juce::File ImportLaunchers::ImportedAudioFolder() const {
    const juce::File project = owner.GetProject().GetCurrentFile();
    if (project != juce::File()) return project.getParentDirectory();
    // Not the temporary folder, which goes at exit: the backups refer to this audio.
    return AudioController::UnsavedProjectAudioFolder();
}

// With skipMarks the file's marks stay out; otherwise markEntry names the manager entry that
// supplies them, or -1 when none was chosen. An import that succeeds but adds nothing, say 4
// tracks before and 4 after, is reported as a failure too.
void ImportLaunchers::ImportSongData(const Manager& manager, bool skipMarks, int markEntry,
                                     const juce::File& baseFolder, const juce::String& fileName) {
    if (controller == nullptr) return;
    const int before = controller->GetTrackCount();
    NoteTracksBeforeImport();
    // One track that does not load takes back the whole import, as for the other kinds:
    // a project arrives whole or not at all, and the message names what failed.
    const juce::Result imported = controller->ImportSynthesisData(manager, skipMarks, markEntry, baseFolder);
    if (imported.failed())
        TakeBack(fileName, imported.getErrorMessage());
    else if (controller->GetTrackCount() == before)
        TakeBack(fileName, TRANS("The file holds no track to import."));
}

void ImportLaunchers::ImportSVP(const juce::String& path) {
    if (controller == nullptr || path.isEmpty()) return;
    const juce::String name = juce::File(path).getFileName();
    ImportPreviewData preview = GetImportPreviewData(path, ImportPreviewData::kJson);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected) {
        Fail(name, TRANS("Failed to read SVP file."));
        return;
    }
    if (preview.status == ImportPreviewData::kNoSingerTrack) {
        Fail(name, TRANS("No singer track in SVP file."));
        return;
    }
    // Shared ownership keeps the data alive until the answer, and lets the callback be copied,
    // which std::function requires and a unique pointer would prevent.
    std::shared_ptr<Manager> manager = std::move(preview.manager);
    AskMarks("Load SVP", "Load tempo and time signature?", false, [this, manager, name](Answer answer) {
        if (answer == Answer::Cancel) return;
        // The answer No becomes skipMarks, so the tracks still arrive but the project keeps its
        // own tempo and time signature.
        ImportSongData(*manager, answer == Answer::No, -1, AudioBaseFolder(), name);
    });
}

void ImportLaunchers::ImportUST(const juce::String& path) {
    if (controller == nullptr || path.isEmpty()) return;
    const juce::File file(path);
    const juce::String name = file.getFileName();
    ImportPreviewData preview = GetImportPreviewData(path, ImportPreviewData::kUst);
    auto data = std::make_shared<nwsynthesisdata::NWSingerData>();
    nwsynthesisdata::NWTrackInfo info;
    // The order matters: the status is tested first, so the data and the manager are used only for
    // a usable preview.
    if (preview.status != ImportPreviewData::kUsable || GetImportedSingerData(preview, *data) != 0 ||
        preview.manager->GetTrackInfo(0, info) != 0) {
        Fail(name, TRANS("Failed to read UST file."));
        return;
    }
    // The track info may carry no name; the file name without its extension then serves instead.
    juce::String trackName = TextFromBytes(info.name);
    if (trackName.isEmpty()) trackName = file.getFileNameWithoutExtension();
    // Unlike the other kinds, this one asks even when the project has no tracks.
    AskMarks("Load UST", "Load tempo?", true, [this, data, trackName, name](Answer answer) {
        if (answer == Answer::Cancel || controller == nullptr) return;
        // The count is taken here and not before the question, since tracks may have come or gone
        // while it was open.
        NoteTracksBeforeImport();
        if (!controller->ImportUSTData(*data, answer == Answer::No, trackName)) TakeBack(name);
    });
}

void ImportLaunchers::ImportNwmsln(const juce::String& path) {
    if (controller == nullptr || path.isEmpty()) return;
    const juce::File file(path);
    const juce::ValueTree tree = MobileProject::ReadFile(file);
    // The file is read before the question, so the user is not asked about one that can't be
    // imported.
    if (!tree.isValid()) {
        Fail(file.getFileName());
        return;
    }
    AskMarks("Load nwmsln", kMarksQuestion, false, [this, tree, file](Answer answer) {
        if (answer == Answer::Cancel || controller == nullptr) return;
        NoteTracksBeforeImport();
        const juce::Result result = controller->ImportMobileProjectData(tree, file.getFileNameWithoutExtension(),
                                                                        ImportedAudioFolder(), answer == Answer::No);
        if (result.failed()) Fail(file.getFileName(), result.getErrorMessage());
    });
}

void ImportLaunchers::ImportMusicXML(const juce::File& file) {
    if (controller == nullptr || file == juce::File()) return;
    if (!file.existsAsFile()) {
        Fail(file.getFileName());
        return;
    }
    AskMarks("Load MusicXML", kMarksQuestion, false, [this, file](Answer answer) {
        if (answer == Answer::Cancel || controller == nullptr) return;
        auto& config = Config::GetInstance();
        NoteTracksBeforeImport();
        if (!controller->ImportMusicXML(file, answer == Answer::No, config.GetAdjustLyrics(), config.GetInitialLyric()))
            TakeBack(file.getFileName());
    });
}

void ImportLaunchers::ImportNwsprj(const juce::String& path) {
    if (controller == nullptr || path.isEmpty()) return;
    const juce::File file(path);
    // This read only tests the file; the tree is dropped, and the controller is given the file
    // itself after the answer.
    if (!DroppedScoreFiles::ReadTrackDataFile(file).isValid()) {
        Fail(file.getFileName());
        return;
    }
    AskMarks("Load nwsprj", kMarksQuestion, false, [this, file](Answer answer) {
        if (answer == Answer::Cancel || controller == nullptr) return;
        NoteTracksBeforeImport();
        if (!controller->ImportTrackData(file, answer == Answer::No)) Fail(file.getFileName());
    });
}

void ImportLaunchers::ImportMIDI(const juce::String& path) {
    if (controller == nullptr || path.isEmpty()) return;
    const juce::File file(path);
    const MidiPreview preview = ReadMidiPreview(file);
    if (preview.status != MidiPreview::kUsable) {
        Fail(file.getFileName(), TRANS("Invalid midi file format."));
        return;
    }
    // The dialog is built on this copy and the result handler reads it again later, so the handler
    // shares ownership and keeps it alive after this method returns.
    auto midi = std::make_shared<juce::MidiFile>(preview.file);
    midiDialog.reset();
    midiDialog = std::make_unique<MidiImportSettingComponent>(*midi, true, true);
    juce::DialogWindow::LaunchOptions options;
    // The dialog content is passed as a plain pointer and stays in midiDialog, where
    // OnImportMIDIResult can still read the settings after the window has closed.
    ImportSettingContent::ShowDialog(options, TRANS("MIDI Import Setting"), midiDialog.get(),
                                     owner.getTopLevelComponent());
    std::weak_ptr<bool> living = alive;
    const juce::String name = file.getFileName();
    dialogWindow = LaunchModalDialog(options, owner, [this, living, midi, name](int result) {
        if (!living.expired()) OnImportMIDIResult(result, *midi, name);
    });
}

void ImportLaunchers::OnImportMIDIResult(int result, const juce::MidiFile& midi, const juce::String& fileName) {
    // Only a result of 1 imports; any other way of closing the dialog leaves the project untouched
    // and shows no message.
    if (result != 1 || midiDialog == nullptr || controller == nullptr) return;
    auto& config = Config::GetInstance();
    const bool quantize = midiDialog->GetAutoQuantizeButton().getToggleState();
    // The choice is stored before the tracks are looked at, so it is remembered even if nothing is
    // imported.
    config.SetNeedToQuantize(quantize);
    const int grid = quantize ? midiDialog->GetQuantizeTicks() : kUnquantizedGrid;
    const std::vector<int> ticked = midiDialog->GetSelectedTrackIndices();
    if (ticked.empty()) return;
    // A ticked track without notes has nothing to sing and is passed over.
    juce::Array<int> tracks;
    // With tracks 0, 2 and 7 ticked in a file of three tracks where track 0 holds only tempo
    // events, 7 is out of range and 0 has no notes, which leaves 2.
    for (const int track : ticked)
        if (track >= 0 && track < midi.getNumTracks() && HasNotes(*midi.getTrack(track))) tracks.add(track);
    if (tracks.isEmpty()) {
        Fail(fileName, TRANS("The chosen tracks hold no notes."));
        return;
    }
    const bool skipMarks = !midiDialog->ShouldLoadTempoAndTimeSignature();
    juce::StringArray notices;
    NoteTracksBeforeImport();
    // The controller fills notices either way: they give the reason when the import fails, and are
    // shown as a warning when it succeeds with remarks.
    if (!controller->ImportMIDIData(midi, grid, tracks, skipMarks, midiDialog->GetLyricsEncoding(),
                                    config.GetAdjustLyrics(), config.GetInitialLyric(), &notices))
        TakeBack(fileName, notices.joinIntoString(" "));
    else if (!notices.isEmpty())
        owner.ShowStatusMessage(StatusBar::Kind::Warning, notices.joinIntoString(" "), 0);
}

void ImportLaunchers::ImportQSP(const juce::String& path) {
    if (controller == nullptr || path.isEmpty()) return;
    const juce::File file(path);
    // Audio is looked up beside the imported file here, whereas the SVP import passes the
    // project's folder or the temporary one.
    const juce::File baseFolder = file.getParentDirectory();
    const juce::String name = file.getFileName();
    ImportPreviewData preview = GetImportPreviewData(path, ImportPreviewData::kQspXml);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected ||
        preview.manager == nullptr) {
        Fail(name, TRANS("Failed to read QSP file."));
        return;
    }
    std::shared_ptr<Manager> manager = std::move(preview.manager);
    if (!HasTracks()) {
        OnImportQSPResult(manager, baseFolder, name);
        return;
    }
    AskMarks("Import QSP", kMarksQuestion, false, [this, manager, baseFolder, name](Answer answer) {
        // Yes goes on to find out whose marks to take, No imports the tracks without marks, and
        // Cancel matches neither line.
        if (answer == Answer::Yes) OnImportQSPResult(manager, baseFolder, name);
        if (answer == Answer::No) ImportSongData(*manager, true, 0, baseFolder, name);
    });
}

void ImportLaunchers::OnImportQSPResult(std::shared_ptr<Manager> manager, const juce::File& baseFolder,
                                        const juce::String& fileName) {
    std::vector<int> entries;
    std::vector<juce::String> names;
    std::vector<std::unique_ptr<Score>> scores;
    // Only entries that are singers and can be read are kept, so a position in the three lists may
    // differ from the entry's number in the manager; entries maps it back.
    for (uint64_t i = 0; i < manager->GetSize(); ++i) {
        nwsynthesisdata::NWSingerData data;
        nwsynthesisdata::NWTrackInfo info;
        if (manager->GetType(i) != nwsynthesisdata::kTrackKindSinger || manager->GetSingerData(i, data) != 0 ||
            manager->GetTrackInfo(i, info) != 0)
            continue;
        entries.push_back(static_cast<int>(i));
        names.push_back(TextFromBytes(info.name));
        // This score is filled only to compare the marks and to show them in the question; the
        // import itself works from the manager.
        auto score = std::make_unique<Score>(nullptr, nullptr, nullptr);
        Score::ScoreForNWScore writer(*score, nullptr, kDefaultLanguage, false, false);
        data.GetScore().CopyTo(writer);
        scores.push_back(std::move(score));
    }
    if (chooseMarkTrack && HostProject::HasDifferentMusicalSymbols(scores)) {
        std::weak_ptr<bool> living = alive;
        chooseMarkTrack(std::move(names), std::move(scores),
                        [this, living, manager, baseFolder, fileName, entries](int chosen) {
                            if (living.expired() || chosen < 1) return;
                            // The answer counts from 1. If the manager holds another kind at 0 and
                            // singers at 1 and 2, entries is {1, 2}, and an answer of 2 gives
                            // position 1 and so entry 2.
                            const auto position = static_cast<size_t>(chosen - 1);
                            const int entry = position < entries.size() ? entries[position] : 0;
                            ImportSongData(*manager, false, entry, baseFolder, fileName);
                        });
        return;
    }
    // Reached when the singers' marks agree or there is no way to ask, so no entry is singled out.
    ImportSongData(*manager, false, -1, baseFolder, fileName);
}

}  // namespace cantelo
