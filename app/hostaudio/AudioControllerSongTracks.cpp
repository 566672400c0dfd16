/*
 * Reaches the singer of a song track by track index, for freezing, voice loading, score import and
 * state queries. Nearly all of it goes through one lookup from index to processor to singer, and
 * an index with no singer gives a neutral answer such as false, 0 or an empty tree. Imports pass
 * their data straight to the singer and hand back its success flag. The last two methods look
 * across the whole track list instead, for the selected node and for the longest track.
 */
#include <algorithm>

#include "app/document/AllSelectedVoicesMap.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

// Null stands both for an index without a singer processor and for a processor without a singer,
// so callers need a single check.
Singer* AudioController::GetSongTrackSinger(int index) const {
    auto* processor = GetSingerProcessor(index);
    return processor != nullptr ? processor->GetSinger() : nullptr;
}

// A track with no audio processor counts as ready, so code waiting for waveforms is not held up by
// a song track.
bool AudioController::IsEventThumbnailReady(int track, int event) {
    auto* audio = GetAudioTrackProcessor(track);
    return audio == nullptr || audio->IsEventThumbnailReady(event);
}

void AudioController::Freeze(int track) {
    if (Singer* singer = GetSongTrackSinger(track)) singer->Freeze();
}

void AudioController::StopFreezing(int track) {
    if (Singer* singer = GetSongTrackSinger(track)) singer->Stop();
}

// The command is posted only after the singer has unfrozen, and not at all when the track has no
// singer.
void AudioController::Unfreeze(int track) {
    Singer* singer = GetSongTrackSinger(track);
    if (singer == nullptr) return;
    singer->Unfreeze();
    owner.postCommandMessage(kTrackUnfrozenCommand);
}

bool AudioController::IsFrozen(int track) {
    const Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr && singer->GetFreezeState() == FreezeState::kFrozen;
}

bool AudioController::IsFreezing(int track) {
    const Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr && singer->GetFreezeState() == FreezeState::kFreezing;
}

int64_t AudioController::GetFrozenSampleCount(int track) {
    const Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr ? singer->GetRenderedSamples() : 0;
}

int64_t AudioController::GetLengthInSamples(int track) {
    Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr ? static_cast<int64_t>(singer->GetLengthInSamples()) : 0;
}

// The deep copy matters because a ValueTree is a handle to shared data: without it, a caller's
// edits would change the singer's own tree.
juce::ValueTree AudioController::GetVoiceInformation(int track) {
    const Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr ? singer->GetVoiceInformation().createCopy() : juce::ValueTree();
}

// A voice of other languages than the last one re-assigns the notes' languages as a
// step of its own.
bool AudioController::LoadVoice(int track, juce::ValueTree voice) {
    Singer* singer = GetSongTrackSinger(track);
    if (singer == nullptr) return false;
    const auto languagesOf = [](const NWSingerWrapper& wrapper) {
        std::vector<int64_t> languages = wrapper.GetVoiceLanguages();
        // Sorted so that the same languages listed in another order, such as 3, 1 and 1, 3,
        // compare as equal.
        std::sort(languages.begin(), languages.end());
        return languages;
    };
    // The old language and language list must be read before the load, which replaces the voice
    // they describe.
    const int language = singer->GetVoiceLanguage();
    const std::vector<int64_t> languages = languagesOf(*singer);
    if (!singer->LoadVoice(voice)) return false;
    if (singer->GetVoiceLanguage() == language && languagesOf(*singer) == languages) return true;
    // The result is now that of the re-assignment, so false can also mean that the voice did load
    // but the notes' languages were not re-assigned.
    return singer->ReassignNoteLanguage();
}

// The track only decides whether there is an answer: every track with a singer gets the same
// process-wide map.
std::map<juce::Uuid, juce::String> AudioController::GetSelectedVoices(int track) {
    if (GetSongTrackSinger(track) == nullptr) return {};
    const juce::SharedResourcePointer<AllSelectedVoicesMap> selectedVoices;
    return selectedVoices->GetAll();
}

bool AudioController::LoadTrackData(int track, juce::ValueTree data, bool keepMarks, bool& substituted) {
    auto* processor = GetSingerProcessor(track);
    // Cleared before the processor is checked, so the caller reads a defined value even when the
    // track has no singer processor.
    substituted = false;
    return processor != nullptr && processor->LoadTrackData(data, keepMarks, true, substituted);
}

bool AudioController::LoadMIDI(int track, const juce::MidiMessageSequence* sequence,
                               const juce::MidiMessageSequence& tempoEvents,
                               const juce::MidiMessageSequence& timeSignatureEvents, short timeFormat, double grid,
                               bool keepMarks, int lyricEncoding, bool keyRelative, const juce::String& defaultLyric) {
    // The one keepMarks flag fills two neighbouring arguments of the singer, so callers cannot set
    // those two apart.
    Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr && singer->LoadMIDI(sequence, tempoEvents, timeSignatureEvents, timeFormat, grid,
                                                 keepMarks, keepMarks, lyricEncoding, keyRelative, defaultLyric, true);
}

bool AudioController::LoadQSP(int track, nwsynthesisdata::NWSingerData& data, bool keepMarks) {
    Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr && singer->LoadQSP(data, keepMarks, keepMarks, true);
}

bool AudioController::LoadMusicXML(int track, const juce::String& pathOrUrl, bool keepMarks, bool keyRelative,
                                   const juce::String& defaultLyric) {
    Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr && singer->LoadMusicXML(pathOrUrl, keepMarks, keepMarks, keyRelative, defaultLyric, true);
}

bool AudioController::LoadUST(int track, nwsynthesisdata::NWSingerData& data, bool keepTempo) {
    Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr && singer->LoadUST(data, keepTempo, true);
}

bool AudioController::LoadSVP(int track, nwsynthesisdata::NWSingerData& data, bool keepMarks) {
    Singer* singer = GetSongTrackSinger(track);
    return singer != nullptr && singer->LoadSVP(data, keepMarks, keepMarks);
}

AudioController::NodePtr AudioController::GetSelectedSongTrackNode() const {
    const std::vector<TrackInfo>& infos = GetTrackInfos();
    // Takes the first selected track alone. If that is not a song track the result is null, even
    // when a song track further down is selected too.
    const auto selected =
        std::find_if(infos.begin(), infos.end(), [](const TrackInfo& info) { return info.selected; });
    if (selected == infos.end() || selected->type != SongTrack) return nullptr;
    // Uses the position in the info list as the node index, so infos and nodes have to stay in the
    // same order.
    return GetTrackNode(static_cast<int>(selected - infos.begin()));
}

// Tracks play side by side, so the total is the longest one: lengths of 12, 30 and 7 seconds give
// 30, and no tracks give 0.
double AudioController::GetTotalLength() {
    double length = 0.0;
    for (int i = 0; i < GetTrackCount(); ++i) length = std::max(length, GetTrackLength(i));
    return length;
}

}  // namespace cantelo
