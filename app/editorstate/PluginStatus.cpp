/*
 * Shares the play position, sample rate and play state between threads without a mutex. The record
 * is kept as an array of atomic words guarded by a sequence count: even means at rest, odd means a
 * write is under way. Get retries until it has copied the words under one unchanged even count.
 * Each setter hands Write a function that edits a copy of the record and returns whether to store
 * it.
 */
#include "app/editorstate/PluginStatus.h"

#include <cmath>
#include <cstring>
#include <thread>

namespace cantelo {

PluginStatus::PluginStatus(bool canRecordMidi) : canRecord(canRecordMidi) {
    Record record;
    record.position.setBpm(kDefaultBpm);
    record.position.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    record.position.setTimeInSamples(0);
    record.position.setTimeInSeconds(0.0);
    record.position.setPpqPosition(0.0);
    record.position.setIsPlaying(false);
    // Stored without touching the count, since no other thread can have the object during
    // construction.
    StoreWords(record);
}

PluginStatus::Record PluginStatus::LoadWords() const {
    std::array<std::uint64_t, kNumWords> raw{};
    // Each load is atomic but the set is not: the words may come from two different writes, which
    // is why Get checks the count afterwards.
    for (size_t i = 0; i < kNumWords; ++i) raw[i] = words[i].load(std::memory_order_acquire);
    Record record;
    std::memcpy(static_cast<void*>(&record), raw.data(), sizeof(Record));
    return record;
}

void PluginStatus::StoreWords(const Record& record) {
    std::array<std::uint64_t, kNumWords> raw{};
    std::memcpy(raw.data(), static_cast<const void*>(&record), sizeof(Record));
    for (size_t i = 0; i < kNumWords; ++i) words[i].store(raw[i], std::memory_order_release);
}

PluginStatus::Record PluginStatus::Get() const {
    for (;;) {
        const std::uint64_t before = sequence.load(std::memory_order_acquire);
        if ((before & 1u) == 0) {
            const Record record = LoadWords();
            // A word written after `before` carries the odd count with it (acquire).
            if (sequence.load(std::memory_order_acquire) == before) return record;
        }
        std::this_thread::yield();
    }
}

template <typename Change>
void PluginStatus::Write(Change&& change) {
    // Moving the count from even to odd claims the record, so writers take turns: 4 becomes 5
    // during the write and 6 after it. The weak exchange may fail without cause, which the loop
    // absorbs.
    std::uint64_t even = sequence.load(std::memory_order_relaxed);
    for (;;) {
        if ((even & 1u) == 0 &&
            sequence.compare_exchange_weak(even, even + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            break;
        std::this_thread::yield();
        even = sequence.load(std::memory_order_relaxed);
    }
    Record record = LoadWords();
    // The count is odd while change runs, so change must not call Get or another setter on this
    // object: it would spin forever.
    if (change(record)) StoreWords(record);
    sequence.store(even + 2, std::memory_order_release);
}

void PluginStatus::SetPositionInfo(const juce::AudioPlayHead::PositionInfo& info, bool& playStateChanged) {
    playStateChanged = false;
    Write([&](Record& record) {
        record.position = info;
        // A host report never ends a recording, but it does replace playback started from the
        // editor with the host's own state.
        if (record.playState != kRecording) {
            const std::int64_t state = info.getIsPlaying() ? kPlaying : kStopped;
            playStateChanged = state != record.playState;
            record.playState = state;
        }
        return true;
    });
}

void PluginStatus::AdvancePosition(std::int64_t samples) {
    Write([&](Record& record) {
        const auto time = record.position.getTimeInSamples();
        // Without a sample time there is nothing to advance, so the record is left as it is.
        if (!time.hasValue()) return false;
        const std::int64_t moved = *time + samples;
        record.position.setTimeInSamples(moved);
        if (record.sampleRate > 0.0) record.position.setTimeInSeconds(static_cast<double>(moved) / record.sampleRate);
        return true;
    });
}

void PluginStatus::SetSampleRate(double rate) {
    Write([&](Record& record) {
        record.sampleRate = rate;
        // The time in seconds is kept and the sample count follows the new rate: 1.5 s at 48000
        // gives 72000.
        if (const auto seconds = record.position.getTimeInSeconds())
            record.position.setTimeInSamples(static_cast<std::int64_t>(*seconds * rate));
        return true;
    });
}

void PluginStatus::SetPosition(double seconds) {
    Write([&](Record& record) {
        // The position can be moved only while stopped or playing from the editor; otherwise the
        // call does nothing.
        if (record.playState == kPlaying || record.playState == kRecording) return false;
        record.position.setTimeInSeconds(seconds);
        record.position.setTimeInSamples(static_cast<std::int64_t>(std::llround(seconds * record.sampleRate)));
        return true;
    });
}

void PluginStatus::StartEditorPlayback() {
    Write([](Record& record) {
        if (record.playState == kPlaying || record.playState == kRecording) return false;
        record.playState = kPlayingFromEditor;
        return true;
    });
}

void PluginStatus::Stop() {
    Write([](Record& record) {
        // Ends editor playback only; host playback and recording are left alone.
        if (record.playState == kPlaying || record.playState == kRecording) return false;
        record.playState = kStopped;
        return true;
    });
}

void PluginStatus::StartRecording() {
    if (!canRecord) return;
    Write([](Record& record) {
        if (record.playState == kRecording) return false;
        record.playState = kRecording;
        return true;
    });
}

void PluginStatus::SyncPlayStateWithHost() {
    Write([](Record& record) {
        // Unlike Stop and SetPositionInfo, this also leaves the recording state, taking the
        // playing flag of the last stored position.
        const std::int64_t host = record.position.getIsPlaying() ? kPlaying : kStopped;
        if (record.playState == host) return false;
        record.playState = host;
        return true;
    });
}

}  // namespace cantelo
