#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// HMAC over SHA-256 for a key of exactly one block (64 bytes), the only size the
// service's keys take; any other key size gives an empty block, which never equals
// a signature.
juce::MemoryBlock ComputeHmacSha256(const void* key, size_t keySize, const void* message, size_t messageSize);

// Whether the bytes equal the digest, in a time that depends only on the sizes: how much
// of a forged signature matched must not show in how long the check takes.
bool DigestsEqual(const juce::MemoryBlock& digest, const void* bytes, size_t size);

}  // namespace cantelo
