#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/songtrack/ISingerEngine.h"
#include "app/songtrack/SharedEngineObjects.h"

namespace cantelo {

// Sings the key preview's notes on a thread of its own, so that the audio thread never
// waits for the analyser or the engine: it starts a note, then copies the samples that
// are ready. One note at a time: a new note (or a new rate) abandons the one before.
//
// The note's samples are written ahead of a published count; the reader takes only
// samples below the count of the note it started. Since the reader starts each note
// after its last read of the note before, and the thread writes a note's samples only
// after seeing that start, a slot is never written while it is read.
class KeyPreviewRenderer : private juce::Thread {
public:
    // A null engine sings with the engine's own singer.
    KeyPreviewRenderer(SharedVoice::Ptr voice, SharedAnalyzer::Ptr analyzer, int languageId,
                       std::unique_ptr<ISingerEngine> engine = nullptr);
    ~KeyPreviewRenderer() override;

    // The reader's side, never waiting. Calls from the reader are taken one at a time (the
    // synthesiser's lock keeps a rate change apart from rendering).
    void SetSampleRate(double rate);
    // The note's ticket, to read it by.
    uint32_t StartNote(int midiNoteNumber, float velocity);
    // The note's samples, of which `ready` are written and no more will come once
    // `finished`; null (none ready) while the thread has not reached the note or when a
    // later note replaced it.
    const float* GetSamples(uint32_t ticket, int& ready, bool& finished) const;

    // Ends the thread; notes started later stay silent.
    void StopRendering();

    // The length of the last note prepared, in samples (-1 before any), and its lyric.
    int GetLengthSamples() const { return lengthSamples.load(); }
    juce::String GetLastLyric() const;

private:
    static constexpr uint32_t kTicketMask = 0xffffff;
    static constexpr int kNoNote = 0xff;

    void run() override;
    void Render(uint32_t ticket, int midiNoteNumber, float velocity);
    bool PrepareNote(int midiNoteNumber, float velocity, double rate, int& length);
    bool Superseded(uint32_t ticket) const;
    void Publish(uint32_t ticket, int ready, bool finished);
    uint32_t Request(int midiNoteNumber, float velocity);

    SharedVoice::Ptr voice;
    SharedAnalyzer::Ptr analyzer;
    std::unique_ptr<ISingerEngine> singer;
    int languageId;

    // Ticket (24 bits), MIDI note (8 bits; kNoNote for none) and velocity (float bits).
    std::atomic<uint64_t> request{0};
    // Ticket (32 bits), finished (1 bit) and ready count (31 bits).
    std::atomic<uint64_t> progress{0};
    std::atomic<double> sampleRate{0.0};
    std::atomic<int> lengthSamples{-1};

    // The thread's own.
    double engineRate = 0.0;
    std::vector<float> samples;
    std::vector<double> block;

    juce::CriticalSection lyricLock;
    juce::String lastLyric;
};

}  // namespace cantelo
