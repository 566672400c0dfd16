#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "app/hostaudio/CloseWaveform.h"

// Any bytes as a WAV file under an audio track, drawn close up as the track's lane draws
// it. The input's header gives the file's own header fields (channels, rate, sample
// format, the data length it claims, which need not be the length it has) and the view;
// the rest is the file's sample data. The header is written here rather than fuzzed
// whole: what is under test is the close drawing over any file the library opens, not
// the library's parsers (whose checks of channel masks and metadata are its own). A
// file the library refuses, or a view the close drawing leaves to the thumbnail, draws
// nothing; a file that opens is drawn twice (the second time from the kept pages) and
// must paint the same pixels, and a thumbnail of another channel count is never drawn.

namespace cantelo {

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 40;

struct InputHeader {
    std::uint8_t shape;        // bits 0-1: sample format; 2-3: samples per level; 4-7: channels
    std::uint8_t claimedData;  // 0: the data's own length; else a length claimed in the header
    std::uint32_t sampleRate;
    std::int64_t viewStart;  // tenths of microseconds
    std::int64_t viewEnd;
};
constexpr std::size_t kInputHeaderBytes = 1 + 1 + 4 + 8 + 8;

struct SampleFormat {
    std::uint16_t tag;
    std::uint16_t bits;
};
const SampleFormat kFormats[] = {{1, 8}, {1, 16}, {1, 24}, {3, 32}};
const int kSamplesPerLevel[] = {1, 64, 512, 4096};
// Up to as many as the header's field holds (the library refuses the last two).
const std::uint16_t kChannels[] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 24, 64, 256, 32768, 65535};

InputHeader ReadHeader(const uint8_t* data) {
    InputHeader header;
    header.shape = data[0];
    header.claimedData = data[1];
    std::memcpy(&header.sampleRate, data + 2, 4);
    std::memcpy(&header.viewStart, data + 6, 8);
    std::memcpy(&header.viewEnd, data + 14, 8);
    return header;
}

juce::MemoryBlock WavFile(const InputHeader& header, const uint8_t* samples, std::size_t bytes) {
    const SampleFormat format = kFormats[header.shape & 3];
    const std::uint16_t channels = kChannels[header.shape >> 4];
    const auto blockAlign = static_cast<std::uint16_t>(channels * format.bits / 8);
    const auto dataBytes = static_cast<std::uint32_t>(bytes);
    // A claimed length from a little past the data to far past it.
    const std::uint32_t claimed = header.claimedData == 0 ? dataBytes : dataBytes + header.claimedData * 4099u;
    // The stream writes its numbers little-endian, as the format has them.
    juce::MemoryOutputStream file;
    file.write("RIFF", 4);
    file.writeInt(static_cast<int>(36 + claimed));
    file.write("WAVEfmt ", 8);
    file.writeInt(16);
    file.writeShort(static_cast<short>(format.tag));
    file.writeShort(static_cast<short>(channels));
    file.writeInt(static_cast<int>(header.sampleRate));
    file.writeInt(static_cast<int>(header.sampleRate * blockAlign));
    file.writeShort(static_cast<short>(blockAlign));
    file.writeShort(static_cast<short>(format.bits));
    file.write("data", 4);
    file.writeInt(static_cast<int>(claimed));
    file.write(samples, bytes);
    return file.getMemoryBlock();
}

double Seconds(std::int64_t tenthsOfMicroseconds) {
    // Views from a few hours before the file to a few hours into it.
    return static_cast<double>(tenthsOfMicroseconds % (std::int64_t{36000} * 10000000)) / 1.0e7;
}

juce::AudioFormatManager& Formats() {
    static juce::AudioFormatManager* const formats = [] {
        auto* manager = new juce::AudioFormatManager();
        manager->registerBasicFormats();
        return manager;
    }();
    return *formats;
}

juce::Image Drawn(CloseWaveform& waveform, double start, double end, int channels, bool& drew) {
    juce::Image image(juce::Image::ARGB, kWidth, kHeight, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    drew = waveform.Draw(g, {0, 0, kWidth, kHeight}, start, end, channels);
    return image;
}

bool SamePixels(const juce::Image& a, const juce::Image& b) {
    const juce::Image::BitmapData first(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < kHeight; ++y)
        if (std::memcmp(first.getLinePointer(y), second.getLinePointer(y),
                        static_cast<std::size_t>(kWidth * first.pixelStride)) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kInputHeaderBytes) return 0;
    const InputHeader header = ReadHeader(data);
    const juce::MemoryBlock bytes = WavFile(header, data + kInputHeaderBytes, size - kInputHeaderBytes);
    // A file of this process's own: another run writing the same file between the two
    // drawings would change the pixels under them.
    static const juce::TemporaryFile temporary(".wav");
    const juce::File& file = temporary.getFile();
    if (!file.replaceWithData(bytes.getData(), bytes.getSize())) __builtin_trap();

    double start = Seconds(header.viewStart);
    double end = Seconds(header.viewEnd);
    if (end < start) std::swap(start, end);

    // The channel count the track's thumbnail would report.
    std::unique_ptr<juce::AudioFormatReader> reader(Formats().createReaderFor(file));
    const int channels = reader == nullptr ? 1 : static_cast<int>(reader->numChannels);
    reader.reset();

    CloseWaveform waveform(Formats(), file, kSamplesPerLevel[(header.shape >> 2) & 3]);
    bool drew = false;
    const juce::Image first = Drawn(waveform, start, end, channels, drew);
    if (!drew) return 0;
    bool drewAgain = false;
    const juce::Image second = Drawn(waveform, start, end, channels, drewAgain);
    if (!drewAgain || !SamePixels(first, second)) __builtin_trap();
    bool drewOther = true;
    (void)Drawn(waveform, start, end, channels + 1, drewOther);
    if (drewOther) __builtin_trap();
    return 0;
}

}  // namespace cantelo
