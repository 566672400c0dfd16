/*
 * Writes project data taken from an AudioController to disk in several non-audio formats, and
 * works out the file name each kind of export should have. The MIDI, QSP, QSPT and track-state
 * writers gather their data in memory first and then hand it to AtomicFile::Write. The MusicXML
 * and mobile project writers pass the target on to the singer and to MobileProject instead. Every
 * writer uses the target name as given, so the matching name function has to be applied
 * beforehand.
 */
#include "app/hostfiles/TrackDataExports.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <sstream>
#include <string>

#include "app/common/AtomicFile.h"
#include "app/common/MobileProjectFile.h"
#include "app/common/TickTime.h"
#include "app/hostaudio/AudioController.h"
#include "app/processor/SingerProcessor.h"
#include "app/singer/Singer.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

constexpr int kTicksPerQuarter = TickTime::kTicksPerQuarterNote;

// Appends the extension instead of replacing a foreign one, because the sibling is built from the
// full file name: for MIDI, "song.v2" becomes "song.v2.midi". A dot is part of each candidate, as
// it is of the extension JUCE returns.
juce::File WithExtension(const juce::File& chosen, const juce::StringArray& kept, bool ignoreCase,
                         const juce::String& added) {
    const juce::String extension = chosen.getFileExtension();
    for (const auto& candidate : kept)
        if (ignoreCase ? extension.equalsIgnoreCase(candidate) : extension == candidate) return chosen;
    return chosen.getSiblingFile(chosen.getFileName() + added);
}

bool WriteText(juce::OutputStream& stream, const std::string& text) {
    return stream.write(text.data(), text.size());
}

}  // namespace

juce::File MidiTargetFor(const juce::File& chosen) {
    return WithExtension(chosen, {".mid", ".midi"}, true, ".midi");
}

// The match is case-sensitive here, so "song.QSP" becomes "song.QSP.qsp".
juce::File QspTargetFor(const juce::File& chosen) {
    return WithExtension(chosen, {".qsp"}, false, ".qsp");
}

juce::File MusicXmlTargetFor(const juce::File& chosen) {
    return WithExtension(chosen, {".xml", ".musicxml"}, true, ".xml");
}

bool WriteMidiExport(AudioController& controller, const juce::File& target) {
    juce::OwnedArray<juce::MidiMessageSequence> sequences;
    controller.ExportMIDIData(sequences);
    return WriteMidiFile(sequences, target);
}

bool WriteMidiFile(const juce::OwnedArray<juce::MidiMessageSequence>& tracks, const juce::File& target) {
    juce::MidiFile midi;
    // MidiFile writes the sequences' timestamps as ticks, so this unit must be the one the tracks
    // were built in; a different value would change the tempo of the result.
    midi.setTicksPerQuarterNote(kTicksPerQuarter);
    for (const auto* sequence : tracks) midi.addTrack(*sequence);
    return AtomicFile::Write(target, [&](juce::OutputStream& stream) { return midi.writeTo(stream, 1); });
}

bool WriteQspExport(AudioController& controller, const juce::File& target) {
    nwsynthesisdata::NWSynthesisDataManager data;
    controller.ExportSynthesisData(data, target.getParentDirectory());
    std::ostringstream text;
    // A nonzero result means the XML could not be made, and returning here leaves the target
    // untouched.
    if (data.SaveXml(text) != 0) return false;
    return AtomicFile::Write(target, [&](juce::OutputStream& stream) { return WriteText(stream, text.str()); });
}

bool WriteQsptExport(AudioController& controller, int track, const juce::File& target) {
    // The range check must come before the cast below, which would turn -1 into a huge unsigned
    // index.
    if (track < 0 || track >= controller.GetTrackCount()) return false;
    nwsynthesisdata::NWSynthesisDataManager data;
    // The whole project is collected even for one track; the choice of track is made when saving.
    controller.ExportSynthesisData(data, target.getParentDirectory());
    std::ostringstream text;
    if (data.SaveXmlTrack(text, static_cast<uint64_t>(track)) != 0) return false;
    return AtomicFile::Write(target, [&](juce::OutputStream& stream) { return WriteText(stream, text.str()); });
}

bool WriteTrackDataExport(AudioController& controller, int track, const juce::File& target) {
    auto* processor = controller.GetSingerProcessor(track);
    if (processor == nullptr) return false;
    juce::MemoryBlock bytes;
    processor->getStateInformation(bytes);
    return AtomicFile::Write(target, bytes.getData(), bytes.getSize());
}

bool WriteMusicXmlExport(AudioController& controller, int track, const juce::File& target) {
    auto* processor = controller.GetSingerProcessor(track);
    // A track without a processor and a processor without a singer both end as false.
    Singer* singer = processor != nullptr ? processor->GetSinger() : nullptr;
    return singer != nullptr && singer->ExportMusicXmlFile(target);
}

bool WriteMobileProjectExport(AudioController& controller, int songTrack, int audioTrack, int event,
                              const juce::File& target) {
    juce::ValueTree tree;
    if (!controller.ExportMobileProjectData(songTrack, audioTrack, event, tree)) return false;
    return MobileProject::Write(tree, target).wasOk();
}

}  // namespace cantelo
