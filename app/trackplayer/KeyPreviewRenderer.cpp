/*
 * Turns a key press into sung samples. The caller packs note and velocity into one atomic request;
 * the thread wakes, analyses a one-note score, synthesises it block by block into a shared buffer
 * and publishes how far it has got. A ticket ties request, progress and reader together, so a
 * newer request makes the older note's rendering stop at its next check. A rate change travels the
 * same way, as a request for no note.
 */
#include "app/trackplayer/KeyPreviewRenderer.h"

#include <algorithm>
#include <cstring>

#include "app/common/Config.h"
#include "app/common/LanguageConstants.h"
#include "app/common/SolfegeSyllables.h"
#include "app/common/KeyPreviewVelocity.h"
#include "app/songtrack/NWSingerEngine.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWScore.h"

namespace cantelo {

namespace {

constexpr int kSemitonesPerOctave = 12;
constexpr double kPreviewTempo = 150.0;
constexpr uint64_t kPreviewBeats = 2;
constexpr uint64_t kPreviewBeatType = 4;
constexpr uint64_t kPreviewNoteTicks = 1920;  // two quarter notes
constexpr double kPreviewTune = 0.25;
constexpr uint64_t kDurationParameters = 1;
constexpr double kOpenBound = -1e10;
// The end of the sung note among the timing values: the closing rest's five follow it.
constexpr size_t kValuesAfterNoteEnd = 6;
constexpr double kSampleScale = 32768.0;
constexpr int kSemitonesPerSharp = 5;
constexpr int kMinorTonicOffset = 3;
// Each engine call renders this much, so that a newer note is taken up soon.
constexpr double kBlockSeconds = 0.025;
// Waits for the engine call in progress to return: a thread stopped by force could leave
// the engine's locks held.
constexpr int kStopWaitsForever = -1;
// A note longer than this (a voice's timing gone astray) is cut there.
constexpr double kLongestNoteSeconds = 10.0;

constexpr int kReadyBits = 31;
constexpr uint64_t kReadyMask = (uint64_t{1} << kReadyBits) - 1;
constexpr uint64_t kFinishedBit = uint64_t{1} << kReadyBits;

uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

KeyPreviewRenderer::KeyPreviewRenderer(SharedVoice::Ptr voiceToUse, SharedAnalyzer::Ptr analyzerToUse, int language,
                                       std::unique_ptr<ISingerEngine> engine)
    : juce::Thread("Key preview"),
      voice(std::move(voiceToUse)),
      analyzer(std::move(analyzerToUse)),
      singer(engine != nullptr ? std::move(engine) : std::make_unique<NWSingerEngine>()),
      languageId(language) {
    // The engine is set up before the thread starts, since run() uses it without a lock.
    if (voice != nullptr) singer->Initialize(voice->voice);
    startThread();
}

KeyPreviewRenderer::~KeyPreviewRenderer() {
    // The thread must have ended before the engine it uses is finalised, and the engine goes
    // before this object's hold on the voice it was initialised with.
    StopRendering();
    singer->Finalize();
    singer.reset();
    analyzer = nullptr;
    voice = nullptr;
}

void KeyPreviewRenderer::StopRendering() {
    signalThreadShouldExit();
    notify();
    stopThread(kStopWaitsForever);
}

void KeyPreviewRenderer::SetSampleRate(double rate) {
    // Stored before the request that abandons the current note; the engine itself takes up the
    // rate in the next Render.
    sampleRate.store(rate);
    Request(kNoNote, 0.0f);
}

uint32_t KeyPreviewRenderer::StartNote(int midiNoteNumber, float velocity) {
    // The clamp keeps the note inside its eight-bit field and distinct from kNoNote (255).
    return Request(std::clamp(midiNoteNumber, 0, 127), velocity);
}

uint32_t KeyPreviewRenderer::Request(int midiNoteNumber, float velocity) {
    // A separate load and store, so calls must not overlap: two at once could receive the same
    // ticket.
    const uint64_t previous = request.load();
    // Tickets run from 1 to 0xffffff; the one after 0xffffff is masked to 0 and becomes 1.
    uint32_t ticket = (static_cast<uint32_t>(previous >> 40) + 1) & kTicketMask;
    if (ticket == 0) ticket = 1;  // 0 is the ticket of no note
    // One store carries all three fields, so the thread cannot pair a new ticket with an old note.
    // Ticket 1, note 60 and velocity 1.0 give 0x13C3F800000.
    request.store(static_cast<uint64_t>(ticket) << 40 | static_cast<uint64_t>(midiNoteNumber) << 32 |
                  FloatBits(velocity));
    notify();
    return ticket;
}

const float* KeyPreviewRenderer::GetSamples(uint32_t ticket, int& ready, bool& finished) const {
    // Pairs with the release in Publish: once the ticket matches, the samples below `ready` and
    // any resizing of the buffer are visible here. Before a match the buffer may still be moving,
    // so its pointer is not read.
    const uint64_t state = progress.load(std::memory_order_acquire);
    ready = 0;
    finished = false;
    if (static_cast<uint32_t>(state >> 32) != ticket || ticket == 0) return nullptr;
    ready = static_cast<int>(state & kReadyMask);
    finished = (state & kFinishedBit) != 0;
    return samples.data();
}

juce::String KeyPreviewRenderer::GetLastLyric() const {
    const juce::ScopedLock lock(lyricLock);
    return lastLyric;
}

void KeyPreviewRenderer::run() {
    // Equal to the ticket in the initial request, so the thread sleeps until the first real one.
    uint32_t handled = 0;
    while (!threadShouldExit()) {
        const uint64_t wanted = request.load();
        const auto ticket = static_cast<uint32_t>(wanted >> 40);
        if (ticket == handled) {
            // A notify arriving between the load and this wait is not lost: the thread's event
            // stays signalled until a wait consumes it.
            wait(-1);
            continue;
        }
        // Requests overwritten before this thread loaded them are skipped; only the latest is
        // taken.
        handled = ticket;
        const auto note = static_cast<int>((wanted >> 32) & 0xff);
        if (note != kNoNote) Render(ticket, note, BitsFloat(static_cast<uint32_t>(wanted)));
    }
}

bool KeyPreviewRenderer::Superseded(uint32_t ticket) const {
    return static_cast<uint32_t>(request.load() >> 40) != ticket;
}

void KeyPreviewRenderer::Publish(uint32_t ticket, int ready, bool finished) {
    progress.store(static_cast<uint64_t>(ticket) << 32 | (finished ? kFinishedBit : 0) |
                       (static_cast<uint64_t>(ready) & kReadyMask),
                   std::memory_order_release);
}

void KeyPreviewRenderer::Render(uint32_t ticket, int midiNoteNumber, float velocity) {
    const double rate = sampleRate.load();
    int length = 0;
    if (rate > 0.0 && rate != engineRate) {
        // engineRate changes only when the engine accepts the rate, so a refused rate ends this
        // note empty and is tried again for the next.
        if (singer->SetSamplingFrequency(static_cast<uint64_t>(rate)) == 0) engineRate = rate;
    }
    if (rate <= 0.0 || rate != engineRate || !PrepareNote(midiNoteNumber, velocity, rate, length)) {
        lengthSamples.store(0);
        // An empty but finished note lets the voice end on release instead of waiting for samples.
        Publish(ticket, 0, true);
        return;
    }
    lengthSamples.store(length);
    // The buffer only grows. Growing may move it, which is allowed here because progress does not
    // yet carry this ticket and GetSamples returns null for it.
    if (samples.size() < static_cast<size_t>(length)) samples.resize(static_cast<size_t>(length));
    // At 44100 Hz this is 1102 samples; the minimum of one keeps the loop advancing at very low
    // rates.
    const int blockLength = std::max(1, static_cast<int>(rate * kBlockSeconds));
    int ready = 0;
    while (ready < length) {
        if (threadShouldExit() || Superseded(ticket)) return;
        SynthesisRequest part;
        part.beginSeconds = ready / rate;
        part.endSeconds = std::min(ready + blockLength, length) / rate;
        part.buffer = &block;
        block.clear();
        const int code = singer->Synthesize(part, false);
        // The engine may return more than was asked for; the excess is dropped to stay within the
        // note's length.
        const int count = std::min(static_cast<int>(block.size()), length - ready);
        for (int i = 0; i < count; ++i) {
            const double value = block[static_cast<size_t>(i)] / kSampleScale;
            samples[static_cast<size_t>(ready + i)] = static_cast<float>(std::clamp(value, -1.0, 1.0));
        }
        ready += count;
        // A failed or empty block ends the note early, keeping the samples already written.
        if (code != 0 || count == 0) break;
        // The last block is left to the final Publish, so its count and the finished flag arrive
        // together.
        if (ready < length) Publish(ticket, ready, false);
    }
    Publish(ticket, ready, true);
}

bool KeyPreviewRenderer::PrepareNote(int midiNoteNumber, float velocity, double rate, int& length) {
    if (voice == nullptr || analyzer == nullptr) return false;
    int fifths = 0;
    bool minor = false;
    DecodeKeyPreviewVelocity(velocity, fifths, minor);
    juce::String lyric = Config::GetInstance().GetInitialLyric();
    if (lyric.isEmpty()) {
        // Moves the tonic to degree 0. In G major (one sharp) note 67 gives 67 + 5 = 72, degree 0;
        // in A minor note 69 gives 69 + 3 = 72, also 0.
        const int shift = kSemitonesPerSharp * fifths + (minor ? kMinorTonicOffset : 0);
        // The second modulo handles negative sums: note 0 with seven flats gives -35, remainder
        // -11, degree 1.
        const int degree = ((midiNoteNumber + shift) % kSemitonesPerOctave + kSemitonesPerOctave) % kSemitonesPerOctave;
        lyric = SingerConstants::GetDoReMiSyllable(static_cast<unsigned>(degree), !minor,
                                                   static_cast<SingerConstants::VoiceLanguageID>(languageId));
    }
    {
        const juce::ScopedLock lock(lyricLock);
        lastLyric = lyric;
    }
    const int noteLanguage =
        SingerConstants::NoteLanguageFromLanguageID(static_cast<SingerConstants::VoiceLanguageID>(languageId), 0);
    try {
        // The engine numbers notes from octave 0, twelve below MIDI's numbers.
        nwsinger2::NWScore score;
        score.AddTempoMark(kPreviewTempo);
        score.AddBeatMark(kPreviewBeats, kPreviewBeatType);
        // MIDI note 60 is passed as 48, and notes below 12 all become 0.
        score.AddNote(kPreviewNoteTicks, lyric.toStdString(),
                      static_cast<uint64_t>(std::max(midiNoteNumber - kSemitonesPerOctave, 0)), false, false, 0, 0,
                      nwsinger2::kNWSyllabicSingle, false, static_cast<uint64_t>(noteLanguage));
        score.AddRest(kPreviewNoteTicks);
        nwsinger2::NWAnalyzedScore analysed;
        {
            // The analyser is shared with the tracks, which analyse on the message thread.
            const juce::ScopedLock analyserLock(analyzer->lock);
            if (analyzer->analyzer.Analyze(score, analysed) != 0) return false;
        }
        if (singer->SetAnalyzedScore(analysed) != 0) return false;
        singer->SetGlobalParameter(ISingerEngine::Tune, kPreviewTune);
        std::vector<double> timings;
        singer->GetParameter(kDurationParameters, timings, kOpenBound, kOpenBound, false);
        // With ten values the note's end is at index 4; with six or fewer there is taken to be
        // none, and the length becomes 0.
        const double end = timings.size() > kValuesAfterNoteEnd ? timings[timings.size() - kValuesAfterNoteEnd] : 0.0;
        length = end > 0.0 ? static_cast<int>(rate * std::min(end, kLongestNoteSeconds)) : 0;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace cantelo
