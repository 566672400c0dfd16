/*
 * Checks how a notifier manager passes a job's sample blocks to its receivers, above all to the
 * one that saves a WAV file. Most tests run a whole job of Begin, Write and End into a scratch
 * folder, then read the file back and compare header fields and sample bytes. Others stop the job,
 * make Begin fail or hit the size limit, and check what is left on disk. The last group covers
 * volume, the caller's buffer and an external notifier without any file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/controller/SavingNotifiers.h"
#include "engine/controller/SynthesisCondition.h"
#include "engine/controller/tests/RecordingNotifier.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/WavFile.h"
#include "engine/core/WavHeader.h"
#include "engine/core/tests/ExpectThrowWithText.h"
#include "engine/core/tests/ScratchFolder.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;
using nwsinger2::testing::ReadWholeFile;
using nwsinger2::testing::RecordingNotifier;
using nwsinger2::testing::ScratchFolder;
using Bytes = std::vector<uint8_t>;

namespace {

// Format codes as SetSavingNotifier takes them; the tests below use 5 as an unknown one.
constexpr int32_t kPcm16 = 0;
constexpr int32_t kPcm24 = 1;
constexpr int32_t kFloat32 = 2;

struct WavContents {
    WavHeader header;
    Bytes samples;
    uint64_t fileSize = 0;
};

// Parsing the header moves the stream to the first sample byte, and everything after that goes
// into samples. For data of odd length this includes the pad byte, so samples can be one longer
// than the header's data size.
WavContents ReadWav(const std::string& path) {
    const Bytes bytes = ReadWholeFile(path);
    WavContents contents;
    contents.fileSize = bytes.size();
    ConstMemoryStream stream(bytes.data(), bytes.size());
    contents.header.FromStream(stream);
    contents.samples.assign(bytes.begin() + stream.GetPosition(), bytes.end());
    return contents;
}

// One job through a manager that writes the file: Begin, the blocks, End.
void RunJob(SynthesisCondition::NotifierManager& manager, uint64_t frequency,
            const std::vector<std::vector<double>>& blocks, uint8_t status = 0) {
    manager.Begin(frequency);
    for (const auto& block : blocks) manager.Write(block);
    manager.End(StatusCode(status));
}

class WavSaving : public ::testing::Test {
protected:
    ScratchFolder folder_;
};

}  // namespace

TEST_F(WavSaving, SixteenBitFileOfKnownLengthHasTheExactFields) {
    const std::string path = folder_.File("a.wav");
    SynthesisCondition::NotifierManager manager;
    manager.SetSavingNotifier(path, kPcm16);
    // 600 and 400 samples of 2 bytes make 2000 bytes of data. The 44-byte header brings the file
    // to 2044, and the RIFF size leaves out its first 8 bytes, giving 2036.
    RunJob(manager, 22050, {std::vector<double>(600, 1.0), std::vector<double>(400, -2.0)});
    const WavContents wav = ReadWav(path);
    EXPECT_EQ(wav.fileSize, 2044u);
    EXPECT_EQ(wav.header.GetDataSize(), 2000u);
    EXPECT_EQ(wav.header.GetRiffSize(), 2036u);
    EXPECT_EQ(wav.header.GetSampleRate(), 22050u);
    EXPECT_EQ(wav.header.GetByteRate(), 44100u);
    EXPECT_EQ(wav.header.GetBlockAlign(), 2);
    EXPECT_EQ(wav.header.GetBitsPerSample(), 16);
    EXPECT_EQ(wav.header.GetFormatTag(), 1);
    ASSERT_EQ(wav.samples.size(), 2000u);
    EXPECT_EQ(wav.samples[0], 1);
    EXPECT_EQ(wav.samples[1], 0);
    // Sample 600 is the first of the second block and starts at byte 1200. As a 16-bit
    // little-endian value, -2 is FE FF, so this also shows that the blocks follow each other
    // directly.
    EXPECT_EQ(wav.samples[1200], 0xFE);
    EXPECT_EQ(wav.samples[1201], 0xFF);
}

TEST_F(WavSaving, EachFormatStoresItsSampleBytes) {
    // Sample values are on the 16-bit scale in every format. In 16 bits, 2.5 is stored as 3 and
    // -32768.7 is held at -32768, bytes 00 80. In 24 bits the value is multiplied by 256: 100
    // becomes 0x006400, stored low byte first. As a float it is divided by 32768: 16384 becomes
    // 0.5, which is 0x3F000000.
    const struct {
        int32_t format;
        std::vector<double> samples;
        Bytes stored;
        uint16_t formatTag;
        uint16_t blockAlign;
        const char* what;
    } cases[] = {
        {kPcm16, {2.5, -32768.7}, {3, 0, 0x00, 0x80}, 1, 2, "16-bit"},
        {kPcm24, {100.0, -1.0}, {0x00, 0x64, 0x00, 0x00, 0xFF, 0xFF}, 1, 3, "24-bit"},
        {kFloat32, {16384.0}, {0x00, 0x00, 0x00, 0x3F}, 3, 4, "32-bit float"},
    };
    for (const auto& c : cases) {
        const std::string path = folder_.File(std::string(c.what) + ".wav");
        SynthesisCondition::NotifierManager manager;
        manager.SetSavingNotifier(path, c.format);
        RunJob(manager, 48000, {c.samples});
        const WavContents wav = ReadWav(path);
        EXPECT_EQ(wav.samples, c.stored) << c.what;
        EXPECT_EQ(wav.header.GetFormatTag(), c.formatTag) << c.what;
        EXPECT_EQ(wav.header.GetBlockAlign(), c.blockAlign) << c.what;
        EXPECT_EQ(wav.header.GetByteRate(), 48000u * c.blockAlign) << c.what;
    }
}

TEST_F(WavSaving, OddSampleDataIsFollowedByAPadByte) {
    const std::string path = folder_.File("odd.wav");
    SynthesisCondition::NotifierManager manager;
    manager.SetSavingNotifier(path, kPcm24);
    // Three samples of 3 bytes give 9 bytes of data. The data size stays 9, while the RIFF size
    // counts the pad byte: 36 + 9 + 1 = 46, and the file has 8 more, 54.
    RunJob(manager, 48000, {{1.0, 2.0, 3.0}});
    const WavContents wav = ReadWav(path);
    EXPECT_EQ(wav.header.GetDataSize(), 9u);
    EXPECT_EQ(wav.header.GetRiffSize(), 46u);
    EXPECT_EQ(wav.fileSize, 54u);
    EXPECT_EQ(wav.samples.back(), 0) << "pad byte";
}

TEST_F(WavSaving, EmptyJobLeavesAHeaderOnly) {
    const std::string path = folder_.File("empty.wav");
    SynthesisCondition::NotifierManager manager;
    manager.SetSavingNotifier(path, kPcm16);
    // The list holds one empty block, so Write is called once with no samples.
    RunJob(manager, 48000, {{}});
    const WavContents wav = ReadWav(path);
    EXPECT_EQ(wav.fileSize, 44u);
    EXPECT_EQ(wav.header.GetDataSize(), 0u);
    EXPECT_EQ(wav.header.GetRiffSize(), 36u);
}

TEST_F(WavSaving, FailedJobStillLeavesAValidFileOfTheBlocksWritten) {
    const std::string path = folder_.File("failed.wav");
    SynthesisCondition::NotifierManager manager;
    manager.SetSavingNotifier(path, kPcm16);
    // Status 2 marks the job as failed, yet both blocks stay: 15 samples of 2 bytes are 30 bytes.
    // Failure differs here from Stopped, which discards the new data.
    RunJob(manager, 48000, {std::vector<double>(10, 5.0), std::vector<double>(5, 6.0)}, 2);
    const WavContents wav = ReadWav(path);
    EXPECT_EQ(wav.header.GetDataSize(), 30u);
    EXPECT_EQ(wav.samples.size(), 30u);
}

TEST_F(WavSaving, AJobReplacesTheOldFileOnlyWhenItEnds) {
    const std::string path = folder_.File("song.wav");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is read back below.
    std::ofstream(path, std::ios::binary) << "the old take";
    const auto contents = [&] { return ReadWholeFile(path); };
    const std::vector<uint8_t> old = contents();
    // The stopped round has to come first: it leaves the old file in place, which the finished
    // round then needs for its own comparison before replacing it.
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "finished");
        SynthesisCondition::NotifierManager manager;
        manager.SetSavingNotifier(path, kPcm16);
        manager.Begin(48000);
        manager.Write(std::vector<double>(10, 5.0));
        // Samples have been written by now, but the target must still show the old content until
        // End.
        EXPECT_EQ(contents(), old);
        if (stopped) manager.Stopped();
        manager.End(StatusCode(0));
        if (stopped)
            EXPECT_EQ(contents(), old);
        else
            EXPECT_EQ(ReadWav(path).samples.size(), 20u);
        // One directory entry means that neither way of ending leaves a working file beside the
        // target.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(WavSaving, StoppedJobLeavesNoFileWhereThereWasNone) {
    const std::string path = folder_.File("stopped.wav");
    SynthesisCondition::NotifierManager manager;
    manager.SetSavingNotifier(path, kPcm16);
    manager.Begin(48000);
    manager.Write(std::vector<double>(10, 5.0));
    manager.Stopped();
    manager.End(StatusCode(0));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The whole folder is checked, not just the target path, so a leftover under another name
    // would fail the test too.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path()));
}

TEST_F(WavSaving, UnknownFormatFailsAtBeginWithoutCreatingAFile) {
    const std::string path = folder_.File("format5.wav");
    SynthesisCondition::NotifierManager manager;
    manager.SetSavingNotifier(path, 5);
    ExpectThrowWithText<StreamException>([&] { manager.Begin(48000); }, "Invalid saving notifier");
    // End is called after the failed Begin as well; it has to cope with a file that was never
    // opened.
    manager.End(StatusCode(2));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WavSaving, FileThatCannotBeCreatedFailsAtBeginAfterTheCallerWasToldOfIt) {
    RecordingNotifier external;
    SynthesisCondition::NotifierManager manager;
    manager.SetNotifier(&external);
    // The path is an existing folder, so opening it as a file must fail.
    manager.SetSavingNotifier(folder_.Path(), kPcm16);
    ExpectThrowWithText<StreamException>([&] { manager.Begin(48000); }, "Fail to open wav file.");
    manager.End(StatusCode(2));
    const auto record = external.Snapshot();
    // The external notifier hears Begin before the saving one throws, and still gets its End with
    // the failure code. A caller that prepared something at Begin can therefore clean up.
    EXPECT_EQ(record.calls, (std::vector<std::string>{"Begin", "End"}));
    EXPECT_EQ(record.endCode, 2);
}

TEST_F(WavSaving, DataPastTheSizeLimitFailsAndTheFileStaysValid) {
    const std::string path = folder_.File("limit.wav");
    // The limit is 10 bytes of sample data. The first 8 fit; 4 more would make 12, so that write
    // throws and none of its bytes may reach the file.
    WavFile file(10);
    file.GetHeader().SetSampleRate(8000);
    ASSERT_TRUE(file.Open(path));
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(file.Write(bytes, 8), 8u);
    ExpectThrowWithText<StreamException>([&] { file.Write(bytes, 4); },
                                         "WavFile::Write() Too much sample data for a WAV file.");
    // Closing after the refused write must still succeed and leave a header that matches the 8
    // bytes kept.
    EXPECT_TRUE(file.Close());
    const WavContents wav = ReadWav(path);
    EXPECT_EQ(wav.header.GetDataSize(), 8u);
    EXPECT_EQ(wav.samples, Bytes(bytes, bytes + 8));
}

TEST(WavFileLimit, LargestDataStillFitsTheRiffSizeField) {
    WavHeader header;
    header.SetDataSize(static_cast<uint32_t>(WavFile::kMaximumDataSize));
    // The sum is formed in 64 bits, so a RIFF size that wrapped in its 32-bit field would not
    // match.
    EXPECT_EQ(uint64_t{header.GetRiffSize()}, header.GetHeaderSize() + WavFile::kMaximumDataSize - 8);
    // With an even maximum, data of odd length is at least one byte below it, and the pad byte
    // brings it to the maximum at most.
    EXPECT_EQ(WavFile::kMaximumDataSize % 2, 0u) << "no pad byte can push it over";
}

TEST(NotifierManager, WithoutReceiversWriteAnswersTheBlockLength) {
    SynthesisCondition::NotifierManager manager;
    manager.Begin(48000);
    EXPECT_EQ(manager.Write(std::vector<double>(7, 1.0)), 7u);
    manager.End(StatusCode(0));
}

TEST(NotifierManager, VolumeIsLimitedAndBecomesAGain) {
    // The gain is 10 to the power of decibels / 20, with decibels held between -1000 and 100:
    // -2000 gives 1e-50 and 150 gives 1e5.
    const struct {
        double decibels;
        double gain;
    } cases[] = {{0, 1.0}, {-2000, 1e-50}, {150, 1e5}, {20, 10.0}, {1.0, std::pow(10.0, 0.05)}};
    for (const auto& c : cases) {
        SynthesisCondition::NotifierManager manager;
        manager.SetVolume(c.decibels);
        // Compares the ratio, because against 1e-50 an absolute tolerance of 1e-12 would accept
        // even a gain of 0.
        EXPECT_NEAR(manager.GetGain() / c.gain, 1.0, 1e-12) << c.decibels;
    }
    SynthesisCondition::NotifierManager manager;
    manager.SetVolume(0);
    EXPECT_EQ(manager.GetGain(), 1.0) << "exactly, so that samples pass unscaled";
}

TEST(NotifierManager, EveryReceiverGetsTheScaledBlockAndTheCallerDecidesTheNextLength) {
    RecordingNotifier external;
    external.AnswerWrites(33);
    // Starts with a leftover value so that the emptying at Begin can be seen.
    std::vector<double> buffer{99.0};
    SynthesisCondition::NotifierManager manager;
    manager.SetWaveformBuffer(&buffer);
    manager.SetNotifier(&external);
    manager.SetVolume(20);
    manager.Begin(16000);
    EXPECT_TRUE(buffer.empty()) << "Begin empties the caller's buffer";
    // The answer is the external notifier's 33, not the block's length of 2. At 20 dB each sample
    // is multiplied by 10 on its way to both receivers.
    EXPECT_EQ(manager.Write({1.0, -2.0}), 33u);
    EXPECT_EQ(manager.Write({3.0}), 33u);
    manager.End(StatusCode(0));
    const std::vector<double> scaled{10.0, -20.0, 30.0};
    ASSERT_EQ(buffer.size(), scaled.size());
    for (size_t i = 0; i < scaled.size(); ++i) EXPECT_NEAR(buffer[i], scaled[i], 1e-12) << i;
    const auto record = external.Snapshot();
    // Compared exactly, since both receivers should get the very same scaled values.
    EXPECT_EQ(record.samples, buffer);
    EXPECT_EQ(record.frequency, 16000u);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"Begin", "Write", "Write", "End"}));
}

TEST(NotifierManager, ClearedReceiversGetNothing) {
    RecordingNotifier external;
    std::vector<double> buffer;
    SynthesisCondition::NotifierManager manager;
    manager.SetWaveformBuffer(&buffer);
    manager.SetNotifier(&external);
    // Both receivers are set first and then cleared before Begin, so even the Begin and End calls
    // must not reach them.
    manager.ClearWaveformBuffer();
    manager.ClearNotifier();
    manager.Begin(16000);
    manager.Write({1.0});
    manager.End(StatusCode(0));
    EXPECT_TRUE(buffer.empty());
    EXPECT_TRUE(external.Snapshot().calls.empty());
}
