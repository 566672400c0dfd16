/*
 * Takes Hangul apart into compatibility jamo by arithmetic on the code point.
 * DecodeThreeByteCharacter reads one UTF-8 character and serves both DecomposeHangulSyllable and
 * GetCompatibilityJamo. These two return the bytes used, 3, or 0 with out untouched when the
 * character is not of their kind.
 */
#include "engine/lyrics/HangulSyllable.h"

#include <algorithm>
#include <array>

namespace nwsinger2 {

namespace {

constexpr uint32_t kSyllableFirst = 0xAC00;
// 19 initials times 21 medials times 28 final slots.
constexpr uint32_t kSyllableCount = 11172;
constexpr uint32_t kMedialCount = 21;
constexpr uint32_t kFinalSlots = 28;  // no final, then 27 finals
constexpr uint32_t kSyllablesPerInitial = kMedialCount * kFinalSlots;
constexpr size_t kThreeBytes = 3;
constexpr uint8_t kThreeByteLeadMask = 0xF0;
constexpr uint8_t kThreeByteLead = 0xE0;
constexpr uint8_t kContinuationMask = 0xC0;
constexpr uint8_t kContinuation = 0x80;
constexpr uint32_t kLargestTwoByteValue = 0x7FF;
constexpr uint32_t kSurrogateFirst = 0xD800;
constexpr uint32_t kSurrogateLast = 0xDFFF;
constexpr Jamo kFirstVowel = 0x314F;

// The compatibility forms of Unicode's initial and final numbering.
constexpr std::array<Jamo, 19> kInitials = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                            0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                            0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
// Indexed by the syllable's final number, so the order matters; slot 0 means no final.
constexpr std::array<Jamo, kFinalSlots> kFinals = {
    kJamoNone, 0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E,
    0x313F,    0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
// Finals made of two different consonants. The doubled forms 0x3132 and 0x3146 are left out, so
// they count as single finals.
constexpr std::array<Jamo, 11> kClusters = {0x3133, 0x3135, 0x3136, 0x313A, 0x313B, 0x313C,
                                            0x313D, 0x313E, 0x313F, 0x3140, 0x3144};

}  // namespace

// After a sounding initial the vowel is sung as plain i; with no initial or the silent one it
// stays. Decomposition does not do this itself, so a caller has to ask for it.
void HangulSyllable::NormalizeMedial() {
    if (medial == kJamoUi && initial != kJamoNone && initial != kJamoSilentInitial) medial = kJamoI;
}

bool DecodeThreeByteCharacter(const std::string& text, size_t position, uint32_t& codePoint) {
    // The position is compared first because the unsigned subtraction would wrap around if it lay
    // past the end.
    if (position >= text.size() || text.size() - position < kThreeBytes) return false;
    const auto lead = static_cast<uint8_t>(text[position]);
    const auto second = static_cast<uint8_t>(text[position + 1]);
    const auto third = static_cast<uint8_t>(text[position + 2]);
    if ((lead & kThreeByteLeadMask) != kThreeByteLead) return false;
    if ((second & kContinuationMask) != kContinuation || (third & kContinuationMask) != kContinuation) return false;
    // The lead byte gives 4 bits and the others 6 each: ED 95 9C becomes 0xD55C.
    const uint32_t value = ((lead & 0x0Fu) << 12) | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
    // Values up to 0x7FF have a shorter encoding and surrogates are not characters, so UTF-8
    // allows neither here.
    if (value <= kLargestTwoByteValue || (value >= kSurrogateFirst && value <= kSurrogateLast)) return false;
    codePoint = value;
    return true;
}

size_t DecomposeHangulSyllable(const std::string& text, size_t position, HangulSyllable& out) {
    uint32_t codePoint = 0;
    if (!DecodeThreeByteCharacter(text, position, codePoint)) return 0;
    if (codePoint < kSyllableFirst || codePoint - kSyllableFirst >= kSyllableCount) return 0;
    const uint32_t index = codePoint - kSyllableFirst;
    out = HangulSyllable();
    // For 0xD55C the index is 10588: 10588 / 588 = 18 gives initial 0x314E, 10588 / 28 = 378 and
    // 378 % 21 = 0 give medial 0x314F, and 10588 % 28 = 4 gives final 0x3134.
    out.initial = kInitials[index / kSyllablesPerInitial];
    out.medial = static_cast<Jamo>(kFirstVowel + (index / kFinalSlots) % kMedialCount);
    out.codePoint = codePoint;
    const Jamo final = kFinals[index % kFinalSlots];
    if (final != kJamoNone) {
        out.finals.push_back(final);
        // A cluster stays one entry in finals and is also noted in cluster; it is not split here.
        if (IsFinalCluster(final)) out.cluster = final;
    }
    return kThreeBytes;
}

size_t GetCompatibilityJamo(const std::string& text, size_t position, Jamo& out) {
    uint32_t codePoint = 0;
    if (!DecodeThreeByteCharacter(text, position, codePoint)) return 0;
    if (codePoint < kJamoFirst || codePoint > kJamoLast) return 0;
    out = static_cast<Jamo>(codePoint);
    return kThreeBytes;
}

bool IsHangulConsonantJamo(uint32_t codePoint) {
    return codePoint >= kJamoFirst && codePoint <= kJamoLastConsonant;
}

bool IsFinalCluster(Jamo jamo) {
    return std::find(kClusters.begin(), kClusters.end(), jamo) != kClusters.end();
}

}  // namespace nwsinger2
