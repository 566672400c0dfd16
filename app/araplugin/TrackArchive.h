#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace cantelo {

// The document archive the host keeps for the plug-in: a count of records, then each
// record as its byte count and that many bytes (a song track's state, or nothing). The
// integers are signed 64-bit little-endian; record i belongs to the i-th editor
// renderer.
namespace TrackArchive {

// Byte counts at or above this are refused: a track state is handed on with a 32-bit size.
inline constexpr std::int64_t kRecordByteLimit = std::int64_t{1} << 31;

using Progress = std::function<void(float)>;

// Writes the count and the records that stateOf gives for 0 .. count-1, reporting
// i / count after record i and 1.0 at the end (also after a refused write). False as soon
// as the stream refuses a write.
bool Write(juce::OutputStream& out, int count, const std::function<juce::MemoryBlock(int)>& stateOf,
           const Progress& progress);

struct ReadOptions {
    // How many records can be applied; the rest are not read.
    int targets = 0;
    // The stream's own failure flag (a host archive reader that could not read).
    std::function<bool()> readFailed;
    Progress progress;
};

// Reads records 0 .. min(targets, count)-1 and hands each non-empty one to apply with
// its index. Missing integers read as 0 (nothing more to apply). A byte count that is
// negative, 2^31 or more, or larger than the bytes left ends the read with false; a
// record cut short hands nothing on. No buffer is larger than the bytes actually read.
// False also when the stream reports a failed read, after every record was attempted.
bool Read(juce::InputStream& in, const ReadOptions& options,
          const std::function<void(int index, const juce::MemoryBlock& state)>& apply);

}  // namespace TrackArchive

}  // namespace cantelo
