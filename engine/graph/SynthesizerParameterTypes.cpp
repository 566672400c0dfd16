/*
 * Maps the numeric parameter types to the streams they read and to the streams the user may edit.
 * Both lookups search a constant table and return a pointer into it, valid for the whole run, or
 * null for a type without an entry.
 */
#include "engine/graph/SynthesizerParameterTypes.h"

namespace nwsinger2::synthesizer_parameter {

namespace {

struct FrameStreamEntry {
    uint32_t type;
    FrameStream stream;
};

// Types 6 and 7 read the same VIB stream and differ only in the element taken, 0 or 1. Types 1 and
// 2, the emotion ratios and phoneme durations, have no entry because they are not frame streams.
constexpr FrameStreamEntry kFrameStreams[] = {
    {3, {"ALPHA", Width::kSingle, 0}},
    {4, {"C0", Width::kSingle, 0}},
    {5, {"LF0", Width::kLogF0Value, 0}},
    {6, {"VIB", Width::kVibratoValue, 0}},
    {7, {"VIB", Width::kVibratoValue, 1}},
    {8, {"LF0_WITH_VIBRATO", Width::kLogF0Value, 0}},
    {9, {"MGC", Width::kMgc, 0}},
    {10, {"ORIGINAL_LF0_WITH_VUV", Width::kLogF0Feature, 0}},
    {11, {"ORIGINAL_VIB_WITH_VUV", Width::kVibratoFeature, 0}},
    {12, {"BAP", Width::kBap, 0}},
    {13, {"HUSKY", Width::kSingle, 0}},
    {14, {"PITCH_TUNE", Width::kSingle, 0}},
    {15, {"ORIGINAL_ALPHA", Width::kSingle, 0}},
    {16, {"ORIGINAL_C0", Width::kSingle, 0}},
    {17, {"ORIGINAL_LF0", Width::kLogF0Value, 0}},
    {18, {"ORIGINAL_VIB", Width::kVibratoValue, 0}},
    {19, {"ORIGINAL_VIB", Width::kVibratoValue, 1}},
    {20, {"ORIGINAL_HUSKY", Width::kSingle, 0}},
    {21, {"ORIGINAL_PITCH_TUNE", Width::kSingle, 0}},
};

struct EditedStreamEntry {
    uint32_t type;
    EditedStream stream;
};

// Each type here has the same name and column in kFrameStreams, so a change to one table has to be
// made in the other. The ORIGINAL_ streams, LF0_WITH_VIBRATO, MGC and BAP can be read but not
// edited.
constexpr EditedStreamEntry kEditedStreams[] = {
    {3, {"ALPHA", 0}}, {4, {"C0", 0}},     {5, {"LF0", 0}},         {6, {"VIB", 0}},
    {7, {"VIB", 1}},   {13, {"HUSKY", 0}}, {14, {"PITCH_TUNE", 0}},
};

}  // namespace

const FrameStream* FindFrameStream(uint32_t type) {
    for (const FrameStreamEntry& entry : kFrameStreams) {
        if (entry.type == type) return &entry.stream;
    }
    return nullptr;
}

const EditedStream* FindEditedStream(uint32_t type) {
    for (const EditedStreamEntry& entry : kEditedStreams) {
        if (entry.type == type) return &entry.stream;
    }
    return nullptr;
}

}  // namespace nwsinger2::synthesizer_parameter
