// Imports into the song track, from the file menu and from files dropped on the
// content: each file's kind by its extension, its import dialog in the dialog layer,
// and one undo step for the load.
#include <algorithm>

#include "app/common/Config.h"
#include "app/common/MobileProjectFile.h"
#include "app/songview/DroppedScoreFiles.h"
#include "app/plugincontent/DialogBasePanel.h"
#include "app/plugincontent/IAudioProcessor.h"
#include "app/plugincontent/IMidiRecorder.h"
#include "app/plugincontent/PluginContent.h"
#include "app/preferences/FileImportSettingComponent.h"
#include "app/preferences/MidiImportSettingComponent.h"
#include "app/singer/ImportPreview.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/Singer.h"
#include "app/editorstate/PluginStatus.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace {

constexpr uint64_t kSingerTrackType = 1;

juce::String PathOf(const juce::URL& file) {
    return file.isLocalFile() ? file.getLocalFile().getFullPathName() : file.toString(false);
}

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

// What a dropped file of the kind that did not load says when its load said nothing.
const char* DropFailureOf(DroppedScoreFiles::Kind kind) {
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

}  // namespace

const juce::StringArray& PluginContent::ImportExtensions() {
    static const juce::StringArray extensions{"qsp",  "qspt",   "xml",    "musicxml", "mid",
                                              "midi", "nwsprj", "nwmsln", "ust",      "svp"};
    return extensions;
}

bool PluginContent::IsRecording() {
    return GetPluginStatus().GetPlayState() == PluginStatus::kRecording;
}

bool PluginContent::isInterestedInFileDrag(const juce::StringArray& files) {
    return !IsRecording() && DroppedScoreFiles::IsInterested(files);
}

void PluginContent::filesDropped(const juce::StringArray& files, int, int) {
    if (files.isEmpty() || IsRecording()) return;
    const auto kind = DroppedScoreFiles::KindOfPath(files[0]);
    if (kind == DroppedScoreFiles::Kind::None) return;
    RunSayingFailure([this](const juce::File& file) { return ImportFileByExtension(file.getFullPathName()); },
                     juce::File::createFileWithoutCheckingPath(files[0]), DropFailureOf(kind));
}

bool PluginContent::ImportFileByExtension(const juce::String& path) {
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
            ShowError(TRANS("Failed to Load nwsprj."));
            return false;
        case Kind::MobileProject: return ImportMobileProject(path);
        case Kind::Ust: return LoadFromUST(url);
        case Kind::Svp: return LoadFromSVP(url);
        case Kind::None: break;
    }
    return false;
}

bool PluginContent::LoadMusicXML(const juce::String& path) {
    auto& config = Config::GetInstance();
    return GetSinger().LoadMusicXML(path, IsHostTempoFollowed(), false, config.GetAdjustLyrics(),
                                    config.GetInitialLyric(), true);
}

bool PluginContent::LoadFromSVP(const juce::URL& file) {
    return LoadSongData(file, false);
}
bool PluginContent::LoadFromQSP(const juce::URL& file) {
    return LoadSongData(file, true);
}

bool PluginContent::LoadSongData(const juce::URL& file, bool qsp) {
    const SongDataTexts texts = TextsOf(qsp);
    ImportPreviewData preview =
        GetImportPreviewData(PathOf(file), qsp ? ImportPreviewData::kQspXml : ImportPreviewData::kJson);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected) {
        ShowError(TRANS(texts.readFailure));
        return false;
    }
    if (preview.status == ImportPreviewData::kNoSingerTrack || preview.manager == nullptr ||
        preview.singerTracks.empty()) {
        ShowError(TRANS(texts.noSingerTrack));
        return false;
    }
    // A track choice still shown reads the project about to be replaced.
    if (dynamic_cast<FileImportSettingComponent*>(dialogPanel->GetContent()) != nullptr) {
        CloseDialogPanel();
        dialogPanel->SetContent(nullptr);
    }
    importData = std::move(preview.manager);
    if (preview.singerTracks.size() == 1) return LoadSingerTrack(static_cast<uint64_t>(preview.singerTracks[0]), qsp);

    // The track choice only: the marks follow the host's tempo or come with the track.
    auto* choice = new FileImportSettingComponent(*importData, false, qsp);
    const juce::WeakReference<PluginContent> self(this);
    choice->onResult = [self, qsp](int chosen) {
        auto* content = self.get();
        if (content == nullptr) return;
        content->CloseDialogPanel();
        if (chosen < 1 || content->importData == nullptr) return;
        const auto entry = static_cast<uint64_t>(chosen - 1);
        if (entry >= content->importData->GetSize() || content->importData->GetType(entry) != kSingerTrackType) return;
        content->LoadSingerTrack(entry, qsp);
    };
    ShowDialog(choice);
    return true;
}

bool PluginContent::LoadSingerTrack(uint64_t entry, bool qsp) {
    const SongDataTexts texts = TextsOf(qsp);
    if (IsRecording()) return false;
    nwsynthesisdata::NWSingerData data;
    if (importData == nullptr || importData->GetSingerData(entry, data) != 0) {
        ShowError(TRANS(texts.loadFailure));
        return false;
    }
    Singer& singer = GetSinger();
    const bool keepTempo = IsHostTempoFollowed();
    const bool loaded = qsp ? singer.LoadQSP(data, keepTempo, false, true) : singer.LoadSVP(data, keepTempo, false);
    if (!loaded) ShowError(TRANS(texts.loadFailure));
    return loaded;
}

bool PluginContent::LoadFromUST(const juce::URL& file) {
    ImportPreviewData preview = GetImportPreviewData(PathOf(file), ImportPreviewData::kUst);
    if (preview.status == ImportPreviewData::kUnreadable || preview.status == ImportPreviewData::kRejected) {
        ShowError(TRANS("Failed to read UST file."));
        return false;
    }
    if (preview.status != ImportPreviewData::kUsable || preview.manager == nullptr) return false;
    if (dynamic_cast<FileImportSettingComponent*>(dialogPanel->GetContent()) != nullptr) {
        CloseDialogPanel();
        dialogPanel->SetContent(nullptr);
    }
    importData = std::move(preview.manager);
    nwsynthesisdata::NWSingerData data;
    if (importData->GetSingerData(0, data) != 0 || !GetSinger().LoadUST(data, IsHostTempoFollowed(), true)) {
        ShowError(TRANS("Failed to Load UST."));
        return false;
    }
    return true;
}

bool PluginContent::LoadFromMIDI(const juce::URL& file) {
    auto read = std::make_unique<MidiPreview>(ReadMidiPreview(juce::File(PathOf(file))));
    if (read->status != MidiPreview::kUsable) {
        ShowError(TRANS("Failed to read MIDI file."));
        return false;
    }
    // With the host's tempo followed the file's tempo is not taken.
    if (IsHostTempoFollowed()) read->tempoEvents.clear();
    if (dialogPanel->GetContent() == midiImportDialog.get()) dialogPanel->SetContent(nullptr);
    midiImportFile = std::move(read);
    midiImportDialog = std::make_unique<MidiImportSettingComponent>(midiImportFile->file, false, false);
    const juce::WeakReference<PluginContent> self(this);
    midiImportDialog->onResult = [self](int result) {
        if (auto* content = self.get()) content->MidiImportChosen(result);
    };
    dialogPanel->SetContent(midiImportDialog.get(), false);
    ShowDialogPanel();
    return true;
}

void PluginContent::MidiImportChosen(int result) {
    CloseDialogPanel();
    if (result != 1 || IsRecording() || midiImportDialog == nullptr || midiImportFile == nullptr) return;
    const bool quantize = midiImportDialog->GetAutoQuantizeButton().getToggleState();
    auto& config = Config::GetInstance();
    config.SetNeedToQuantize(quantize);
    const double grid =
        quantize ? static_cast<double>(midiImportDialog->GetQuantizeTicks()) : IMidiRecorder::kUnquantizedGrid;
    const std::vector<int> ticked = midiImportDialog->GetSelectedTrackIndices();
    if (ticked.empty()) return;
    const juce::MidiFile& midi = midiImportFile->file;
    const int track = std::min(ticked.front(), midi.getNumTracks() - 1);
    if (!GetSinger().LoadMIDI(midi.getTrack(track), midiImportFile->tempoEvents, midiImportFile->timeSignatureEvents,
                              midi.getTimeFormat(), grid, IsHostTempoFollowed(), false,
                              midiImportDialog->GetLyricsEncoding(), config.GetAdjustLyrics(), config.GetInitialLyric(),
                              true))
        ShowError(TRANS("Failed to Load MIDI."));
    else if (!GetSinger().GetLoadNotices().isEmpty())
        ShowStatusMessage(StatusBar::Kind::Warning, GetSinger().GetLoadNotices().joinIntoString(" "), 0);
}

bool PluginContent::ImportMobileProject(const juce::String& path) {
    if (path.isEmpty()) return false;
    const juce::ValueTree project = MobileProject::ReadFile(juce::File(path));
    const juce::var* data =
        project.getChildWithName(MobileProject::kSinger).getPropertyPointer(MobileProject::kSingerData);
    bool loaded = false;
    if (data != nullptr && data->isBinaryData()) {
        juce::MemoryInputStream state(*data->getBinaryData(), false);
        loaded = processor.SetState(state);
    }
    if (!loaded) ShowError(TRANS("Failed to Load nwmsln."));
    return loaded;
}
