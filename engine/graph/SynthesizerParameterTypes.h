#pragma once

#include <cstdint>

namespace nwsinger2 {

// What the synthesizer's parameter types name: the frame stream a type reads
// and the stream a type edits.
namespace synthesizer_parameter {

constexpr uint32_t kEmotionRatios = 1;
constexpr uint32_t kPhonemeDurations = 2;
constexpr uint32_t kC0 = 4;
constexpr uint32_t kLogF0 = 5;

// How wide the frames of a type's stream are.
enum class Width {
    kSingle,          // one value
    kLogF0Value,      // the log F0 feature without its voicing column
    kVibratoValue,    // the vibrato feature without its voicing column
    kLogF0Feature,    // the whole log F0 feature
    kVibratoFeature,  // the whole vibrato feature
    kMgc,             // the mel-cepstrum dimension
    kBap,             // the aperiodicity dimension
};

struct FrameStream {
    const char* name;
    Width width;
    // The element of each frame that is taken; one element unless the width
    // is a whole feature's.
    uint64_t element;
};

// A value the user edits or shifts: a stream and its column.
struct EditedStream {
    const char* name;
    uint64_t column;
};

// Null for a type that reads no frame stream.
const FrameStream* FindFrameStream(uint32_t type);
// Null for a type that the user cannot draw or shift.
const EditedStream* FindEditedStream(uint32_t type);

}  // namespace synthesizer_parameter

}  // namespace nwsinger2
