/*
 * Turns a song track's stored bytes into a value tree, first stripping the preset wrapper when the
 * leading tag announces one.
 */
#include "app/hostaudio/PluginDataDecoding.h"

#include <cstring>

#include "app/common/ValueTreeBinaryReader.h"

namespace cantelo {

namespace {

constexpr size_t kPresetHeaderBytes = 48;
constexpr size_t kPresetListOffsetAt = 40;
constexpr size_t kPresetTagBytes = 4;

juce::ValueTree TreeOf(const void* data, size_t size) {
    const ValueTreeReadResult read = ReadValueTreeFromBinary(data, size);
    return read.Succeeded() ? read.tree : juce::ValueTree();
}

}  // namespace

juce::ValueTree DecodePluginData(const void* data, size_t size) {
    if (data == nullptr) return {};
    const auto* bytes = static_cast<const char*>(data);
    if (size <= kPresetTagBytes || std::memcmp(bytes, "VST3", kPresetTagBytes) != 0) return TreeOf(bytes, size);
    if (size < kPresetHeaderBytes) return {};
    const auto listOffset = static_cast<juce::uint64>(juce::ByteOrder::littleEndianInt64(bytes + kPresetListOffsetAt));
    // The offset is unsigned, so a negative stored value turns huge and fails here. With offset
    // 148 the stream is bytes 48 to 147, 100 bytes in all.
    if (listOffset < kPresetHeaderBytes || listOffset > size) return {};
    return TreeOf(bytes + kPresetHeaderBytes, static_cast<size_t>(listOffset) - kPresetHeaderBytes);
}

}  // namespace cantelo
