#include "app/araplugin/TrackArchive.h"

#include <algorithm>

namespace cantelo {

namespace TrackArchive {
namespace {

constexpr int kIntegerBytes = 8;
// Records are read in pieces of this size, so a buffer only grows with bytes that came.
constexpr std::int64_t kReadPieceBytes = 65536;

// 0 when fewer than eight bytes come.
std::int64_t ReadInteger(juce::InputStream& in) {
    char bytes[kIntegerBytes];
    if (in.read(bytes, kIntegerBytes) != kIntegerBytes) return 0;
    return static_cast<std::int64_t>(juce::ByteOrder::littleEndianInt64(bytes));
}

// The bytes the stream still holds; -1 when it does not know.
std::int64_t BytesLeft(juce::InputStream& in) {
    const std::int64_t total = in.getTotalLength();
    if (total < 0) return -1;
    return std::max<std::int64_t>(total - in.getPosition(), 0);
}

// False when the stream ends before length bytes came. A stream that knows its length
// has been checked to hold them, so the record takes its size at once.
bool ReadRecord(juce::InputStream& in, std::int64_t length, bool lengthChecked, juce::MemoryBlock& record) {
    if (lengthChecked) {
        record.setSize(static_cast<size_t>(length));
        const int got = in.read(record.getData(), static_cast<int>(length));
        return got == length;
    }
    while (static_cast<std::int64_t>(record.getSize()) < length) {
        const std::int64_t want = std::min(kReadPieceBytes, length - static_cast<std::int64_t>(record.getSize()));
        const size_t at = record.getSize();
        record.setSize(at + static_cast<size_t>(want));
        const int got = in.read(static_cast<char*>(record.getData()) + at, static_cast<int>(want));
        record.setSize(at + static_cast<size_t>(std::max(got, 0)));
        if (got < want) return false;
    }
    return true;
}

void Report(const Progress& progress, float value) {
    if (progress) progress(value);
}

}  // namespace

bool Write(juce::OutputStream& out, int count, const std::function<juce::MemoryBlock(int)>& stateOf,
           const Progress& progress) {
    const auto fail = [&progress] {
        Report(progress, 1.0f);
        return false;
    };
    if (!out.writeInt64(count)) return fail();
    for (int i = 0; i < count; ++i) {
        const juce::MemoryBlock state = stateOf(i);
        if (!out.writeInt64(static_cast<juce::int64>(state.getSize()))) return fail();
        if (state.getSize() > 0 && !out.write(state.getData(), state.getSize())) return fail();
        Report(progress, static_cast<float>(i) / static_cast<float>(count));
    }
    Report(progress, 1.0f);
    return true;
}

bool Read(juce::InputStream& in, const ReadOptions& options,
          const std::function<void(int, const juce::MemoryBlock&)>& apply) {
    const auto failed = [&options] { return options.readFailed && options.readFailed(); };
    const std::int64_t count = ReadInteger(in);
    const std::int64_t records = std::min<std::int64_t>(options.targets, count);
    for (std::int64_t i = 0; i < records; ++i) {
        Report(options.progress, static_cast<float>(i) / static_cast<float>(records));
        const std::int64_t length = ReadInteger(in);
        const std::int64_t left = BytesLeft(in);
        if (length < 0 || length >= kRecordByteLimit || (left >= 0 && length > left)) {
            Report(options.progress, 1.0f);
            return false;
        }
        if (length == 0) continue;
        juce::MemoryBlock record;
        if (ReadRecord(in, length, left >= 0, record)) apply(static_cast<int>(i), record);
    }
    Report(options.progress, 1.0f);
    return !failed();
}

}  // namespace TrackArchive

}  // namespace cantelo
