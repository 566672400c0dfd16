/*
 * Checks file reading and writing against real files in a temporary folder: positions and seeks,
 * the moment at which errors show, and what remains on disk after a writer is closed, discarded or
 * dropped. The fixture gives each test an empty folder of its own and removes it afterwards, so a
 * test can count the folder's entries to detect leftover files. Expected texts are compared with
 * the whole of what(), so rewording an exception breaks these tests. The pipe and link tests rely
 * on POSIX calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/InputFile.h"
#include "engine/core/OutputFile.h"
#include "engine/core/RandomAccessFileWrappers.h"
#include "engine/core/StreamException.h"
#include "engine/core/tests/ExpectThrowWithText.h"

using namespace nwsinger2;
using nwsinger2::testing::ExpectThrowWithText;

namespace {

// Owns one folder per test. Helper paths lie inside it, so nothing needs deleting by hand.
class FileStreams : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep test processes running at the same time apart.
        // The id can come round again, so a folder left by an aborted run is removed before the
        // new one is made.
        folder_ = std::filesystem::temp_directory_path() /
                  ("cantelo-file-streams-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // An empty name gives the folder path with a trailing separator, which cannot be opened as a
    // file; one test uses this to force a failed open.
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string MakeFile(const std::string& name, const std::string& bytes) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is returned. An existing file is truncated, so the call also
        // serves to restore old contents.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }

    size_t FilesInFolder() const {
        // Counts entries of any kind, so links, pipes and subfolders are included.
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder_),
                                                 std::filesystem::directory_iterator()));
    }

    std::string ContentOf(const std::string& path) const {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path folder_;
};

constexpr auto kBinaryIn = std::ios_base::in | std::ios_base::binary;
constexpr auto kBinaryOut = std::ios_base::out | std::ios_base::binary;

}  // namespace

// Constructing an InputFile on a missing path does not throw; the error shows only when something
// is read.
TEST_F(FileStreams, MissingInputFileFailsAtFirstRead) {
    InputFile file(PathOf("missing.bin"), kBinaryIn);
    char buffer[4];
    ExpectThrowWithText<StreamException>([&] { file.Read(buffer, sizeof buffer); }, "InputStreamWrapper::Read()");
}

// Asking for 10 bytes of 4 gives a short count rather than an exception, and further reads give 0.
// The stream is then in a failed state, so even a seek back to the start throws.
TEST_F(FileStreams, ReadStopsAtEndAndLeavesStreamUnseekable) {
    InputFile file(MakeFile("four.bin", "abcd"), kBinaryIn);
    char buffer[10] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    ExpectThrowWithText<StreamException>([&] { file.Seek(0, FROM_BEGIN); },
                                         "InputRandomAccessFileWrapper::seek() stream is fail");
}

TEST_F(FileStreams, ExactReadThenEndGivesZero) {
    InputFile file(MakeFile("four.bin", "abcd"), kBinaryIn);
    uint32_t value = 0;
    file >> value;
    // The first byte of the file, 'a' or 0x61, becomes the lowest byte of the value.
    EXPECT_EQ(value, 0x64636261u);
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
}

TEST_F(FileStreams, SeeksFromBeginningAndCurrent) {
    InputFile file(MakeFile("twenty.bin", "0123456789abcdefghij"), kBinaryIn);
    EXPECT_EQ(file.Seek(8, FROM_BEGIN), 8);
    EXPECT_EQ(file.Seek(-2, FROM_CURRENT), 6);
    EXPECT_EQ(file.GetPosition(), 6u);
    char byte = 0;
    ASSERT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, '6');
    // Reading one byte moved the position to 7, but a seek from the end does not depend on it: 20
    // - 3 = 17.
    EXPECT_EQ(file.Seek(-3, FROM_END), 17);
}

TEST_F(FileStreams, SeekBeforeStartFailsTheStream) {
    InputFile file(MakeFile("four.bin", "abcd"), kBinaryIn);
    // The bad seek itself does not throw. It leaves the stream failed, and the next seek reports
    // that, although its own target is valid.
    file.Seek(-1, FROM_BEGIN);
    ExpectThrowWithText<StreamException>([&] { file.Seek(0, FROM_BEGIN); },
                                         "InputRandomAccessFileWrapper::seek() stream is fail");
}

TEST_F(FileStreams, UnknownSeekOriginIsRefused) {
    InputFile file(MakeFile("four.bin", "abcd"), kBinaryIn);
    // An origin outside the three known ones throws at once, unlike a bad offset, which only shows
    // at the next call.
    EXPECT_THROW(file.Seek(0, 3), std::invalid_argument);
}

// The wrapper takes the position of the stream at construction as its zero. With the file at 5,
// wrapper offset 2 is file offset 7, where the character is '7'.
TEST_F(FileStreams, WrapperCountsFromWhereTheFileStood) {
    const std::string path = MakeFile("twenty.bin", "0123456789abcdefghij");
    std::ifstream raw(path, kBinaryIn);
    raw.seekg(5);
    InputRandomAccessFileWrapper wrapper(raw);
    EXPECT_EQ(wrapper.GetPosition(), 0u);
    EXPECT_EQ(wrapper.Seek(2, FROM_BEGIN), 2);
    char byte = 0;
    wrapper.Read(&byte, 1);
    EXPECT_EQ(byte, '7');
    // Moving the underlying stream to 1, before the wrapper's zero at 5, would give position -4,
    // which GetPosition refuses. The wrapper and the raw stream share one file position.
    raw.seekg(1);
    ExpectThrowWithText<std::range_error>([&] { wrapper.GetPosition(); },
                                          "InputRandomAccessFileWrapper::GetPosition. Invalid position.");
}

// Both wrapper constructors check the stream they are given and throw if it has already failed,
// before any read or write.
TEST_F(FileStreams, WrapperRefusesAFailedOpenFile) {
    std::ifstream raw(MakeFile("four.bin", "abcd"), kBinaryIn);
    raw.setstate(std::ios_base::failbit);
    ExpectThrowWithText<StreamException>([&] { InputRandomAccessFileWrapper wrapper(raw); },
                                         "InputRandomAccessFileWrapper::seek() stream is fail");
    std::ofstream out(PathOf("out.bin"), kBinaryOut);
    out.setstate(std::ios_base::failbit);
    ExpectThrowWithText<StreamException>([&] { OutputRandomAccessFileWrapper wrapper(out); },
                                         "OutputRandomAccessFileWrapper::seek() stream is fail");
}

TEST_F(FileStreams, OutputFileWritesSeeksAndCloses) {
    const std::string path = PathOf("out.bin");
    {
        OutputFile file(path, kBinaryOut);
        ASSERT_TRUE(file.IsGood());
        file << uint32_t{0x04030201};
        EXPECT_EQ(file.Write("xyz", 3), 3u);
        EXPECT_EQ(file.GetPosition(), 7u);
        EXPECT_EQ(file.Seek(1, FROM_BEGIN), 1);
        // Overwrites the byte 02 at offset 1 without shortening the file, so all 7 bytes are still
        // there at the end.
        file.Write("Q", 1);
        EXPECT_TRUE(file.Close());
    }
    // Each hex escape ends where it should because the next character, 'Q' or 'x', is not a hex
    // digit.
    EXPECT_EQ(ContentOf(path), std::string("\x01Q\x03\x04xyz"));
}

// New contents reach the path only through a successful Close. Until then a reader sees the old
// file, and Discard or plain destruction keeps it.
TEST_F(FileStreams, AFileWrittenAnewReplacesTheOldOneOnlyWhenClosed) {
    const std::string path = MakeFile("old.bin", "old contents");
    const struct {
        const char* name;
        void (*finish)(OutputFile&);
        const char* expected;
    } cases[] = {
        {"closed", [](OutputFile& file) { EXPECT_TRUE(file.Close()); }, "new"},
        {"discarded", [](OutputFile& file) { file.Discard(); }, "old contents"},
        {"destroyed unclosed", [](OutputFile&) {}, "old contents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            OutputFile file(path, kBinaryOut | std::ios_base::trunc);
            ASSERT_TRUE(file.IsGood());
            file.Write("new", 3);
            // Read while the writer is still open and has taken "new": the path must still give
            // the old bytes.
            EXPECT_EQ(ContentOf(path), "old contents");
            c.finish(file);
        }
        // The writer's scope has ended here, so the case that never closes has also run its
        // destructor before the contents are checked.
        EXPECT_EQ(ContentOf(path), c.expected);
        EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file is left behind";
        // The closed case replaced the file, so the old contents are put back for the next one.
        MakeFile("old.bin", "old contents");
    }
}

// Writing through a symbolic link must change the target and keep the link. Putting a new file at
// the link's own path would turn the link into an ordinary file and leave the target old.
TEST_F(FileStreams, ALinkKeepsPointingAtTheFileItNames) {
    const std::string file = MakeFile("file.bin", "old");
    const std::string link = PathOf("link.bin");
    std::filesystem::create_symlink(file, link);
    OutputFile out(link, kBinaryOut);
    out.Write("new", 3);
    ASSERT_TRUE(out.Close());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ContentOf(file), "new");
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(FileStreams, APipeIsWrittenAsItStands) {
    const std::string pipe = PathOf("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The reading end has to be open first, because opening a pipe for writing normally waits for
    // a reader. O_NONBLOCK lets this open return without a writer.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        OutputFile out(pipe, kBinaryOut);
        ASSERT_TRUE(out.IsGood());
        out.Write("sung", 4);
        EXPECT_TRUE(out.Close());
    }
    char buffer[8] = {};
    // The four bytes stay in the pipe after the writer closes, as long as the reading end is open.
    // Asking for 8 returns just those 4.
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 4);
    close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_EQ(FilesInFolder(), 1u);
}

// A folder at the target path is reported through IsGood and Close, not by an exception, and it
// stays in place with no extra file beside it.
TEST_F(FileStreams, AFolderCannotBeWrittenOver) {
    const std::string path = PathOf("folder");
    std::filesystem::create_directory(path);
    OutputFile file(path, kBinaryOut);
    EXPECT_FALSE(file.IsGood());
    EXPECT_FALSE(file.Close());
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(FilesInFolder(), 1u);
}

// IsGood is true before anything has been opened, so it does not show that a file is open. Only
// the failed Open turns it false, and Write throws from then on.
TEST_F(FileStreams, OutputFileWithoutPathIsGoodUntilAFailedOpen) {
    OutputFile file;
    EXPECT_TRUE(file.IsGood());
    file.Open(PathOf(""), kBinaryOut);
    EXPECT_FALSE(file.IsGood());
    ExpectThrowWithText<StreamException>([&] { file.Write("a", 1); }, "OutputStreamWrapper::write()");
}

TEST_F(FileStreams, OutputFileOpenedLater) {
    OutputFile file;
    file.Open(PathOf("later.bin"), kBinaryOut);
    ASSERT_TRUE(file.IsGood());
    file.Write("abc", 3);
    EXPECT_EQ(file.GetPosition(), 3u);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ContentOf(PathOf("later.bin")), "abc");
}

// Close on an object that never opened a file returns false and also turns IsGood false, which was
// true before the call.
TEST_F(FileStreams, ClosingAClosedFileFails) {
    OutputFile file;
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsGood());
}

TEST_F(FileStreams, Utf8FileNamesAreUsedAsGiven) {
    // The name mixes three-byte and two-byte UTF-8 characters. Writer and reader must turn it into
    // the same file name for the read to succeed.
    const std::string name = "\xE6\xAD\x8C-\xC3\xA9t\xC3\xA9.bin";
    {
        OutputFile file(PathOf(name), kBinaryOut);
        file.Write("sung", 4);
        ASSERT_TRUE(file.Close());
    }
    InputFile file(PathOf(name), kBinaryIn);
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "sung");
}

TEST_F(FileStreams, PathsThatAreNotUtf8AreRefused) {
    // The bytes 0xFF and 0xFE never occur in UTF-8. Both constructors and Open refuse such a path
    // at once, without waiting for the first read or write, and create no file.
    const std::string bad = PathOf("\xFF\xFE.bin");
    const char* text = "Failed to convert char string to wide char string.";
    ExpectThrowWithText<std::runtime_error>([&] { InputFile file(bad, kBinaryIn); }, text);
    ExpectThrowWithText<std::runtime_error>([&] { OutputFile file(bad, kBinaryOut); }, text);
    OutputFile file;
    ExpectThrowWithText<std::runtime_error>([&] { file.Open(bad, kBinaryOut); }, text);
    EXPECT_FALSE(std::filesystem::exists(bad));
}

TEST_F(FileStreams, FilesAreSharedWhileOpen) {
    const std::string path = MakeFile("shared.bin", "abcd");
    InputFile first(path, kBinaryIn);
    InputFile second(path, kBinaryIn);
    // Adding the in flag asks to open the existing file for update rather than write it anew. Two
    // readers are already open on it, and neither they nor the writer may lock the others out.
    OutputFile writer(path, std::ios_base::in | kBinaryOut);
    ASSERT_TRUE(writer.IsGood());
    char a = 0;
    char b = 0;
    EXPECT_EQ(first.Read(&a, 1), 1u);
    EXPECT_EQ(second.Read(&b, 1), 1u);
    // Each reader has its own position, so both get the first byte.
    EXPECT_EQ(a, b);
}
