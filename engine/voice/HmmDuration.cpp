/*
 * Reads and writes the duration part of an HMM voice: four models and two lists of modifiers. Load
 * takes the models from a voice record through its position map, while FromStream and ToStream use
 * a sequential form that holds the modifiers too.
 */
#include "engine/voice/HmmDuration.h"

#include <string>

#include "engine/core/StreamInterfaces.h"
#include "engine/voice/ReadOwnedList.h"

namespace nwsinger2 {

namespace {

// Loads one model from its two records; absent records leave it empty.
bool LoadModel(IInputRandomAccessStream& stream, const HmmPositionMap& positions, const std::string& name,
               uint32_t vectorLength, HmmModel& model) {
    // "DURATION", for example, is looked up as "DURATION_PDF" and "DURATION_TREE".
    const std::vector<HmmDataRange>* pdf = FindRanges(positions, name + "_PDF");
    const std::vector<HmmDataRange>* tree = FindRanges(positions, name + "_TREE");
    if (pdf == nullptr && tree == nullptr) return true;
    // One record without the other, or a name with several ranges, is a failure and not an absent
    // model.
    if (pdf == nullptr || tree == nullptr || pdf->size() != 1 || tree->size() != 1) return false;
    return model.Load(stream, pdf->front(), tree->front(), vectorLength, 1, false);
}

}  // namespace

HmmDuration::HmmDuration(LabelPatternPool& pool)
    : pool_(pool), duration_(pool), pseudoDuration_(pool), realignmentC_(pool), realignmentS_(pool) {}

bool HmmDuration::Load(IInputRandomAccessStream& stream, const HmmPositionMap& positions, uint32_t stateCount) {
    // Only the first model has vectors of stateCount values; the others have one value. The chain
    // stops at the first failure, and models loaded before it stay.
    return LoadModel(stream, positions, "DURATION", stateCount, duration_) &&
           LoadModel(stream, positions, "PDURATION", 1, pseudoDuration_) &&
           LoadModel(stream, positions, "REALIGNMENT_C", 1, realignmentC_) &&
           LoadModel(stream, positions, "REALIGNMENT_S", 1, realignmentS_);
}

void HmmDuration::Clear() {
    duration_.Clear();
    pseudoDuration_.Clear();
    realignmentC_.Clear();
    realignmentS_.Clear();
    durationModifiers_.clear();
    pseudoDurationModifiers_.clear();
}

void ReadModifierList(IInputStream& stream, LabelPatternPool& pool, HmmDuration::ModifierList& list) {
    list.clear();
    uint32_t count = 0;
    stream >> count;
    // Each modifier is created with the shared pool before its content is read.
    ReadOwnedList(stream, count, list, [&pool] { return std::make_unique<HmmVoiceModifier>(pool); });
}

void WriteModifierList(IOutputStream& stream, const HmmDuration::ModifierList& list) {
    stream << static_cast<uint32_t>(list.size());
    for (const std::unique_ptr<HmmVoiceModifier>& modifier : list) modifier->ToStream(stream);
}

// Ends with everything read or with an empty object: what was held is dropped first, and a failure
// part way clears the parts already read before the exception goes on.
IInputStream& HmmDuration::FromStream(IInputStream& stream) {
    Clear();
    try {
        duration_.FromStream(stream);
        pseudoDuration_.FromStream(stream);
        realignmentC_.FromStream(stream);
        realignmentS_.FromStream(stream);
        ReadModifierList(stream, pool_, durationModifiers_);
        ReadModifierList(stream, pool_, pseudoDurationModifiers_);
    } catch (...) {
        Clear();
        throw;
    }
    return stream;
}

// The parts are written without names or tags here, so their order must stay that of FromStream.
IOutputStream& HmmDuration::ToStream(IOutputStream& stream) {
    duration_.ToStream(stream);
    pseudoDuration_.ToStream(stream);
    realignmentC_.ToStream(stream);
    realignmentS_.ToStream(stream);
    WriteModifierList(stream, durationModifiers_);
    WriteModifierList(stream, pseudoDurationModifiers_);
    return stream;
}

}  // namespace nwsinger2
