#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

#include "app/editorstate/PluginStatus.h"
#include "app/trackplayer/KeyboardRelease.h"
#include "app/trackplayer/PianoKeysAudioSource.h"
#include "app/trackplayer/ProcessorCommandIDs.h"
#include "app/trackplayer/SongTrackPlayer.h"

namespace cantelo {

class Singer;

// What every song-track processor does alike around its track: the brackets that keep
// its audio thread out of the track while an edit runs and bring the engine up to date
// at the edit's end, the block path from the key preview to the song's render, and the
// key preview with the track's voice.
//
// Threads: the brackets and the preview's voice change where the track is edited (the
// message thread, or a host's thread under the owner's lock); the blocks run on the
// audio thread.
class TrackHost {
public:
    // How the owner keeps its audio thread off the track: begin runs at an edit's start,
    // end at its close once the engine has the edit; refreshesLength tells whether the
    // close asks the track for the song's length and timing at once (an offline render
    // leaves that to its blocks).
    struct EditBrackets {
        std::function<void()> begin;
        std::function<void()> end;
        std::function<bool()> refreshesLength;
    };

    TrackHost();
    ~TrackHost();
    TrackHost(const TrackHost&) = delete;
    TrackHost& operator=(const TrackHost&) = delete;

    // Makes the brackets the track's edit callbacks; a change of voice silences the preview.
    void Attach(Singer& singer, EditBrackets brackets);
    // Takes the callbacks back from a track its owner hands on.
    static void Detach(Singer& singer);
    // The owner is going: an attached track's callbacks do nothing from now on.
    void Disconnect();

    // Whether the track can sing at a host's sample rate.
    static bool IsPlayableRate(double sampleRate) { return sampleRate >= 240.0 && sampleRate <= 192000.0; }
    // The track renders at the rate from the song's start, set between its edit callbacks.
    static void SetTrackRate(Singer& singer, double sampleRate);
    // The audio the blocks use, for blocks of up to maximumBlockSize at the rate.
    void PrepareBlocks(double sampleRate, int maximumBlockSize);
    void ReleaseBlocks();

    // While neither the host nor the editor plays, the block is the key preview's (true)
    // and a shown "preparing playback" notice goes; otherwise the held keys are released
    // for the song to play.
    bool PlayPreviewWhileStopped(const PluginStatus::Record& record, juce::AudioBuffer<float>& buffer,
                                 ProcessorCommandIDBroadcaster& commands);
    // The song at the record's position into the cleared buffer; while the editor plays
    // on its own, the status moves on by the block (command 1).
    SongTrackPlayer::Block PlaySong(Singer& singer, PluginStatus& status, const PluginStatus::Record& record,
                                    juce::AudioBuffer<float>& buffer, int outputChannels, double sampleRate,
                                    bool realtime, ProcessorCommandIDBroadcaster& commands);

    // A plug-in's track at a prepare: a freeze still rendering, or frozen at another rate
    // than the host's, is dropped and the editor told (command 9).
    static void DropFreezeAtPrepare(Singer& singer, double sampleRate, ProcessorCommandIDBroadcaster& commands);
    // The same after an edit: a freeze still rendering, or one the edit outdated.
    static void DropFreezeAfterEdit(Singer& singer, ProcessorCommandIDBroadcaster& commands);

    // The preview sings with the track's voice when it has one ready.
    void UseTrackVoice(Singer& singer);
    // Back to the sine tone with no key held.
    void ResetPreview();
    void UseSineVoiceOnly() { preview.UseSineVoiceOnly(); }

    juce::MidiKeyboardState& GetKeyboardState() { return keyboardState; }
    SongTrackPlayer& GetPlayer() { return player; }
    PianoKeysAudioSource& GetPreview() { return preview; }

private:
    EditBrackets brackets;
    SongTrackPlayer player;
    juce::MidiKeyboardState keyboardState;
    KeyboardRelease keyboardRelease{keyboardState};
    PianoKeysAudioSource preview{keyboardState};

    JUCE_DECLARE_WEAK_REFERENCEABLE(TrackHost)
};

}  // namespace cantelo
