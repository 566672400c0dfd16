#include "engine/synthesizer/NoteName.h"

#include <limits>
#include <stdexcept>

#include "engine/core/PitchClassNames.h"

namespace nwsinger2 {

namespace {
constexpr double kLogF0OfC0 = 2.7943256192525667;
constexpr double kLogSemitone = 0.05776226504666211;
}  // namespace

int64_t ParseNoteName(const std::string& text) {
    if (text.empty()) return -1;
    for (int64_t pitchClass = 0; pitchClass < kPitchClassesPerOctave; ++pitchClass) {
        const std::string name = kPitchClassNames[pitchClass];
        if (text.compare(0, name.size(), name) != 0) continue;
        const std::string rest = text.substr(name.size());
        if (rest.empty()) return pitchClass;
        const unsigned long octave = std::stoul(rest);
        if (octave > std::numeric_limits<uint32_t>::max()) throw std::out_of_range("ParseNoteName() Octave is too large.");
        return pitchClass + kPitchClassesPerOctave * static_cast<int64_t>(octave);
    }
    return -1;
}

double NoteLogF0(int64_t noteNumber) { return kLogF0OfC0 + static_cast<double>(noteNumber) * kLogSemitone; }

}  // namespace nwsinger2
