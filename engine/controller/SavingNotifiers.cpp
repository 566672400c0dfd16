/*
 * Turns blocks of doubles into WAV sample bytes and appends them to a file. The base class runs
 * the sequence of Begin, Write and End, and the subclasses replace two hooks that have to agree:
 * SetSampleFormat describes the samples in the header, ConvertSamples produces them.
 */
#include "engine/controller/SavingNotifiers.h"

#include <cstring>

#include "engine/core/ByteArrayStreams.h"
#include "engine/core/StreamException.h"
#include "engine/core/WavSampleConversion.h"

namespace nwsinger2 {

namespace {

constexpr uint16_t kBitsPerSample24 = 24;
constexpr uint16_t kBitsPerSample32 = 32;
constexpr size_t kPcm24Bytes = 3;

// Each converted sample's low width bytes, least significant first.
template <typename Convert>
void ConvertToLittleEndian(const std::vector<double>& samples, std::vector<uint8_t>& bytes, size_t width,
                           Convert convert) {
    // Copying the low bytes from the start of the value works only where the least significant
    // byte is stored first: 0x123456 at width 3 becomes 56 34 12.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are stored as little-endian memory images");
    bytes.resize(samples.size() * width);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto value = convert(samples[i]);
        std::memcpy(&bytes[i * width], &value, width);
    }
}

}  // namespace

void SavingNotifier::Begin(uint64_t frequency) {
    // Forgets a stop left from an earlier job, which would make End discard this file.
    stopped_ = false;
    WavHeader& header = file_.GetHeader();
    header.SetSampleRate(static_cast<uint32_t>(frequency));
    SetSampleFormat(header);
    if (!file_.Open(path_)) throw StreamException("Fail to open wav file.");
}

void SavingNotifier::End(const StatusCode&) {
    // The choice rests on stopped_ alone, so Stopped has to come before End.
    if (stopped_)
        file_.Discard();
    else
        file_.Close();
}

uint64_t SavingNotifier::Write(const std::vector<double>& samples) {
    // The 0 stops nothing here, since NotifierManager ignores this receiver's answer.
    if (samples.empty()) return 0;
    ConvertSamples(samples, sampleBytes_);
    ByteArrayWriter writer(sampleBytes_.data(), sampleBytes_.size());
    writer.ToStream(file_);
    return samples.size();
}

// The header's own defaults stay and have to match the 16-bit samples made below.
void SavingNotifier::SetSampleFormat(WavHeader&) {}

void SavingNotifier::ConvertSamples(const std::vector<double>& samples, std::vector<uint8_t>& bytes) const {
    ConvertToLittleEndian(samples, bytes, sizeof(int16_t), ToPcm16Sample);
}

void SavingNotifier24::SetSampleFormat(WavHeader& header) {
    header.SetBitsPerSample(kBitsPerSample24);
}

void SavingNotifier24::ConvertSamples(const std::vector<double>& samples, std::vector<uint8_t>& bytes) const {
    ConvertToLittleEndian(samples, bytes, kPcm24Bytes, ToPcm24Sample);
}

void SavingNotifier32::SetSampleFormat(WavHeader& header) {
    header.SetBitsPerSample(kBitsPerSample32);
    // The bit count alone would not tell float samples from 32-bit integers.
    header.SetFormatTag(WavHeader::kFormatIeeeFloat);
}

void SavingNotifier32::ConvertSamples(const std::vector<double>& samples, std::vector<uint8_t>& bytes) const {
    ConvertToLittleEndian(samples, bytes, sizeof(float), ToFloat32Sample);
}

void InvalidSavingNotifier::Begin(uint64_t) {
    throw StreamException("Invalid saving notifier");
}

}  // namespace nwsinger2
