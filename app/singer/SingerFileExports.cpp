// The track's own file exports, for the plug-ins' file menu.
#include <juce_audio_basics/juce_audio_basics.h>

#include <sstream>
#include <string>
#include <utility>

#include "app/common/AtomicFile.h"
#include "app/common/TextFromBytes.h"
#include "app/common/TickTime.h"
#include "app/singer/LabFile.h"
#include "app/singer/Singer.h"
#include "synthesisdata/NWSingerData.h"
#include "synthesisdata/NWSynthesisDataManager.h"

namespace cantelo {

namespace {

constexpr int kMidiTicksPerQuarter = TickTime::kTicksPerQuarterNote;
constexpr int kMidiFileType = 1;

}  // namespace

// The document is built in memory first, so a failure in any step before the write leaves an
// existing file as it was.
bool Singer::SaveQSP(const juce::File& file, bool asTemplate) {
    if (file.getFullPathName().isEmpty()) return false;
    nwsynthesisdata::NWSingerData data;
    if (!WriteSingerData(data)) return false;
    nwsynthesisdata::NWSynthesisDataManager manager;
    // The track goes in at index 0, the index that SaveXmlTrack is given for a template.
    if (manager.SetSingerData(0, data) != 0) return false;
    std::ostringstream text;
    const uint64_t written = asTemplate ? manager.SaveXmlTrack(text, 0) : manager.SaveXml(text);
    if (written != 0) return false;
    const std::string bytes = text.str();
    return AtomicFile::Write(file, bytes.data(), bytes.size());
}

bool Singer::ExportMidiFile(const juce::File& file) {
    if (file.getFullPathName().isEmpty()) return false;
    juce::MidiMessageSequence sequence;
    if (!WriteMidiSequence(sequence)) return false;
    juce::MidiFile midi;
    // The header's resolution must match the clock of the sequence's time stamps, or the file
    // would play at the wrong speed.
    midi.setTicksPerQuarterNote(kMidiTicksPerQuarter);
    midi.addTrack(sequence);
    juce::MemoryOutputStream bytes;
    if (!midi.writeTo(bytes, kMidiFileType)) return false;
    return AtomicFile::Write(file, bytes.getData(), bytes.getDataSize());
}

bool Singer::ExportMusicXmlFile(const juce::File& file) {
    if (file.getFullPathName().isEmpty() || file.isDirectory()) return false;
    AtomicFile::PendingFile pending(file);
    // SaveScore writes to a path, so it gets the pending file's path. The chain stops at the first
    // failure, and Commit is reached only after a complete save.
    return pending.IsValid() && SaveScore(pending.GetFile().getFullPathName()) && pending.Commit();
}

// Pairs the engine's phoneme timing with its labels, whose bytes are turned into text first. The
// label file's path is derived from the audio path.
bool Singer::ExportLabFileBeside(const juce::String& audioPath) {
    std::vector<double> timings;
    GetDurationParameters(timings, false);
    std::vector<std::string> labels;
    GetDurationLabels(labels);
    std::vector<juce::String> texts;
    texts.reserve(labels.size());
    for (const auto& label : labels) texts.push_back(TextFromBytes(label));
    return WriteLabFile(timings, texts, LabFileBeside(audioPath));
}

bool Singer::WriteLabFileOfWavExport() {
    // The path is taken and cleared before the outcome is looked at, so a failed export cannot
    // pass its wish on to the next one.
    const juce::String audioPath = std::exchange(labFileOfWavExport, {});
    return audioPath.isEmpty() || !LastWavExportSucceeded() || ExportLabFileBeside(audioPath);
}

}  // namespace cantelo
