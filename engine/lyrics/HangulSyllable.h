#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nwsinger2 {

// A Hangul letter as its compatibility jamo code point (U+3131..U+3163); 0
// means none.
using Jamo = uint16_t;

constexpr Jamo kJamoNone = 0;
constexpr Jamo kJamoFirst = 0x3131;
constexpr Jamo kJamoLast = 0x3163;
constexpr Jamo kJamoLastConsonant = 0x314E;
constexpr Jamo kJamoSilentInitial = 0x3147;  // ㅇ
constexpr Jamo kJamoH = 0x314E;              // ㅎ
constexpr Jamo kJamoD = 0x3137;              // ㄷ
constexpr Jamo kJamoT = 0x314C;              // ㅌ
constexpr Jamo kJamoJ = 0x3148;              // ㅈ
constexpr Jamo kJamoCh = 0x314A;             // ㅊ
constexpr Jamo kJamoUi = 0x3162;             // ㅢ
constexpr Jamo kJamoI = 0x3163;              // ㅣ

// One syllable of a lyric as the Korean analyser works on it.
class HangulSyllable {
public:
    HangulSyllable() = default;
    HangulSyllable(const HangulSyllable&) = default;
    HangulSyllable& operator=(const HangulSyllable&) = default;
    virtual ~HangulSyllable() = default;

    // ㅢ after a sounded initial is sung ㅣ.
    void NormalizeMedial();

    // ㅇ for a syllable that starts with its vowel; none for a lone vowel letter.
    Jamo initial = kJamoNone;
    // None for a lone consonant letter.
    Jamo medial = kJamoNone;
    // Empty, one final, or the two consonants of a decomposed cluster.
    std::vector<Jamo> finals;
    // The syllable's final when that is a consonant cluster.
    Jamo cluster = kJamoNone;
    // 0 for a lone jamo.
    uint32_t codePoint = 0;
};

// The code point of the three-byte UTF-8 character at position (a value
// above U+07FF and not a surrogate); false for anything else.
bool DecodeThreeByteCharacter(const std::string& text, size_t position, uint32_t& codePoint);
// Bytes taken (3), or 0 when no precomposed Hangul syllable stands there.
size_t DecomposeHangulSyllable(const std::string& text, size_t position, HangulSyllable& out);
// Bytes taken (3), or 0 when no compatibility jamo stands there.
size_t GetCompatibilityJamo(const std::string& text, size_t position, Jamo& out);
bool IsHangulConsonantJamo(uint32_t codePoint);
bool IsFinalCluster(Jamo jamo);

}  // namespace nwsinger2
