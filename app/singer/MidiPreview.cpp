/*
 * Parses a MIDI file for the import dialog and pulls out its tempo and time signature events. A
 * file that cannot be opened or is too large comes back as a default preview, with status
 * unreadable.
 */
#include "app/singer/MidiPreview.h"

#include <memory>

namespace cantelo {

namespace {

constexpr short kHighestSupportedFileType = 1;

}  // namespace

MidiPreview ReadMidiPreview(juce::InputStream& source) {
    MidiPreview preview;
    if (source.isExhausted()) return preview;
    int fileType = 0;
    if (!preview.file.readFrom(source, true, &fileType)) return preview;
    // The bytes have parsed by now, so what still fails, a type 2 file or one without tracks,
    // counts as unsupported.
    preview.status = MidiPreview::kUnsupported;
    if (fileType > kHighestSupportedFileType) return preview;
    preview.file.findAllTempoEvents(preview.tempoEvents);
    preview.file.findAllTimeSigEvents(preview.timeSignatureEvents);
    if (preview.file.getNumTracks() > 0) preview.status = MidiPreview::kUsable;
    return preview;
}

MidiPreview ReadMidiPreview(const juce::File& file) {
    const std::unique_ptr<juce::FileInputStream> stream = file.createInputStream();
    if (stream == nullptr || !stream->openedOk() || stream->getTotalLength() > kMaxMidiFileBytes) return {};
    return ReadMidiPreview(*stream);
}

}  // namespace cantelo
