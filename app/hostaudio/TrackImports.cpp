/*
 * Brings scores, MIDI files, stored song tracks and project files into the controller as new
 * tracks at the end of its list. An import opens one undo transaction, adds a track with
 * AddTrackAction, wires it with PostActionOfAddTrack and loads the song through the track's Singer
 * or processor. ImportTrackData differs in loading between the adding and the wiring, so that a
 * refused track can be rolled back. ImportSynthesisData does more around its loop: it replaces the
 * shared marks before the first track is added and settles the solo and mute states after the last
 * one.
 */
#include "app/hostaudio/TrackImports.h"

#include <memory>
#include <vector>

#include "app/common/TextFromBytes.h"
#include "app/document/Score.h"
#include "app/document/ScoreForMusicalSymbol.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/TrackActions.h"
#include "app/hostaudio/TrackDataFile.h"
#include "app/hostaudio/TrackEditRecorder.h"
#include "app/processor/SingerProcessor.h"
#include "app/singer/Singer.h"
#include "engine/api/NWScore.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

// Only marked for translation here and looked up when shown. XXX is replaced after the lookup, so
// a translation has to keep it or the version number is lost.
constexpr const char* kNewerVersionText = NEEDS_TRANS(
    "This file was created with a newer version of Cantelo (XXX) and some information may not be loaded "
    "correctly.\nPlease get the latest version of Cantelo from the website.");

// Mute wins when an entry has both flags. MutedBySolo is never given here, since it depends on the
// other tracks; ImportSynthesisData works it out once all of them are in.
int StateOf(const nwsynthesisdata::NWTrackInfo& info) {
    // A muted track stays muted by the user: muted by solo would sound once solo ends.
    if (info.mute) return ITrackControl::Muted;
    return info.solo ? ITrackControl::Solo : ITrackControl::Normal;
}

}  // namespace

TrackImports::TrackImports(AudioController& owner, TrackEditRecorder& edits) : controller(owner), recorder(edits) {}

// The caller opens the transaction first, or the track would join the previous undo step. The
// index is the track count before the add, so with 3 tracks the new one gets index 3, and both
// actions must use that same number.
int TrackImports::AppendImportedTrack(const TrackInfo& info) {
    const int index = controller.GetTrackCount();
    if (!recorder.Perform(new AddTrackAction(controller, index, info), "Failed to add track.")) return -1;
    if (!recorder.Perform(new PostActionOfAddTrack(controller, index), "Failed post action of add track.")) return -1;
    return index;
}

// The result tells only whether the song loaded. The change message goes out either way, because a
// failed load still leaves a new track to show.
bool TrackImports::ImportUSTData(nwsynthesisdata::NWSingerData& data, bool skipTempo, const juce::String& trackName) {
    recorder.AddBreadcrumb("ImportUSTData");
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Load UST"));
    TrackInfo info;
    info.name = trackName;
    const int index = AppendImportedTrack(info);
    Singer* singer = controller.GetSongTrackSinger(index);
    const bool loaded = singer != nullptr && singer->LoadUST(data, skipTempo, false);
    controller.sendChangeMessage();
    return loaded;
}

bool TrackImports::ImportMusicXML(const juce::File& file, bool skipMarks, bool adjustLyrics,
                                  const juce::String& initialLyric) {
    recorder.AddBreadcrumb("ImportMusicXML");
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Load MusicXML"));
    TrackInfo info;
    info.name = file.getFileNameWithoutExtension();
    const int index = AppendImportedTrack(info);
    Singer* singer = controller.GetSongTrackSinger(index);
    // The one flag fills two neighbouring arguments, so this import cannot give them different
    // values.
    const bool loaded = singer != nullptr && singer->LoadMusicXML(file.getFullPathName(), skipMarks, skipMarks,
                                                                  adjustLyrics, initialLyric, false);
    controller.sendChangeMessage();
    return loaded;
}

bool TrackImports::ImportMIDIData(const juce::MidiFile& midi, int grid, const juce::Array<int>& tracks, bool skipMarks,
                                  int lyricEncoding, bool adjustLyrics, const juce::String& initialLyric,
                                  juce::StringArray* notices) {
    recorder.AddBreadcrumb("ImportMIDIData");
    juce::MidiMessageSequence tempoEvents;
    juce::MidiMessageSequence timeSignatureEvents;
    // Tempo and time-signature events are gathered from the whole file, not just the chosen
    // tracks: MIDI files often keep them in a first track that holds no notes and may not be
    // chosen. Each chosen track is then loaded with the same two sequences.
    midi.findAllTempoEvents(tempoEvents);
    midi.findAllTimeSigEvents(timeSignatureEvents);
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Load MIDI"));
    bool loaded = true;
    // A track that fails does not stop the rest, and an index outside the file is not a failure.
    // For a file of 3 tracks and the choice 2, 9, 0, tracks 2 and 0 are imported in that order, 9
    // is passed over, and the result depends on the two loads alone. An index given twice is
    // imported twice.
    for (const int track : tracks) {
        if (track < 0 || track >= midi.getNumTracks()) continue;
        TrackInfo info;
        info.name = controller.MakeTrackName(ITrackControl::SongTrack);
        const int index = AppendImportedTrack(info);
        Singer* singer = controller.GetSongTrackSinger(index);
        if (singer == nullptr || !singer->LoadMIDI(midi.getTrack(track), tempoEvents, timeSignatureEvents,
                                                   midi.getTimeFormat(), static_cast<double>(grid), skipMarks,
                                                   skipMarks, lyricEncoding, adjustLyrics, initialLyric, false))
            loaded = false;
        // Notices are taken from failed loads as well as good ones.
        if (singer != nullptr && notices != nullptr) notices->addArray(singer->GetLoadNotices());
    }
    controller.sendChangeMessage();
    return loaded;
}

bool TrackImports::ImportTrackData(const juce::File& file, bool skipMarks) {
    recorder.AddBreadcrumb("ImportTrackData");
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) return false;
    // The file is read and decoded before the transaction begins, so bytes that are not track data
    // leave neither a track nor an undo step behind.
    const TrackDataFile read = ReadTrackDataFile(bytes.getData(), bytes.getSize());
    const juce::ValueTree& tree = read.tree;
    if (!tree.isValid()) {
        recorder.AddProblem("Track data is not a song track's state.");
        return false;
    }
    // A newer version is a warning only, and loading goes on. A handler set on the controller
    // takes the place of the message box.
    if (read.newerVersion.isNotEmpty()) {
        const juce::String text = TRANS(kNewerVersionText).replace("XXX", read.newerVersion);
        if (controller.onNewerTrackData)
            controller.onNewerTrackData(text);
        else
            juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, TRANS("Warning"), text);
    }
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Load nwsprj"));
    TrackInfo info;
    info.name = file.getFileNameWithoutExtension();
    // AppendImportedTrack is not used here because it would wire the track before its data is
    // loaded. With the add as the transaction's only recorder action so far, a refusal can be
    // rolled back before any wiring is done.
    const int index = controller.GetTrackCount();
    if (!recorder.Perform(new AddTrackAction(controller, index, info), "Failed to add track.")) return false;
    bool substituted = false;
    auto* processor = controller.GetSingerProcessor(index);
    if (processor == nullptr || !processor->LoadTrackData(tree, skipMarks, false, substituted)) {
        // A track the processor refused (a song too long to hold) is taken away again,
        // leaving no step to undo or redo.
        recorder.GetUndoManager().undoCurrentTransactionOnly();
        recorder.AddProblem("Failed to load track data.");
        controller.sendChangeMessage();
        return false;
    }
    if (recorder.Perform(new PostActionOfAddTrack(controller, index), "Failed post action of add track.") &&
        substituted && controller.onVoicesSubstituted)
        controller.onVoicesSubstituted("\"" + info.name + "\"");
    controller.sendChangeMessage();
    return true;
}

juce::Result TrackImports::ImportSynthesisData(const nwsynthesisdata::NWSynthesisDataManager& data, bool skipMarks,
                                               int markEntry, const juce::File& baseFolder) {
    recorder.AddBreadcrumb("ImportSynthesisData");
    recorder.GetUndoManager().beginNewTransaction(NEEDS_TRANS("Import"));
    std::vector<int> statesBefore;
    // Taken before any track is added, so it holds the earlier tracks alone, while statesAfter
    // also covers the new ones: 2 tracks and 3 imported give lists of 2 and 5.
    for (const auto& track : controller.GetTrackInfos()) statesBefore.push_back(track.state);
    const auto size = static_cast<int>(data.GetSize());
    if (!skipMarks) {
        int entry = markEntry;
        // Searches only when markEntry is negative and stops at the first singer: for the kinds
        // audio, singer, singer it gives 1. Without a singer, entry stays negative and the project
        // keeps its marks.
        for (int i = 0; entry < 0 && i < size; ++i)
            if (data.GetType(static_cast<uint64_t>(i)) == nwsynthesisdata::kTrackKindSinger) entry = i;
        nwsynthesisdata::NWSingerData singerData;
        if (entry >= 0 && data.GetSingerData(static_cast<uint64_t>(entry), singerData) == 0) {
            juce::UndoManager& undoManager = recorder.GetUndoManager();
            // Reached only once the entry's data has been read, so an unreadable entry cannot
            // leave the project without marks. The begin and end calls enclose the clearing and
            // the copying as one change and must stay paired. The three clears and the writer get
            // the same undo manager, which puts the old marks back with the rest of the import.
            controller.BeginSharedMarkChange(nullptr);
            Score marks(&controller.GetTempoTrack(), &controller.GetTimeSignatureTrack(), &controller.GetKeyTrack());
            Score::ScoreForMusicalSymbol writer(marks, &undoManager);
            controller.GetTempoTrack().Clear(&undoManager);
            controller.GetTimeSignatureTrack().Clear(&undoManager);
            controller.GetKeyTrack().Clear(&undoManager);
            singerData.GetScore().CopyTo(writer);
            controller.EndSharedMarkChange(nullptr);
        }
    }
    juce::StringArray failures;
    for (int i = 0; i < size; ++i) {
        const auto kind = data.GetType(static_cast<uint64_t>(i));
        if (kind != nwsynthesisdata::kTrackKindSinger && kind != nwsynthesisdata::kTrackKindAudio) continue;
        nwsynthesisdata::NWTrackInfo entryInfo;
        // An entry without readable track info is passed over without a failure text, as there is
        // no name to report.
        if (data.GetTrackInfo(static_cast<uint64_t>(i), entryInfo) != 0) continue;
        TrackInfo info;
        info.name = TextFromBytes(entryInfo.name);
        info.type = kind == nwsynthesisdata::kTrackKindSinger ? ITrackControl::SongTrack : ITrackControl::AudioTrack;
        info.volume = entryInfo.volume;
        info.pan = entryInfo.pan;
        info.state = StateOf(entryInfo);
        const juce::String quoted = "\"" + info.name + "\"";
        const int index = AppendImportedTrack(info);
        if (index < 0) {
            failures.add(TRANS("The track XXX could not be added.").replace("XXX", quoted));
            continue;
        }
        // Adding a track starts it Normal (or Solo beside a solo track); the file's state
        // is applied once it is wired.
        controller.SetTrackState(index, info.state);
        if (info.type == ITrackControl::SongTrack) {
            nwsynthesisdata::NWSingerData singerData;
            Singer* singer = controller.GetSongTrackSinger(index);
            if (singer == nullptr || data.GetSingerData(static_cast<uint64_t>(i), singerData) != 0) {
                failures.add(TRANS("The track XXX could not be read.").replace("XXX", quoted));
            } else if (!singer->LoadQSP(singerData, true, true, false)) {
                juce::String why = TRANS("The track XXX could not be loaded.").replace("XXX", quoted);
                for (const auto& notice : singer->GetLoadNotices()) why << " " << TRANS(notice);
                failures.add(why);
            }
            continue;
        }
        std::vector<nwsynthesisdata::NWAudioEvent> events;
        if (data.GetNotes(static_cast<uint64_t>(i), events) != 0) {
            failures.add(TRANS("The audio of the track XXX could not be read.").replace("XXX", quoted));
            continue;
        }
        for (const auto& event : events) {
            // A relative path is resolved against baseFolder and an absolute one is kept: with
            // /songs/demo as the base, audio/a.wav becomes /songs/demo/audio/a.wav.
            const juce::String path =
                baseFolder.getChildFile(TextFromBytes(event.path)).getFullPathName();
            if (!recorder.Perform(new AddAudioEventAction(controller, index, path, event.startTime),
                                  "Failed to add event."))
                failures.add(TRANS("The audio file XXX of the track YYY could not be opened.")
                                 .replace("XXX", "\"" + path + "\"")
                                 .replace("YYY", quoted));
        }
    }
    // A solo track, imported or already there, silences every track that is neither solo
    // nor muted, as soloing it would; undone, the earlier tracks sound as before.
    std::vector<int> statesAfter;
    // Asked after all imported states are set, so a solo track from the file counts too. Normal,
    // Muted, Solo, Normal then becomes MutedBySolo, Muted, Solo, MutedBySolo; without a solo track
    // the states are recorded as they are.
    const bool anySolo = !controller.GetSoloTracks().isEmpty();
    for (const auto& track : controller.GetTrackInfos())
        statesAfter.push_back(anySolo && track.state == ITrackControl::Normal ? ITrackControl::MutedBySolo
                                                                              : track.state);
    recorder.Perform(new TrackStatesAction(controller, std::move(statesBefore), std::move(statesAfter)),
                     "Failed to change track states.");
    controller.sendChangeMessage();
    // A failed result does not mean that nothing was imported: the tracks that loaded stay, and
    // the text joins what went wrong with the others.
    return failures.isEmpty() ? juce::Result::ok() : juce::Result::fail(failures.joinIntoString(" "));
}

}  // namespace cantelo
