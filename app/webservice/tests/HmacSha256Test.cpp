/*
 * Checks the HMAC function against published digests, its refusal of keys that are not 64 bytes
 * long, and the digest comparison. The comparison is tried with wrong lengths as well as wrong
 * bytes, since a matching beginning must not count as equal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/webservice/HmacSha256.h"

namespace cantelo {

namespace {

std::string Repeated(char byte, size_t count) {
    return std::string(count, byte);
}

// Counts in int and narrows each value, giving the bytes first to last, both included: Sequence(1,
// 25) is 25 bytes long.
std::string Sequence(int first, int last) {
    std::string bytes;
    for (int value = first; value <= last; ++value) bytes += static_cast<char>(value);
    return bytes;
}

std::string HexOf(const juce::MemoryBlock& block) {
    // Group size 0 leaves out the spaces JUCE would otherwise put between bytes, which the
    // expected digests do not have.
    return juce::String::toHexString(block.getData(), static_cast<int>(block.getSize()), 0).toStdString();
}

}  // namespace

// RFC 4231's test cases 1 to 4; a key shorter than a block is zero-padded to 64 bytes,
// which is what HMAC itself does with it.
TEST(HmacSha256, GivesTheStandardDigestsForBlockSizedKeys) {
    struct Case {
        const char* what;
        std::string key;
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"case 1", Repeated('\x0b', 20), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"case 2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"case 3", Repeated('\xaa', 20), Repeated('\xdd', 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {"case 4", Sequence(1, 25), Repeated('\xcd', 50),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
    };
    for (const auto& c : cases) {
        std::string key = c.key;
        // ComputeHmacSha256 takes only full 64-byte keys, so the padding is done here; case 2's
        // 4-byte key gets 60 zero bytes.
        key.resize(64, '\0');
        EXPECT_EQ(HexOf(ComputeHmacSha256(key.data(), key.size(), c.message.data(), c.message.size())), c.digest)
            << c.what;
    }
}

TEST(HmacSha256, KeysOfAnyOtherSizeGiveAnEmptyBlock) {
    // 63 and 65 lie directly on either side of the accepted size, and 128 shows that a multiple of
    // it is refused too.
    for (const size_t size : {size_t{0}, size_t{32}, size_t{63}, size_t{65}, size_t{128}}) {
        const std::string key(size, 'k');
        EXPECT_TRUE(ComputeHmacSha256(key.data(), key.size(), "x", 1).isEmpty()) << size;
    }
}

TEST(HmacSha256, DigestsAreEqualOnlyToTheirOwnBytesWholeAndNothingMore) {
    juce::MemoryBlock digest(32);
    for (size_t i = 0; i < digest.getSize(); ++i)
        static_cast<uint8_t*>(digest.getData())[i] = static_cast<uint8_t>(i * 7 + 1);
    const auto* bytes = static_cast<const uint8_t*>(digest.getData());
    std::vector<uint8_t> longer(bytes, bytes + 32);
    // The first 32 bytes still match, so only the length can tell this one apart.
    longer.push_back(0);
    struct Case {
        const char* what;
        const void* given;
        size_t size;
        bool equal;
    };
    std::vector<uint8_t> lastDiffers(bytes, bytes + 32);
    // Flips a single bit in the last byte, and below in the first, so a comparison that skips
    // either end is caught.
    lastDiffers.back() ^= 1;
    std::vector<uint8_t> firstDiffers(bytes, bytes + 32);
    firstDiffers.front() ^= 0x80;
    const Case cases[] = {
        {"the same bytes", bytes, 32, true},
        {"the first half", bytes, 16, false},
        {"all but the last byte", bytes, 31, false},
        {"no bytes", bytes, 0, false},
        {"one byte more", longer.data(), 33, false},
        {"the last byte differs", lastDiffers.data(), 32, false},
        {"the first byte differs", firstDiffers.data(), 32, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DigestsEqual(digest, c.given, c.size), c.equal) << c.what;
}

}  // namespace cantelo
