/*
 * Converts between the controller's live tracks and a project tree. Write first settles where each
 * audio event's file is stored, copying files out of the temporary and unsaved-audio folders, and
 * only then appends the transport and the tracks. Load goes the other way: it clears the
 * controller, restores the transport and adds the tracks one by one, holding back the songs that
 * must not supply the marks. What was copied is remembered between saves, and song bytes are
 * decoded by the same function for Load and for ExtractSongTracks.
 */
#include "app/hostaudio/ProjectState.h"

#include <cstdlib>

#include "app/common/Config.h"
#include "app/document/Score.h"
#include "app/hostaudio/AudioController.h"
#include "app/hostaudio/AudioTrackProcessor.h"
#include "app/hostaudio/PluginDataDecoding.h"
#include "app/hostaudio/TrackActions.h"
#include "app/hostaudio/TrackEditRecorder.h"
#include "app/processor/SingerProcessor.h"

namespace cantelo {

namespace {

// These names are the stored format. Write and Load share them, so after a change Load no longer
// finds that part in projects written before.
const juce::Identifier kSolution{"NWSolution"};
const juce::Identifier kPlayControl{"PlayControl"};
const juce::Identifier kLoop{"Loop"};
const juce::Identifier kLoopStart{"LoopStart"};
const juce::Identifier kLoopEnd{"LoopEnd"};
const juce::Identifier kPlayPosition{"PlayPosition"};
const juce::Identifier kMetronome{"Metronome"};
const juce::Identifier kTracks{"Tracks"};
const juce::Identifier kTrack{"Track"};
const juce::Identifier kType{"Type"};
const juce::Identifier kName{"Name"};
const juce::Identifier kState{"State"};
const juce::Identifier kVolume{"Volume"};
const juce::Identifier kPan{"Pan"};
const juce::Identifier kPluginData{"PluginData"};
const juce::Identifier kAudioEvent{"AudioEvent"};
const juce::Identifier kPath{"Path"};
const juce::Identifier kOffset{"Offset"};
const juce::Identifier kSong{"Song"};

// Without a project folder there is nothing to be relative to, so the full path is stored.
juce::String RelativePath(const juce::File& file, const juce::String& projectFolder) {
    if (projectFolder.isEmpty()) return file.getFullPathName();
    return file.getRelativePathFrom(juce::File(projectFolder));
}

// Paths written on another system may use backslashes.
juce::String LoadedPath(const juce::String& stored, const juce::String& projectFolder) {
    const juce::String path = stored.replaceCharacter('\\', '/');
    // Slashes are already converted here, so "Audio\take.wav" with the project folder /home/p
    // becomes /home/p/Audio/take.wav. Without a project folder a relative path is returned as it
    // stands.
    if (projectFolder.isEmpty() || juce::File::isAbsolutePath(path)) return path;
    return juce::File(projectFolder).getChildFile(path).getFullPathName();
}

// The line break at the end lets Load join names by plain concatenation and still get one name per
// line.
juce::String Quoted(const juce::String& name) {
    return "\"" + name + "\"\n";
}

}  // namespace

ProjectState::ProjectState(AudioController& owner, TrackEditRecorder& edits) : controller(owner), recorder(edits) {}

juce::ValueTree ProjectState::DecodePluginData(const juce::MemoryBlock& data) {
    return cantelo::DecodePluginData(data.getData(), data.getSize());
}

void ProjectState::ExtractSongTracks(const juce::ValueTree& root, std::vector<std::unique_ptr<Score>>& scores,
                                     std::vector<int>& indices, juce::StringArray& names) {
    if (!root.hasType(kSolution)) return;
    const juce::ValueTree tracks = root.getChildWithName(kTracks);
    for (int j = 0; j < tracks.getNumChildren(); ++j) {
        const juce::ValueTree stored = tracks.getChild(j);
        const juce::var& data = stored[kPluginData];
        // A child that fails one of these tests is skipped before a list is touched, which keeps
        // the three lists the same length.
        if (!stored.hasType(kTrack) || !stored[kType].isInt() ||
            static_cast<int>(stored[kType]) != ITrackControl::SongTrack || !data.isBinaryData() ||
            !stored[kName].isString())
            continue;
        // This counts skipped children too, the same numbering that Load expects for markTrack.
        indices.push_back(j);
        names.add(stored[kName].toString());
        auto score = std::make_unique<Score>(nullptr, nullptr, nullptr);
        // Damaged bytes decode to an invalid tree, whose missing Song child copies to an invalid
        // tree again. The score then stays empty but still takes its place in the list.
        juce::ValueTree song = DecodePluginData(*data.getBinaryData()).getChildWithName(kSong).createCopy();
        if (song.isValid()) score->LoadFromSong(song, nullptr, false, false);
        scores.push_back(std::move(score));
    }
}

// Private to the user: in the session's runtime folder when there is one, else in the
// user's cache folder; never one name shared by everyone in the system's.
juce::File ProjectState::TemporaryFolder() {
    // A variable counts only when it holds the absolute path of an existing folder. The path is
    // tested before a File is built from it, because JUCE asserts on a File made from a relative
    // path.
    const auto absoluteFolder = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && juce::File::isAbsolutePath(value) && juce::File(value).isDirectory()
                   ? juce::File(value)
                   : juce::File();
    };
    juce::File base = absoluteFolder("XDG_RUNTIME_DIR");
    if (base == juce::File()) base = absoluteFolder("XDG_CACHE_HOME");
    if (base == juce::File())
        base = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".cache");
    return base.getChildFile("Cantelo");
}

juce::File ProjectState::UnsavedProjectAudioFolder() {
    return Config::GetInstance().GetBackupDirectory().getChildFile(AudioController::kUnsavedAudioFolderName);
}

// The transport is read under the engine lock; the tracks' states are read without
// stopping the audio.
bool ProjectState::Write(juce::ValueTree& root, const juce::String& projectFolder) {
    if (!root.isValid() || !root.hasType(kSolution)) return false;
    // Files recorded into the temporary folder move into the project first: once, and
    // a failed copy fails the save rather than writing a path to a missing file.
    std::map<juce::String, juce::File> storedFiles;
    const juce::String temporaryFolder = TemporaryFolder().getFullPathName();
    const juce::String unsavedAudioFolder = UnsavedProjectAudioFolder().getFullPathName();
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        auto* audio = controller.GetAudioTrackProcessor(i);
        AudioEventInfo event;
        for (int e = 0; audio != nullptr && audio->GetEventInfo(e, event); ++e) {
            const juce::File file(event.path);
            // Each event gets an entry, at first its own file, so the second pass over the tracks
            // finds every path; only copied files are replaced below.
            storedFiles[event.path] = file;
            const juce::File folder = file.getParentDirectory();
            // The file's grandparent folder is compared. For Cantelo/Take1/a.wav in the temporary
            // location the parent is Take1 and the grandparent Cantelo, which matches; a file
            // lying directly in Cantelo does not.
            const juce::String outsideProjects = folder.getParentDirectory().getFullPathName();
            const bool unsavedAudio = outsideProjects.equalsIgnoreCase(unsavedAudioFolder);
            // A state without a project folder is a backup's: the audio it names is in
            // use, and stays as long as backups written now do.
            if (projectFolder.isEmpty() && unsavedAudio) file.setLastModificationTime(juce::Time::getCurrentTime());
            // Nothing is copied for a state without a project folder, nor for a file from
            // elsewhere, which stays where it is and is only named in the tree.
            if (projectFolder.isEmpty() || !(outsideProjects.equalsIgnoreCase(temporaryFolder) || unsavedAudio))
                continue;
            const auto copied = projectCopies.find(event.path);
            // An earlier copy is reused only while it exists and lies below the current project
            // folder. Saving to another folder, or after the copy was deleted, makes a new one;
            // two events that share a file share its copy.
            if (copied != projectCopies.end() && copied->second.existsAsFile() &&
                copied->second.isAChildOf(juce::File(projectFolder))) {
                storedFiles[event.path] = copied->second;
                continue;
            }
            juce::File target =
                juce::File(projectFolder).getChildFile(folder.getFileName()).getChildFile(file.getFileName());
            // A file already there under that name is not overwritten; the copy takes a free
            // sibling name instead.
            if (target.exists()) target = target.getNonexistentSibling();
            // Leaving here is still before the first append, so the root is unchanged. Copies made
            // earlier in this pass stay recorded and serve the next attempt.
            if (!target.getParentDirectory().createDirectory() || !file.copyFileTo(target)) return false;
            // The event itself keeps its old path, so this record is what spares the next save
            // another copy.
            projectCopies[event.path] = target;
            storedFiles[event.path] = target;
        }
    }

    juce::ValueTree play(kPlayControl);
    const AudioController::TransportState transport = controller.GetTransportState();
    play.setProperty(kLoop, transport.looping, nullptr);
    play.setProperty(kLoopStart, transport.loop.getStart(), nullptr);
    play.setProperty(kLoopEnd, transport.loop.getEnd(), nullptr);
    play.setProperty(kPlayPosition, transport.position, nullptr);
    play.setProperty(kMetronome, controller.IsMetronomeOn(), nullptr);
    root.appendChild(play, nullptr);

    juce::ValueTree tracks(kTracks);
    for (int i = 0; i < controller.GetTrackCount(); ++i) {
        const TrackInfo& info = controller.GetTrackInfos()[static_cast<size_t>(i)];
        juce::ValueTree track(kTrack);
        // Load checks the stored type of each property and ignores a mismatch: type and state have
        // to reach the tree as ints, volume and pan as doubles.
        track.setProperty(kType, info.type, nullptr);
        track.setProperty(kName, info.name, nullptr);
        track.setProperty(kState, info.state, nullptr);
        track.setProperty(kVolume, info.volume, nullptr);
        track.setProperty(kPan, info.pan, nullptr);
        if (info.type == ITrackControl::SongTrack) {
            // The processor's state is kept as one binary property, the bytes DecodePluginData
            // later reads. Without a processor the property is left out, and Load then restores no
            // song for the track.
            if (auto* processor = controller.GetTrackNode(i)->getProcessor()) {
                juce::MemoryBlock state;
                processor->getStateInformation(state);
                track.setProperty(kPluginData, state, nullptr);
            }
        } else if (auto* audio = controller.GetAudioTrackProcessor(i)) {
            AudioEventInfo event;
            for (int e = 0; audio->GetEventInfo(e, event); ++e) {
                juce::ValueTree storedEvent(kAudioEvent);
                // The path comes from the first pass, so a copied file is written as its place in
                // the project, such as Take1/a.wav.
                storedEvent.setProperty(kPath, RelativePath(storedFiles[event.path], projectFolder), nullptr);
                storedEvent.setProperty(kOffset, event.offset, nullptr);
                track.appendChild(storedEvent, nullptr);
            }
        }
        tracks.appendChild(track, nullptr);
    }
    root.appendChild(tracks, nullptr);
    return true;
}

void ProjectState::Load(const juce::ValueTree& root, int markTrack, const juce::String& projectFolder) {
    // A tree of another kind is refused before anything is cleared, so the open project survives
    // it.
    if (!root.isValid() || !root.hasType(kSolution)) return;
    controller.ClearProject();
    const juce::ValueTree play = root.getChildWithName(kPlayControl);
    if (play.isValid()) {
        if (play[kLoop].isBool()) controller.TransportLoop(play[kLoop], true);
        if (play[kLoopStart].isDouble() && play[kLoopEnd].isDouble()) {
            const double start = play[kLoopStart];
            // An end before the start is raised to the start: 8.0 and 5.0 give the empty range
            // from 8.0 to 8.0.
            controller.SetLoopRange({start, std::max(start, static_cast<double>(play[kLoopEnd]))});
        }
        if (play[kPlayPosition].isDouble()) controller.SetPlayPosition(play[kPlayPosition]);
        // A missing or non-boolean value switches the metronome off, whereas a missing loop flag
        // leaves looping as it is.
        controller.SetMetronome(play[kMetronome].isBool() && static_cast<bool>(play[kMetronome]), true);
    }

    // The tracks named in the messages, in track order whichever loads first.
    std::map<int, juce::String> substituted;
    std::map<int, juce::String> damaged;
    // Loads one song into a track already added and notes the outcome under the track's index. A
    // track without binary data is passed over and not reported as damaged.
    const auto loadSong = [&](int index, const juce::ValueTree& stored, bool withMarks) {
        auto* processor = controller.GetSingerProcessor(index);
        const juce::var data = stored[kPluginData];
        if (processor == nullptr || !data.isBinaryData()) return;
        const juce::ValueTree state = DecodePluginData(*data.getBinaryData());
        if (!state.isValid()) {
            damaged[index] = Quoted(stored[kName].toString());
            return;
        }
        bool replaced = false;
        // A song the track refuses (too long to hold) leaves it empty, named like a damaged one.
        if (!processor->LoadTrackData(state, !withMarks, true, replaced)) {
            damaged[index] = Quoted(stored[kName].toString());
            return;
        }
        // Reached only after a successful load, so a track is reported as damaged or as
        // substituted, not as both.
        if (replaced) substituted[index] = Quoted(stored[kName].toString());
    };
    const auto lines = [](const std::map<int, juce::String>& names) {
        juce::String text;
        for (const auto& [index, name] : names) text += name;
        return text;
    };

    const juce::ValueTree tracks = root.getChildWithName(kTracks);
    // Child and track numbers are kept apart because a skipped child shifts them: starting from no
    // tracks, if child 1 is skipped, child 2 becomes track 1.
    std::vector<std::pair<int, int>> waitingSongs;  // child, track
    for (int j = 0; j < tracks.getNumChildren(); ++j) {
        const juce::ValueTree stored = tracks.getChild(j);
        if (!stored.hasType(kTrack) || !stored[kType].isInt()) continue;
        const int type = stored[kType];
        const int before = controller.GetTrackCount();
        controller.AddTrack(type, false, -1, {});
        // An unchanged count means that no track was added, and the child is dropped. Otherwise
        // the old count is the new track's index.
        if (controller.GetTrackCount() == before) continue;
        const int v = before;
        if (stored[kName].isString()) controller.SetTrackName(v, stored[kName]);
        if (stored[kState].isInt()) controller.SetTrackState(v, stored[kState]);
        if (stored[kVolume].isDouble()) controller.SetVolume(v, stored[kVolume]);
        if (stored[kPan].isDouble()) controller.SetPan(v, stored[kPan]);
        if (type == ITrackControl::AudioTrack) {
            for (const auto& event : stored)
                if (event.hasType(kAudioEvent) && event[kPath].isString() && event[kOffset].isDouble())
                    controller.AddEvent(v, LoadedPath(event[kPath], projectFolder), event[kOffset]);
        } else if (markTrack == -1 || j == markTrack) {
            loadSong(v, stored, true);
        } else {
            waitingSongs.emplace_back(j, v);
        }
        recorder.Perform(new PostActionOfAddTrack(controller, v), "Failed post action of add track.");
    }
    // The mark track may stand behind other songs. With markTrack 2 and three song tracks,
    // children 0 and 1 wait, child 2 loads with its marks in the loop above, and 0 and 1 follow
    // here without theirs.
    if (markTrack >= 0)
        for (const auto& [child, track] : waitingSongs) loadSong(track, tracks.getChild(child), false);

    // Messages go out once the loading is done, at most one of each kind with all its names; an
    // unset callback means no message.
    if (!substituted.empty() && controller.onVoicesSubstituted) controller.onVoicesSubstituted(lines(substituted));
    if (!damaged.empty() && controller.onTracksDamaged) controller.onTracksDamaged(lines(damaged));
}

}  // namespace cantelo
