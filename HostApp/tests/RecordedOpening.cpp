// Checks a recording of the program's output for the demo song's opening: the notes
// heard, in order, at their pitches within 20 cents. The recording's start is not tied
// to the song's, so the notes are found in the sound itself: stretches of steady pitch,
// one per note, repeated notes of one pitch counted as one.
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/host/tests/SungPitch.h"

using namespace cantelo;

namespace {

// The demo song's first notes as MIDI numbers, repeats merged: A4 A4 B4, A4 A4 B4, A4 B4 C5.
const int kOpening[] = {69, 71, 69, 71, 69, 71, 72};
constexpr double kMaximumCents = 20.0;
constexpr size_t kWindow = 2048;
constexpr double kHopSeconds = 0.01;
// A steady stretch: every frame within this of the stretch's first frames, for this long.
constexpr double kSteadyCents = 40.0;
constexpr double kShortestNoteSeconds = 0.12;

struct Stretch {
    double startSeconds = 0.0;
    double seconds = 0.0;
    std::vector<double> pitches;  // fractional MIDI numbers

    double Median() const {
        std::vector<double> sorted = pitches;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

double MidiOf(double frequency) { return 69.0 + 12.0 * std::log2(frequency / 440.0); }

std::vector<Stretch> SteadyStretches(const std::vector<float>& samples, double rate) {
    std::vector<Stretch> stretches;
    Stretch current;
    const auto hop = static_cast<size_t>(kHopSeconds * rate);
    const auto close = [&] {
        if (current.seconds >= kShortestNoteSeconds) stretches.push_back(current);
        current = Stretch();
    };
    for (size_t start = 0; start + kWindow < samples.size(); start += hop) {
        const double f0 = SungPitch::FundamentalOf(samples, start, kWindow, rate);
        if (f0 <= 0.0) {
            close();
            continue;
        }
        const double midi = MidiOf(f0);
        if (!current.pitches.empty() && std::abs(midi - current.Median()) * 100.0 > kSteadyCents) close();
        if (current.pitches.empty()) current.startSeconds = static_cast<double>(start) / rate;
        current.pitches.push_back(midi);
        current.seconds += kHopSeconds;
    }
    close();
    // Repeated notes of one pitch, and a note split by a consonant, become one.
    std::vector<Stretch> merged;
    for (const Stretch& stretch : stretches) {
        if (!merged.empty() && std::lround(merged.back().Median()) == std::lround(stretch.Median())) {
            merged.back().pitches.insert(merged.back().pitches.end(), stretch.pitches.begin(), stretch.pitches.end());
            merged.back().seconds += stretch.seconds;
        } else {
            merged.push_back(stretch);
        }
    }
    return merged;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s recording.wav\n", argv[0]);
        return 2;
    }
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(juce::File(juce::String::fromUTF8(argv[1])).createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0) {
        std::printf("no recording could be read from %s\n", argv[1]);
        return 1;
    }
    juce::AudioBuffer<float> buffer(1, static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, false);
    const std::vector<float> samples(buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples());
    const float peak = buffer.getMagnitude(0, 0, buffer.getNumSamples());
    std::printf("recorded %.2f s at %.0f Hz, peak %.3f\n", static_cast<double>(samples.size()) / reader->sampleRate,
                reader->sampleRate, static_cast<double>(peak));
    if (peak < 0.01f) {
        std::printf("the recording is silent\n");
        return 1;
    }

    const std::vector<Stretch> notes = SteadyStretches(samples, reader->sampleRate);
    for (const Stretch& note : notes)
        std::printf("  %.2f s for %.2f s: %.1f Hz (MIDI %.2f)\n", note.startSeconds, note.seconds,
                    440.0 * std::pow(2.0, (note.Median() - 69.0) / 12.0), note.Median());
    bool sung = notes.size() >= std::size(kOpening);
    for (size_t i = 0; i < std::size(kOpening) && i < notes.size(); ++i) {
        const double cents = (notes[i].Median() - kOpening[i]) * 100.0;
        const bool inTune = std::abs(cents) <= kMaximumCents;
        std::printf("note %zu: MIDI %d expected, %+.1f cents%s\n", i, kOpening[i], cents, inTune ? "" : "  <- out of tune");
        sung = sung && inTune;
    }
    if (notes.size() < std::size(kOpening))
        std::printf("only %zu of the %zu opening notes were heard\n", notes.size(), std::size(kOpening));
    std::printf(sung ? "the opening sings in tune\n" : "the opening does not sing as written\n");
    return sung ? 0 : 1;
}
