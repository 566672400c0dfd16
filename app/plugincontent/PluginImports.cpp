/*
 * Reads song files of several formats and loads them into the plug-in's song through the Singer,
 * or through the processor for whole saved states. SVP and QSP share one route, which loads a sole
 * singer track at once and asks with a dialog when there are more; MIDI asks each time. Since a
 * dialog's answer comes later, the data read is kept in importData or midiImportFile, and a dialog
 * built on older data is taken down before a new one opens. The answers arrive through weak
 * references, so one that comes after this object has gone is dropped.
 */
#include "app/plugincontent/PluginImports.h"

#include <algorithm>

#include "app/common/Config.h"
#include "app/common/MobileProjectFile.h"
#include "app/editorbase/StatusBar.h"
#include "app/editorstate/PluginStatus.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/IMidiRecorder.h"
#include "app/plugincontent/PluginContent.h"
#include "app/preferences/FileImportSettingComponent.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/Singer.h"
#include "app/songview/DroppedScoreFiles.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

// A chosen entry whose GetType differs from this value is not loaded, so a choice that lands on
// another kind of entry does nothing.
constexpr uint64_t kSingerTrackType = 1;

// The readers take a path string, so a URL that is not a local file is passed on as its own text,
// without its query parameters.
juce::String PathOf(const juce::URL& file) {
    return file.isLocalFile() ? file.getLocalFile().getFullPathName() : file.toString(false);
}

// The texts are kept untranslated and go through TRANS only when shown, so they follow the
// language in use at that moment.
struct SongDataTexts {
    const char* readFailure;
    const char* noSingerTrack;
    const char* loadFailure;
};

SongDataTexts TextsOf(bool qsp) {
    if (qsp)
        return {NEEDS_TRANS("Failed to read QSP file."), NEEDS_TRANS("No singer track in QSP file."),
                NEEDS_TRANS("Failed to Load QSP.")};
    return {NEEDS_TRANS("Failed to read SVP file."), NEEDS_TRANS("No singer track in SVP file."),
            NEEDS_TRANS("Failed to Load SVP.")};
}

}  // namespace

// The result is an untranslated key that the caller has to pass through TRANS. A kind without a
// text of its own, such as None, falls out of the switch to the general message.
const char* PluginImports::DropFailureOf(DroppedScoreFiles::Kind kind) {
    using Kind = DroppedScoreFiles::Kind;
    switch (kind) {
        case Kind::Qsp: return NEEDS_TRANS("Failed to Load QSP.");
        case Kind::MusicXml: return NEEDS_TRANS("Failed to Load MusicXML.");
        case Kind::Midi: return NEEDS_TRANS("Failed to Load MIDI.");
        case Kind::TrackData: return NEEDS_TRANS("Failed to Load nwsprj.");
        case Kind::MobileProject: return NEEDS_TRANS("Failed to Load nwmsln.");
        case Kind::Ust: return NEEDS_TRANS("Failed to Load UST.");
        case Kind::Svp: return NEEDS_TRANS("Failed to Load SVP.");
        case Kind::None: break;
    }
    return NEEDS_TRANS("Failed to import file.");
}

PluginImports::PluginImports(PluginContent& owner, IAudioProcessor& audioProcessor)
    : content(owner), processor(audioProcessor) {}

// Defined here because the header only forward-declares the types held by the unique_ptrs, and
// deleting them needs their full definitions.
PluginImports::~PluginImports() = default;

// Extensions are lower case and without the dot. This list does not choose the loader:
// ImportFileByExtension asks DroppedScoreFiles::KindOfPath, so a new format has to be known in
// both places.
const juce::StringArray& PluginImports::Extensions() {
    static const juce::StringArray extensions{"qsp",  "qspt",   "xml",    "musicxml", "mid",
                                              "midi", "nwsprj", "nwmsln", "ust",      "svp"};
    return extensions;
}

bool PluginImports::IsRecording() {
    return content.GetPluginStatus().GetPlayState() == PluginStatus::kRecording;
}

// Null until a first SVP, QSP or UST file has been read well enough to keep. The pointer is not
// owned by the caller and dies when the next such file replaces the data.
nwsynthesisdata::NWSynthesisDataManager* PluginImports::GetImportData() const {
    return importData.get();
}

// A track choice still shown reads the project about to be replaced.
void PluginImports::CloseTrackChoice() {
    DialogBasePanel& dialogs = content.GetDialogPanel();
    // The cast singles out the track choice, so any other dialog on the panel stays open. An empty
    // panel fails the cast too.
    if (dynamic_cast<FileImportSettingComponent*>(dialogs.GetContent()) != nullptr) {
        content.CloseDialogPanel();
        dialogs.SetContent(nullptr);
    }
}

// True does not always mean that notes were loaded: for MIDI, and for SVP or QSP with several
// singer tracks, it means that the dialog is open and the load waits for its answer.
bool PluginImports::ImportFileByExtension(const juce::String& path) {
    using Kind = DroppedScoreFiles::Kind;
    // A running recording transfers into the song as it stands.
    if (IsRecording()) return false;
    const juce::URL url(juce::File::createFileWithoutCheckingPath(path));
    switch (DroppedScoreFiles::KindOfPath(path)) {
        case Kind::Qsp: return LoadFromQSP(url);
        case Kind::MusicXml: return LoadMusicXML(path);
        case Kind::Midi: return LoadFromMIDI(url);
        case Kind::TrackData:
            if (processor.LoadStateFromFile(path)) return true;
            content.ShowError(TRANS("Failed to Load nwsprj."));
            return false;
        case Kind::MobileProject: return ImportMobileProject(path);
        case Kind::Ust: return LoadFromUST(url);
        case Kind::Svp: return LoadFromSVP(url);
        case Kind::None: break;
    }
    return false;
}

// A failed load adds no message here; the caller learns of it from the false result alone.
bool PluginImports::LoadMusicXML(const juce::String& path) {
    auto& config = Config::GetInstance();
    return content.GetSinger().LoadMusicXML(path, content.IsHostTempoFollowed(), false, config.GetAdjustLyrics(),
                                            config.GetInitialLyric(), true);
}

bool PluginImports::LoadFromSVP(const juce::URL& file) {
    return LoadSongData(file, false);
}
bool PluginImports::LoadFromQSP(const juce::URL& file) {
    return LoadSongData(file, true);
}

// Nothing is replaced until the preview has passed both checks, so a bad file leaves the earlier
// import data and an open track choice as they were.
bool PluginImports::LoadSongData(const juce::URL& file, bool qsp) {
    const SongDataTexts texts = TextsOf(qsp);
    ImportPreviewData preview =
        GetImportPreviewData(PathOf(file), qsp ? ImportPreviewData::kQspXml : ImportPreviewData::kJson);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected) {
        content.ShowError(TRANS(texts.readFailure));
        return false;
    }
    // These tests must come first, because the code below dereferences the manager and reads
    // singerTracks[0].
    if (preview.status == ImportPreviewData::kNoSingerTrack || preview.manager == nullptr ||
        preview.singerTracks.empty()) {
        content.ShowError(TRANS(texts.noSingerTrack));
        return false;
    }
    // The choice has to close before the assignment below, which destroys the project that the
    // choice is reading.
    CloseTrackChoice();
    importData = std::move(preview.manager);
    // singerTracks holds entry numbers within the project, not a running count: a list of just {2}
    // loads entry 2 without asking.
    if (preview.singerTracks.size() == 1) return LoadSingerTrack(static_cast<uint64_t>(preview.singerTracks[0]), qsp);

    // The track choice only: the marks follow the host's tempo or come with the track.
    auto* choice = new FileImportSettingComponent(*importData, false, qsp);
    const juce::WeakReference<PluginImports> self(this);
    choice->onResult = [self, qsp](int chosen) {
        auto* imports = self.get();
        if (imports == nullptr) return;
        imports->content.CloseDialogPanel();
        // Answers count from 1 and anything lower means no choice, so an answer of 3 stands for
        // entry 2. The range is checked before the type, so that GetType is never asked about an
        // entry past the end.
        if (chosen < 1 || imports->importData == nullptr) return;
        const auto entry = static_cast<uint64_t>(chosen - 1);
        if (entry >= imports->importData->GetSize() || imports->importData->GetType(entry) != kSingerTrackType) return;
        imports->LoadSingerTrack(entry, qsp);
    };
    content.ShowDialog(choice);
    return true;
}

// Reached directly or from the track choice. The recording test is repeated here because a
// recording may have started while the choice was open; it then gives up without a message.
bool PluginImports::LoadSingerTrack(uint64_t entry, bool qsp) {
    const SongDataTexts texts = TextsOf(qsp);
    if (IsRecording()) return false;
    nwsynthesisdata::NWSingerData data;
    // GetSingerData reports success as 0, and the null test before it keeps the call from running
    // without a project.
    if (importData == nullptr || importData->GetSingerData(entry, data) != 0) {
        content.ShowError(TRANS(texts.loadFailure));
        return false;
    }
    Singer& singer = content.GetSinger();
    const bool keepTempo = content.IsHostTempoFollowed();
    const bool loaded = qsp ? singer.LoadQSP(data, keepTempo, false, true) : singer.LoadSVP(data, keepTempo, false);
    if (!loaded) content.ShowError(TRANS(texts.loadFailure));
    return loaded;
}

// A UST file offers no track choice: entry 0 is loaded straight away. The project read replaces
// importData even when the Singer then refuses it.
bool PluginImports::LoadFromUST(const juce::URL& file) {
    ImportPreviewData preview = GetImportPreviewData(PathOf(file), ImportPreviewData::kUst);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected) {
        content.ShowError(TRANS("Failed to read UST file."));
        return false;
    }
    if (preview.status != ImportPreviewData::kUsable || preview.manager == nullptr) return false;
    CloseTrackChoice();
    importData = std::move(preview.manager);
    nwsynthesisdata::NWSingerData data;
    if (importData->GetSingerData(0, data) != 0 ||
        !content.GetSinger().LoadUST(data, content.IsHostTempoFollowed(), true)) {
        content.ShowError(TRANS("Failed to Load UST."));
        return false;
    }
    return true;
}

// Only prepares the import: the song is untouched until MidiImportChosen gets the dialog's answer.
bool PluginImports::LoadFromMIDI(const juce::URL& file) {
    auto read = std::make_unique<MidiPreview>(ReadMidiPreview(juce::File(PathOf(file))));
    if (read->status != MidiPreview::kUsable) {
        content.ShowError(TRANS("Failed to read MIDI file."));
        return false;
    }
    // With the host's tempo followed the file's tempo is not taken.
    if (content.IsHostTempoFollowed()) read->tempoEvents.clear();
    DialogBasePanel& dialogs = content.GetDialogPanel();
    // The panel must let go of the old dialog first, because assigning midiImportDialog below
    // deletes it and would leave the panel pointing at a destroyed component.
    if (dialogs.GetContent() == midiImportDialog.get()) dialogs.SetContent(nullptr);
    midiImportFile = std::move(read);
    midiImportDialog = std::make_unique<MidiImportSettingComponent>(midiImportFile->file, false, false);
    const juce::WeakReference<PluginImports> self(this);
    midiImportDialog->onResult = [self](int result) {
        if (auto* imports = self.get()) imports->MidiImportChosen(result);
    };
    // midiImportDialog keeps ownership, since MidiImportChosen still reads the dialog's controls
    // after the panel has closed.
    dialogs.SetContent(midiImportDialog.get(), false);
    content.ShowDialogPanel();
    return true;
}

void PluginImports::MidiImportChosen(int result) {
    content.CloseDialogPanel();
    // Only the answer 1 goes on to import. The recording state is asked again because it may have
    // changed while the dialog was open.
    if (result != 1 || IsRecording() || midiImportDialog == nullptr || midiImportFile == nullptr) return;
    const bool quantize = midiImportDialog->GetAutoQuantizeButton().getToggleState();
    auto& config = Config::GetInstance();
    // Stored before the track selection is checked, so the setting is remembered even when no
    // track is ticked and nothing loads.
    config.SetNeedToQuantize(quantize);
    const double grid =
        quantize ? static_cast<double>(midiImportDialog->GetQuantizeTicks()) : IMidiRecorder::kUnquantizedGrid;
    const std::vector<int> ticked = midiImportDialog->GetSelectedTrackIndices();
    if (ticked.empty()) return;
    const juce::MidiFile& midi = midiImportFile->file;
    // Only the first ticked track is imported, held to the file's last one: with five tracks, {2,
    // 4} loads track 2 and {6} loads track 4.
    const int track = std::min(ticked.front(), midi.getNumTracks() - 1);
    if (!content.GetSinger().LoadMIDI(midi.getTrack(track), midiImportFile->tempoEvents,
                                      midiImportFile->timeSignatureEvents, midi.getTimeFormat(), grid,
                                      content.IsHostTempoFollowed(), false, midiImportDialog->GetLyricsEncoding(),
                                      config.GetAdjustLyrics(), config.GetInitialLyric(), true))
        content.ShowError(TRANS("Failed to Load MIDI."));
    else if (!content.GetSinger().GetLoadNotices().isEmpty())
        content.ShowStatusMessage(StatusBar::Kind::Warning, content.GetSinger().GetLoadNotices().joinIntoString(" "),
                                  0);
}

bool PluginImports::ImportMobileProject(const juce::String& path) {
    if (path.isEmpty()) return false;
    const juce::ValueTree project = MobileProject::ReadFile(juce::File(path));
    // Points into the tree held by project, which must therefore outlive it. A missing child or
    // property gives null, so the single test below covers a failed read as well.
    const juce::var* data =
        project.getChildWithName(MobileProject::kSinger).getPropertyPointer(MobileProject::kSingerData);
    bool loaded = false;
    if (data != nullptr && data->isBinaryData()) {
        // The stream reads the project's own bytes without copying them, so it has to be used up
        // before project goes out of scope.
        juce::MemoryInputStream state(*data->getBinaryData(), false);
        loaded = processor.SetState(state);
    }
    if (!loaded) content.ShowError(TRANS("Failed to Load nwmsln."));
    return loaded;
}

}  // namespace cantelo
