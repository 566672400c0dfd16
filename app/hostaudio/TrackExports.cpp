/*
 * Gathers the host's tracks for export, either as MIDI sequences of the song tracks or as
 * synthesis data with one row for each track. Both walk the track list in order and only read the
 * controller.
 */
#include "app/hostaudio/TrackExports.h"

#include <memory>
#include <vector>

#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/singer/Singer.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace TrackExports {

void WriteMidiSequences(AudioController& controller, juce::OwnedArray<juce::MidiMessageSequence>& sequences) {
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        Singer* singer = controller.GetSongTrackSinger(i);
        if (singer == nullptr) continue;
        auto sequence = std::make_unique<juce::MidiMessageSequence>();
        singer->WriteMidiSequence(*sequence);
        // The array takes ownership. Tracks without a Singer add nothing, so positions here are
        // not track indices: song, audio, song gives two sequences.
        sequences.add(sequence.release());
    }
}

void WriteSynthesisData(AudioController& controller, nwsynthesisdata::NWSynthesisDataManager& data,
                        const juce::File& baseFolder) {
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        // The row is the track's own index, so the singer data or events and the track info below
        // describe the same track.
        const auto row = static_cast<uint64_t>(i);
        if (Singer* singer = controller.GetSongTrackSinger(i)) {
            nwsynthesisdata::NWSingerData singerData;
            singer->WriteSingerData(singerData);
            data.SetSingerData(row, singerData);
        } else if (controller.GetTrackInfos()[static_cast<size_t>(i)].type == ITrackControl::AudioTrack) {
            std::vector<nwsynthesisdata::NWAudioEvent> events;
            AudioEventInfo event;
            for (int e = 0; e < controller.GetEventCount(i); ++e) {
                if (!controller.GetEventInfo(i, e, event)) continue;
                // Paths are stored relative to the base folder; where no relative path exists,
                // such as on another Windows drive, JUCE gives back the full path.
                const juce::String path = juce::File(event.path).getRelativePathFrom(baseFolder);
                events.push_back({event.offset, path.toStdString()});
            }
            data.SetNotes(row, events);
        }
        const TrackInfo& info = controller.GetTrackInfos()[static_cast<size_t>(i)];
        nwsynthesisdata::NWTrackInfo entryInfo;
        entryInfo.name = info.name.toStdString();
        entryInfo.volume = info.volume;
        entryInfo.pan = info.pan;
        entryInfo.solo = info.state == ITrackControl::Solo;
        // A track silenced by another's solo is exported as muted too, so the reader need not work
        // out the solo rule.
        entryInfo.mute = info.state == ITrackControl::Muted || info.state == ITrackControl::MutedBySolo;
        data.SetTrackInfo(row, entryInfo);
    }
}

}  // namespace TrackExports

}  // namespace cantelo
