#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>

namespace cantelo {

// The play status a song track's processor keeps for its editor: the host's last
// play-head position, the play state and the sample rate.
//
// The audio thread writes it once per block and the message thread reads it, so it
// is published under a sequence counter: a writer makes the counter odd, stores the
// record word by word and makes it even again; a reader copies the words and keeps
// the copy only when the counter was the same even number before and after. Readers
// therefore never hold anything a writer could wait for, and never see a half-written
// record. Writers of both threads take turns on the counter for a few word copies.
class PluginStatus {
public:
    enum PlayState : std::int64_t {
        kStopped = 0,
        kPlaying = 1,            // following the host transport
        kRecording = 2,          // recording MIDI: editing is locked
        kPlayingFromEditor = 3,  // the processor moves the position itself while the host is stopped
    };
    static constexpr double kDefaultSampleRate = 48000.0;
    static constexpr double kDefaultBpm = 120.0;

    struct Record {
        juce::AudioPlayHead::PositionInfo position;
        std::int64_t playState = kStopped;
        double sampleRate = kDefaultSampleRate;
    };

    // Only the instrument plug-in records MIDI.
    explicit PluginStatus(bool canRecord = false);

    bool CanRecord() const { return canRecord; }
    Record Get() const;
    juce::AudioPlayHead::PositionInfo GetPosition() const { return Get().position; }
    std::int64_t GetPlayState() const { return Get().playState; }
    double GetSampleRate() const { return Get().sampleRate; }

    // Audio thread: the host's record, once per block. Unless recording, the play state
    // follows the record's playing flag; playStateChanged tells whether it moved.
    void SetPositionInfo(const juce::AudioPlayHead::PositionInfo& info, bool& playStateChanged);
    // Audio thread: moves the time in samples on, and the time in seconds with it,
    // when there is a time in samples.
    void AdvancePosition(std::int64_t samples);

    // Message thread. Recomputes the time in samples from a time in seconds.
    void SetSampleRate(double rate);
    // The editor's own playback: ignored while the host plays or a recording runs.
    void SetPosition(double seconds);
    void StartEditorPlayback();
    void Stop();
    void StartRecording();
    // After a recording: the state takes the host's playing flag again.
    void SyncPlayStateWithHost();

private:
    static_assert(std::is_trivially_copyable_v<Record>);
    static constexpr size_t kNumWords = (sizeof(Record) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);

    template <typename Change>
    void Write(Change&& change);
    Record LoadWords() const;
    void StoreWords(const Record& record);

    const bool canRecord;
    mutable std::atomic<std::uint64_t> sequence{0};
    std::array<std::atomic<std::uint64_t>, kNumWords> words{};
};

}  // namespace cantelo
