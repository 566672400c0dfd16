/*
 * Connects the controller's project, import and export operations to the classes that carry them
 * out. Loading and saving go through the long-lived projectState member, whereas track imports and
 * mobile projects each get a helper built for the one call. These helpers receive the controller
 * itself, so they work through its own operations, and the same editRecorder that the track edits
 * use, so their steps are recorded on the project's single undo manager.
 */
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/FlacFileWriter.h"
#include "app/hostaudio/MobileProjectTracks.h"
#include "app/hostaudio/TrackExports.h"
#include "app/hostaudio/TrackImports.h"

namespace cantelo {

bool AudioController::GetStateInformation(juce::ValueTree& root, const juce::String& projectFolder) {
    return projectState.Write(root, projectFolder);
}

void AudioController::LoadStateInformation(const juce::ValueTree& root, int markTrack,
                                           const juce::String& projectFolder) {
    projectState.Load(root, markTrack, projectFolder);
}

// Static, like the three other static forwarders here, so it can be called before a controller
// exists and cannot depend on the state of an open project.
juce::File AudioController::TemporaryFolder() {
    return ProjectState::TemporaryFolder();
}

juce::File AudioController::UnsavedProjectAudioFolder() {
    return ProjectState::UnsavedProjectAudioFolder();
}

juce::ValueTree AudioController::DecodePluginData(const juce::MemoryBlock& data) {
    return ProjectState::DecodePluginData(data);
}

void AudioController::ExtractSongTracks(const juce::ValueTree& root, std::vector<std::unique_ptr<Score>>& scores,
                                        std::vector<int>& indices, juce::StringArray& names) {
    ProjectState::ExtractSongTracks(root, scores, indices, names);
}

bool AudioController::WriteFlacFile(const juce::File& target, const juce::MemoryBlock& flacBytes) {
    return MobileProject::WriteFlacFile(target, flacBytes);
}

bool AudioController::ImportUSTData(nwsynthesisdata::NWSingerData& data, bool skipTempo,
                                    const juce::String& trackName) {
    // The helper is a temporary that is gone when the statement ends, so nothing can be kept in it
    // between imports; whatever must last has to reach the controller or the recorder.
    return TrackImports(*this, editRecorder).ImportUSTData(data, skipTempo, trackName);
}

bool AudioController::ImportMusicXML(const juce::File& file, bool skipMarks, bool adjustLyrics,
                                     const juce::String& initialLyric) {
    return TrackImports(*this, editRecorder).ImportMusicXML(file, skipMarks, adjustLyrics, initialLyric);
}

bool AudioController::ImportMIDIData(const juce::MidiFile& midi, int grid, const juce::Array<int>& tracks,
                                     bool skipMarks, int lyricEncoding, bool adjustLyrics,
                                     const juce::String& initialLyric, juce::StringArray* notices) {
    return TrackImports(*this, editRecorder)
        .ImportMIDIData(midi, grid, tracks, skipMarks, lyricEncoding, adjustLyrics, initialLyric, notices);
}

bool AudioController::ImportTrackData(const juce::File& file, bool skipMarks) {
    return TrackImports(*this, editRecorder).ImportTrackData(file, skipMarks);
}

juce::Result AudioController::ImportSynthesisData(const nwsynthesisdata::NWSynthesisDataManager& data,
                                                  bool skipMarks, int markEntry, const juce::File& baseFolder) {
    return TrackImports(*this, editRecorder).ImportSynthesisData(data, skipMarks, markEntry, baseFolder);
}

void AudioController::ExportMIDIData(juce::OwnedArray<juce::MidiMessageSequence>& sequences) {
    // Left before the work starts, so that a crash report from a failure during the export already
    // carries it.
    AddBreadcrumb("ExportMIDIData");
    TrackExports::WriteMidiSequences(*this, sequences);
}

void AudioController::ExportSynthesisData(nwsynthesisdata::NWSynthesisDataManager& data,
                                          const juce::File& baseFolder) {
    AddBreadcrumb("ExportSynthesisData");
    // Takes no recorder, unlike the imports: the result goes into data, not into an undo step.
    TrackExports::WriteSynthesisData(*this, data, baseFolder);
}

bool AudioController::ExportMobileProjectData(int songTrack, int audioTrack, int event, juce::ValueTree& out) {
    AddBreadcrumb("ExportMobileProjectData");
    // One class serves both directions, so the recorder is passed here as well as for the import.
    return MobileProjectTracks(*this, editRecorder).Export(songTrack, audioTrack, event, out);
}

juce::Result AudioController::ImportMobileProjectData(const juce::ValueTree& tree, const juce::String& trackName,
                                                      const juce::File& baseFolder, bool skipMarks) {
    AddBreadcrumb("ImportMobileProjectData");
    return MobileProjectTracks(*this, editRecorder).Import(tree, trackName, baseFolder, skipMarks);
}

}  // namespace cantelo
