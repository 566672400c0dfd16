/*
 * Computes a keyed digest in two SHA-256 passes and compares digests without stopping at the first
 * difference. The inner pass hashes the masked key and the message, the outer one the key under a
 * second mask and the inner result.
 */
#include "app/webservice/HmacSha256.h"

#include <juce_cryptography/juce_cryptography.h>

#include <array>

namespace cantelo {

namespace {

constexpr size_t kBlockSize = 64;
constexpr uint8_t kInnerPad = 0x36;
constexpr uint8_t kOuterPad = 0x5c;

}  // namespace

juce::MemoryBlock ComputeHmacSha256(const void* key, size_t keySize, const void* message, size_t messageSize) {
    // Other key lengths would first need hashing or zero padding, which is not done here.
    if (keySize != kBlockSize) return {};
    const auto* keyBytes = static_cast<const uint8_t*>(key);

    // Holds the masked key, then the message: a 100-byte message makes 164 bytes.
    juce::MemoryBlock inner(kBlockSize + messageSize);
    std::array<uint8_t, kBlockSize> outerKey{};
    for (size_t i = 0; i < kBlockSize; ++i) {
        inner[i] = static_cast<char>(keyBytes[i] ^ kInnerPad);
        outerKey[i] = static_cast<uint8_t>(keyBytes[i] ^ kOuterPad);
    }
    if (messageSize > 0) inner.copyFrom(message, static_cast<int>(kBlockSize), messageSize);
    const juce::MemoryBlock innerDigest = juce::SHA256(inner.getData(), inner.getSize()).getRawData();

    juce::MemoryBlock outer(outerKey.data(), kBlockSize);
    // The outer input is 64 + 32 = 96 bytes, whatever the message's length.
    outer.append(innerDigest.getData(), innerDigest.getSize());
    return juce::SHA256(outer.getData(), outer.getSize()).getRawData();
}

bool DigestsEqual(const juce::MemoryBlock& digest, const void* bytes, size_t size) {
    if (digest.getSize() != size) return false;
    const auto* expected = static_cast<const uint8_t*>(digest.getData());
    const auto* given = static_cast<const uint8_t*>(bytes);
    // Every byte is looked at and the differences gathered, never compared early.
    volatile uint8_t difference = 0;
    for (size_t i = 0; i < size; ++i) difference = difference | static_cast<uint8_t>(expected[i] ^ given[i]);
    return difference == 0;
}

}  // namespace cantelo
