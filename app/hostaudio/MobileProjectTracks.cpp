/*
 * Converts between the host's tracks and a mobile project tree holding one singer state and,
 * optionally, one audio event as FLAC text. Export builds the tree in a local root and hands it
 * out only when complete. Import checks the singer data first, then adds a song track, and an
 * audio track if there is audio, as actions of a single undo transaction. Its failures after that
 * point go through one helper that rolls the transaction back, while a scoped object removes the
 * audio file written so far. The song is loaded before the audio offset is converted, because the
 * conversion uses the controller's tempo track.
 */
#include "app/hostaudio/MobileProjectTracks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

#include "app/common/MobileProjectFile.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioFileProcessor.h"
#include "app/hostaudio/FlacFileWriter.h"
#include "app/hostaudio/MobileAudioFlac.h"
#include "app/hostaudio/TrackActions.h"
#include "app/hostaudio/TrackEditRecorder.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

namespace {

constexpr int kMobileAudioBits = 16;

// All samples of the file as a FLAC stream; empty when the file has no reader or the
// encoding fails.
juce::MemoryBlock EncodeFlac(const juce::File& file) {
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr) return {};
    // Declared before the writer so that it is destroyed after it: the writer's stream still
    // writes into the block while the writer is being closed.
    juce::MemoryBlock block;
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer(flac.createWriterFor(
        new juce::MemoryOutputStream(block, false), reader->sampleRate, reader->numChannels, kMobileAudioBits, {}, 0));
    if (writer == nullptr) return {};
    if (!writer->writeFromAudioReader(*reader, 0, reader->lengthInSamples)) return {};
    writer.reset();  // the encoder's last frames, then the stream's header once more
    return block;
}

}  // namespace

MobileProjectTracks::MobileProjectTracks(AudioController& owner, TrackEditRecorder& edits)
    : controller(owner), recorder(edits) {}

// Either part may be absent: without a singer processor at songTrack the tree has no singer child,
// which Import would reject, and an audioTrack that does not exist leaves the audio out. On
// failure `out` is untouched.
bool MobileProjectTracks::Export(int songTrack, int audioTrack, int event, juce::ValueTree& out) {
    juce::ValueTree root(MobileProject::kRoot);
    if (auto* processor = controller.GetSingerProcessor(songTrack)) {
        juce::MemoryBlock state;
        processor->getStateInformation(state);
        juce::ValueTree singer(MobileProject::kSinger);
        singer.setProperty(MobileProject::kSingerData, juce::var(state), nullptr);
        root.appendChild(singer, nullptr);
    }
    TrackInfo info;
    if (controller.GetTrackInfo(audioTrack, info)) {
        // The chosen audio goes out whole or the export fails: a project without it
        // would be reported as written.
        AudioEventInfo eventInfo;
        if (!controller.GetEventInfo(audioTrack, event, eventInfo)) {
            recorder.AddBreadcrumb("ExportMobileProjectData: no audio event " + juce::String(event));
            return false;
        }
        // juce::File expects an absolute path, so a relative one becomes an empty File, which does
        // not exist and ends in the encoding failure below.
        const juce::File file(juce::File::isAbsolutePath(eventInfo.path) ? juce::File(eventInfo.path) : juce::File());
        const juce::MemoryBlock flac = file.existsAsFile() ? EncodeFlac(file) : juce::MemoryBlock();
        if (flac.getSize() == 0) {
            recorder.AddBreadcrumb("ExportMobileProjectData: cannot encode " + eventInfo.path);
            return false;
        }
        juce::ValueTree audio(MobileProject::kAudio);
        // The offset is stored as a clock position under the host's tempo, not in seconds; Import
        // turns it back with the tempo track of the host it loads into.
        audio.setProperty(MobileProject::kOffset, controller.GetTempoTrack().SecondsToClock(eventInfo.offset), nullptr);
        // Passing through float rounds the volume to single precision, as Import does on reading:
        // -6.1 dB is stored as about -6.0999999.
        audio.setProperty(MobileProject::kVolume, static_cast<double>(static_cast<float>(info.volume)), nullptr);
        // Audio is kept as text, while the singer state above is a binary var; Import tests for
        // exactly these two kinds.
        audio.setProperty(MobileProject::kAudioData, flac.toBase64Encoding(), nullptr);
        root.appendChild(audio, nullptr);
    }
    out = root;
    return true;
}

juce::Result MobileProjectTracks::Import(const juce::ValueTree& tree, const juce::String& trackName,
                                         const juce::File& baseFolder, bool skipMarks) {
    // The pointer outlives the temporary child tree because `tree` still holds the node it points
    // into. A wrong root type, a missing child and a missing property all end up as null.
    const juce::var* singerData =
        tree.hasType(MobileProject::kRoot)
            ? tree.getChildWithName(MobileProject::kSinger).getPropertyPointer(MobileProject::kSingerData)
            : nullptr;
    if (singerData == nullptr || !singerData->isBinaryData())
        return juce::Result::fail("The file is not a mobile project.");

    juce::UndoManager& undoManager = recorder.GetUndoManager();
    // A tree rejected above leaves the undo history alone; from here on, all actions join this one
    // step.
    undoManager.beginNewTransaction("Load nwmsln");
    bool performed = false;
    // Takes back what the step has done so far and leaves the reason as a breadcrumb.
    const auto fail = [&](const juce::String& why) {
        recorder.AddProblem(why);
        // Skipped when the very first action failed, since this transaction then holds nothing to
        // take back.
        if (performed) undoManager.undoCurrentTransactionOnly();
        controller.sendChangeMessage();
        return juce::Result::fail(why);
    };

    TrackInfo songInfo;
    songInfo.name = trackName;
    songInfo.type = ITrackControl::SongTrack;
    // The current count is the index just past the last track, so the song is appended.
    const int songIndex = controller.GetTrackCount();
    // The undo manager owns the action from here on and deletes it even when it fails.
    if (!undoManager.perform(new AddTrackAction(controller, songIndex, songInfo)))
        return fail("Failed to add song track.");
    performed = true;
    bool substituted = false;
    if (auto* processor = controller.GetSingerProcessor(songIndex)) {
        const juce::MemoryBlock* bytes = singerData->getBinaryData();
        const juce::ValueTree state = SingerProcessor::StateFromBytes(bytes->getData(), bytes->getSize());
        if (!state.isValid() || !processor->LoadTrackData(state, skipMarks, false, substituted))
            return fail("Failed to load the song track's data.");
    }
    // Runs only after the singer data is in, so the closing action meets a loaded track.
    if (!undoManager.perform(new PostActionOfAddTrack(controller, songIndex)))
        return fail("Failed post action of add song track.");

    const juce::ValueTree audio = tree.getChildWithName(MobileProject::kAudio);
    const juce::var* audioText = audio.getPropertyPointer(MobileProject::kAudioData);
    // A project without audio text is still a complete import: the song track alone is kept.
    if (audioText != nullptr && audioText->isString()) {
        TrackInfo audioInfo;
        audioInfo.name = trackName;
        audioInfo.type = ITrackControl::AudioTrack;
        audioInfo.volume = static_cast<double>(static_cast<float>(static_cast<double>(audio[MobileProject::kVolume])));
        // Counted again, so that the audio track comes after the song track just added: with three
        // tracks before the import, the song gets index 3 and the audio 4.
        const int audioIndex = controller.GetTrackCount();
        if (!undoManager.perform(new AddTrackAction(controller, audioIndex, audioInfo)))
            return fail("Failed to add audio track.");
        // Must stay after the song's load, so that the clock position is converted with the tempo
        // track in force once the song is in.
        const double offset =
            controller.GetTempoTrack().ClockToSeconds(static_cast<int>(audio[MobileProject::kOffset]));
        // Characters not allowed in file names are dropped: a track named "A/B" gets the folder
        // "AB_Audio".
        const juce::File folder = baseFolder.getChildFile(juce::File::createLegalFileName(trackName + "_Audio"));
        // Any return before Keep() deletes the file through this object's destructor. That happens
        // after fail() has undone the transaction, so the event is taken back before its file
        // disappears.
        MobileProject::ImportedAudioFile written(folder);
        const juce::File& target = written.GetTarget();
        juce::MemoryBlock flac;
        // Decoding comes before the disk is touched, so damaged text creates neither folder nor
        // file.
        if (!MobileProject::DecodeAudioText(audioText->toString(), flac))
            return fail("The audio of the mobile project is damaged.");
        if (written.PrepareFolder().failed()) return fail("Could not create " + folder.getFullPathName() + ".");
        if (!MobileProject::WriteFlacFile(target, flac))
            return fail("Could not write " + target.getFullPathName() + ".");
        if (!undoManager.perform(new AddAudioEventAction(controller, audioIndex, target.getFullPathName(), offset)))
            return fail("Failed to add event.");
        if (!undoManager.perform(new PostActionOfAddTrack(controller, audioIndex)))
            return fail("Failed post action of add audio track.");
        // Placed after the last step that can fail; called earlier, a later failure would leave a
        // file that no track uses.
        written.Keep();
    }
    // Reported only once the whole import has succeeded, so a rolled-back track is never named to
    // the user.
    if (substituted && controller.onVoicesSubstituted) controller.onVoicesSubstituted("\"" + trackName + "\"");
    controller.sendChangeMessage();
    return juce::Result::ok();
}

}  // namespace cantelo
