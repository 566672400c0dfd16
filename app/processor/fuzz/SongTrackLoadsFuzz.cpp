#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/document/GlobalParameterTables.h"
#include "app/document/fuzz/ScoreChecks.h"
#include "app/processor/fuzz/FuzzTracks.h"
#include "app/singer/MidiPreview.h"
#include "app/singer/Singer.h"
#include "app/songedits/SongTrackCurves.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

// Any bytes as a score file loaded into a song track that sings and holds two notes
// (the first byte picks MIDI, MusicXML, UST, SVP or QSP and the load's options): a
// refused load leaves the track as it was, a load leaves a sound score, and its undo
// step gives back the notes, marks and curves before it, its redo those it loaded.

namespace cantelo {

namespace {

constexpr uint64_t kMostTracks = 4;

// MusicXML loads read a file: the bytes go to one of this process's own.
const juce::File& MusicXmlFile() {
    static const juce::TemporaryFile file(".musicxml");
    return file.getFile();
}

// What a load replaces and its undo step gives back: the notes, the marks and the
// curves (a curve's trailing elements without a user value are no values).
juce::MemoryBlock TrackBytes(Singer& track) {
    juce::MemoryOutputStream out;
    const Score& score = track.GetScore();
    for (const EventTrack* events : {static_cast<const EventTrack*>(&score.noteTrack),
                                     static_cast<const EventTrack*>(score.tempoTrack),
                                     static_cast<const EventTrack*>(score.timeSignatureTrack),
                                     static_cast<const EventTrack*>(score.keyTrack)})
        out << BytesOf(events->tree);
    for (const auto& curve : cantelo::CurveKinds) {
        std::vector<double> values = *track.GetCurveStore(curve.kind);
        while (!values.empty() && values.back() == SongTrackCurves::kNoUserValue) values.pop_back();
        out.write(values.data(), values.size() * sizeof(double));
        out.writeInt(static_cast<int>(values.size()));
    }
    return out.getMemoryBlock();
}

// Runs one load on the track and checks it by its result; a refusal changes nothing,
// unless it is a song-data load's (which may refuse after its edit began).
template <typename Load>
void CheckLoad(Singer& track, bool refusalChangesNothing, Load&& load) {
    juce::UndoManager& undo = track.GetUndoManager();
    const juce::MemoryBlock before = TrackBytes(track);
    undo.beginNewTransaction();
    const bool loaded = load();
    if (!ScoreIsSound(track.GetScore())) __builtin_trap();
    const juce::MemoryBlock after = TrackBytes(track);
    if (!loaded) {
        if (refusalChangesNothing && after != before) __builtin_trap();
        return;
    }
    if (!undo.undo() || TrackBytes(track) != before) __builtin_trap();
    if (!undo.redo() || TrackBytes(track) != after) __builtin_trap();
}

void LoadMidi(Singer& track, const std::vector<uint8_t>& file, uint8_t options) {
    juce::MemoryInputStream stream(file.data(), file.size(), false);
    const MidiPreview preview = ReadMidiPreview(stream);
    if (preview.status != MidiPreview::kUsable) return;
    const bool keepMarks = (options & 1) != 0;
    const int tracks = std::min(preview.file.getNumTracks(), static_cast<int>(kMostTracks));
    for (int i = 0; i < tracks; ++i) {
        CheckLoad(track, true, [&] {
            return track.LoadMIDI(preview.file.getTrack(i), preview.tempoEvents, preview.timeSignatureEvents,
                                  preview.file.getTimeFormat(), (options & 2) != 0 ? 40 : 0, keepMarks, keepMarks,
                                  (options >> 2) & 1, (options & 8) != 0, "", true);
        });
    }
}

void LoadMusicXml(Singer& track, const std::vector<uint8_t>& file, uint8_t options) {
    if (!MusicXmlFile().replaceWithData(file.data(), file.size())) return;
    CheckLoad(track, true, [&] {
        return track.LoadMusicXML(MusicXmlFile().getFullPathName(), (options & 1) != 0, (options & 2) != 0,
                                  (options & 4) != 0, (options & 8) != 0 ? "la" : "", true);
    });
}

void LoadSongData(Singer& track, const std::vector<uint8_t>& file, int format, uint8_t options) {
    const void* bytes = file.empty() ? static_cast<const void*>("") : file.data();
    nwsynthesisdata::NWSynthesisDataManager manager;
    const uint64_t result = format == 2   ? manager.LoadUst(bytes, file.size())
                            : format == 3 ? manager.LoadJson(bytes, file.size())
                                          : manager.LoadXml(bytes, file.size());
    if (result != 0) return;
    const bool keepTempo = (options & 1) != 0;
    const bool keepMarks = (options & 2) != 0;
    for (uint64_t entry = 0; entry < manager.GetSize() && entry < kMostTracks; ++entry) {
        nwsynthesisdata::NWSingerData data;
        if (manager.GetSingerData(entry, data) != 0) continue;
        if (format == 2) CheckLoad(track, true, [&] { return track.LoadUST(data, keepTempo, true); });
        if (format == 3) CheckLoad(track, true, [&] { return track.LoadSVP(data, keepTempo, keepMarks); });
        if (format == 4) CheckLoad(track, false, [&] { return track.LoadQSP(data, keepTempo, keepMarks, true); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int format = data[0] % 5;
    const uint8_t options = static_cast<uint8_t>(data[0] / 5);
    const std::vector<uint8_t> file(data + 1, data + size);
    std::unique_ptr<Singer> track = NewFuzzTrack(true, {SongTrackTesting::kSa, SongTrackTesting::kKu});
    if (format == 0) LoadMidi(*track, file, options);
    if (format == 1) LoadMusicXml(*track, file, options);
    if (format >= 2) LoadSongData(*track, file, format, options);
    return 0;
}

}  // namespace cantelo
