/*
 * Splits a note name into a pitch class, found by prefix in a table, and an octave, and maps note
 * numbers linearly to log frequency.
 */
#include "engine/synthesizer/NoteName.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/PitchClassNames.h"

namespace nwsinger2 {

namespace {
constexpr double kLogF0OfC0 = 2.7943256192525667;
constexpr double kLogSemitone = 0.05776226504666211;

// Up to nine decimal digits and nothing else, as the standard conversion
// reads them; false for any other text, which that conversion then reads.
bool ReadPlainDigits(std::string_view text, unsigned long& value) {
    // Nine digits fit even a 32-bit unsigned long, so the sum below cannot overflow.
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return true;
}
}  // namespace

int64_t ParseNoteName(std::string_view text) {
    if (text.empty()) return -1;
    for (int64_t pitchClass = 0; pitchClass < kPitchClassesPerOctave; ++pitchClass) {
        const std::string_view name = kPitchClassNames[pitchClass];
        // The first match wins, so in the table "Db" must come before any "D", or "Db3" would
        // leave "b3" as its octave.
        if (name[0] != text[0] || text.compare(0, name.size(), name) != 0) continue;
        const std::string_view rest = text.substr(name.size());
        // A bare name means octave 0.
        if (rest.empty()) return pitchClass;
        unsigned long octave = 0;
        if (!ReadPlainDigits(rest, octave)) octave = std::stoul(std::string(rest));
        // unsigned long may have 64 bits; this bound keeps the product below within int64_t.
        if (octave > std::numeric_limits<uint32_t>::max()) throw std::out_of_range("ParseNoteName() Octave is too large.");
        return pitchClass + kPitchClassesPerOctave * static_cast<int64_t>(octave);
    }
    return -1;
}

// Twelve steps add about 0.6931, ln 2, which doubles the frequency.
double NoteLogF0(int64_t noteNumber) { return kLogF0OfC0 + static_cast<double>(noteNumber) * kLogSemitone; }

}  // namespace nwsinger2
