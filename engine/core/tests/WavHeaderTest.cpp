/*
 * Checks reading and writing of the RIFF/WAVE header that precedes the samples. The helpers build
 * headers byte by byte: WaveStart gives the first 12 bytes, FmtBody the 16 bytes of format fields,
 * and PlainFmt both with the chunk head between them, after which a test adds its own chunks. Read
 * parses such bytes and can report where it stopped, which should be the first sample. FormOf
 * turns a header back into bytes for comparison.
 */
#include "engine/core/WavHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/FormBuilder.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::FormBuilder;
using nwsinger2::testing::FormOf;
using Bytes = std::vector<uint8_t>;

namespace {

// "RIFF", a RIFF size of 100 (never checked) and "WAVE".
FormBuilder WaveStart() {
    // The chained calls return a reference to the temporary, so std::move is needed to move it
    // into the result instead of copying it.
    return std::move(FormBuilder().Text("RIFF").U32(100).Text("WAVE"));
}

// A 16-bit mono PCM fmt chunk body at 48 kHz; its size field is the caller's.
FormBuilder& FmtBody(FormBuilder& form) {
    // One 2-byte channel gives a block of 2 bytes, and 48000 * 2 = 96000 bytes per second.
    return form.U16(1).U16(1).U32(48000).U32(96000).U16(2).U16(16);
}

FormBuilder PlainFmt() {
    // This makes 12 + 8 + 16 = 36 bytes; a data chunk has to follow before the header can be read.
    FormBuilder form = WaveStart();
    form.Text("fmt ").U32(16);
    return std::move(FmtBody(form));
}

WavHeader Read(const Bytes& bytes, uint64_t* consumed = nullptr) {
    ConstMemoryStream stream(bytes.data(), bytes.size());
    WavHeader header;
    header.FromStream(stream);
    if (consumed != nullptr) *consumed = stream.GetPosition();
    return header;
}

}  // namespace

TEST(WavHeader, DefaultHeaderIsA16BitMonoPcmHeaderWithoutSamples) {
    WavHeader header;
    // With no samples the RIFF size is 44 - 8 = 36, as it leaves out its own 8-byte chunk head.
    FormBuilder expected = FormBuilder().Text("RIFF").U32(36).Text("WAVE").Text("fmt ").U32(16);
    expected.U16(1).U16(1).U32(0).U32(0).U16(2).U16(16).Text("data").U32(0);
    EXPECT_EQ(FormOf(header), expected.Bytes());
    EXPECT_EQ(header.GetHeaderSize(), 44u);
}

TEST(WavHeader, SettersKeepTheDerivedFieldsConsistent) {
    WavHeader header;
    header.SetSampleRate(48000);
    EXPECT_EQ(header.GetByteRate(), 96000u);
    header.SetBitsPerSample(24);
    EXPECT_EQ(header.GetBlockAlign(), 3);
    EXPECT_EQ(header.GetByteRate(), 144000u);
    header.SetBitsPerSample(32);
    EXPECT_EQ(header.GetBlockAlign(), 4);
    EXPECT_EQ(header.GetByteRate(), 192000u);
}

TEST(WavHeader, RiffSizeFollowsTheDataSizeAndCountsThePadByte) {
    const struct {
        uint32_t dataSize;
        uint32_t riffSize;
    } cases[] = {{1000, 1036}, {999, 1036}, {1, 38}, {0xFFFFFFDAu, 0xFFFFFFFEu}};
    // The RIFF size is 36 plus the data size, plus one pad byte if that is odd: 999 gives 36 + 999
    // + 1 = 1036. 0xFFFFFFDA is the largest data size whose sum still fits in 32 bits.
    for (const auto& c : cases) {
        WavHeader header;
        header.SetDataSize(c.dataSize);
        EXPECT_EQ(header.GetDataSize(), c.dataSize);
        EXPECT_EQ(header.GetRiffSize(), c.riffSize) << c.dataSize;
    }
}

TEST(WavHeader, ReadsAPlainHeaderAndStopsAtTheFirstSample) {
    FormBuilder form = PlainFmt();
    form.Text("data").U32(6).U16(7).U16(8).U16(9);
    uint64_t consumed = 0;
    const WavHeader header = Read(form.Bytes(), &consumed);
    EXPECT_EQ(consumed, 44u);
    // The RIFF size comes back as stored, though the bytes here number only 50.
    EXPECT_EQ(header.GetRiffSize(), 100u);
    EXPECT_EQ(header.GetSampleRate(), 48000u);
    EXPECT_EQ(header.GetByteRate(), 96000u);
    EXPECT_EQ(header.GetBitsPerSample(), 16);
    EXPECT_EQ(header.GetDataSize(), 6u);
}

TEST(WavHeader, SkipsChunksOfOtherKindsWithTheirPadBytes) {
    const struct {
        std::string body;
        const char* what;
    } cases[] = {
        {"INFOabcd", "even chunk"},
        {"INFOabc", "odd chunk and its pad byte"},
        {"", "empty chunk"},
    };
    for (const auto& c : cases) {
        FormBuilder form = PlainFmt();
        form.Text("LIST").U32(static_cast<uint32_t>(c.body.size())).Text(c.body);
        // The pad byte is not part of the chunk's size: 7 body bytes are stored as size 7 and
        // followed by one more. Without skipping it, the next chunk name would be read one byte
        // off.
        if (c.body.size() % 2 != 0) form.U8(0);
        form.Text("data").U32(4).U32(0);
        uint64_t consumed = 0;
        const WavHeader header = Read(form.Bytes(), &consumed);
        EXPECT_EQ(header.GetDataSize(), 4u) << c.what;
        EXPECT_EQ(consumed, form.Bytes().size() - 4) << c.what;
    }
}

TEST(WavHeader, ExtensibleFmtChunkOfSize18ReadsAndWritesBack) {
    FormBuilder form = WaveStart();
    form.Text("fmt ").U32(18);
    FmtBody(form).U16(0).Text("data").U32(0);
    WavHeader header = Read(form.Bytes());
    EXPECT_EQ(header.GetFmtSize(), 18u);
    EXPECT_EQ(header.GetHeaderSize(), 46u);
    EXPECT_EQ(FormOf(header).size(), 46u);
}

TEST(WavHeader, LongerFmtChunkIsReadButCannotBeWritten) {
    FormBuilder form = WaveStart();
    form.Text("fmt ").U32(40);
    // The fmt chunk holds 16 + 2 + 22 = 40 bytes, and the header 12 + 8 + 40 + 8 = 68.
    FmtBody(form).U16(22).Text(std::string(22, 'x')).Text("data").U32(0);
    WavHeader header = Read(form.Bytes());
    EXPECT_EQ(header.GetExtension(), Bytes(22, 'x'));
    EXPECT_EQ(header.GetHeaderSize(), 68u);
    ExpectThrowWithText<StreamException>([&] { FormOf(header); }, "WavHeader::ToStream() Unexpected fmt chunk size.");
}

TEST(WavHeader, MalformedHeadersFailWithTheirTexts) {
    // The size field and the body are set apart so that they can disagree; a negative
    // extensionSize leaves out the extension length field. Size 20 with 4 extension bytes fails
    // because the chunk really needs 22. 0x10012 has 18 in its low 16 bits, so it would pass if
    // the size were cut to 16 bits.
    auto fmtOfSize = [](uint32_t size, int extensionSize) {
        FormBuilder form = WaveStart();
        form.Text("fmt ").U32(size);
        FmtBody(form);
        if (extensionSize >= 0) form.U16(static_cast<uint16_t>(extensionSize)).Text(std::string(extensionSize, 'x'));
        form.Text("data").U32(0);
        return form.Bytes();
    };
    const struct {
        Bytes bytes;
        const char* text;
    } cases[] = {
        {FormBuilder().Text("RIFX").U32(36).Text("WAVE").Bytes(), "WaveHeader::FromStream() invalid format (RIFF)"},
        {FormBuilder().Text("RIFF").U32(36).Text("AVI ").Bytes(), "WaveHeader::FromStream() invalid format (WAVE)"},
        {fmtOfSize(14, -1), "WaveHeader::FromStream() fmt chunk size < 16"},
        {fmtOfSize(17, -1), "WaveHeader::FromStream() fmt chunk size is wrong"},
        {fmtOfSize(20, 4), "WaveHeader::FromStream() fmt chunk is wrong"},
        {fmtOfSize(0x10012, 0), "WaveHeader::FromStream() fmt chunk is wrong"},
        {PlainFmt().Bytes(), "ByteArrayReader::FromStream() end of stream"},
        {PlainFmt().Text("data").U16(0).Bytes(), "cannot read from IInputStream"},
        {WaveStart().Text("LIST").U32(0xFFFFFFF0u).Text("short").Bytes(),
         "ByteArrayReader::FromStream() end of stream"},
    };
    // A stream that ends early is reported by whichever read ran out: ByteArrayReader for a chunk
    // name or body, the typed read for a size field.
    for (const auto& c : cases) ExpectThrowWithText<StreamException>([&] { Read(c.bytes); }, c.text);
}

TEST(WavHeader, WrittenHeaderReadsBackEqual) {
    WavHeader written;
    written.SetSampleRate(44100);
    written.SetBitsPerSample(32);
    written.SetFormatTag(WavHeader::kFormatIeeeFloat);
    written.SetDataSize(4000);
    const Bytes bytes = FormOf(written);
    WavHeader read = Read(bytes);
    EXPECT_EQ(FormOf(read), bytes);
}
