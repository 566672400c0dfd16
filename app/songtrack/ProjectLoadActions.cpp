/*
 * Holds the undo records that a project load shares between its two bracketing actions. The later
 * action performs the buffer on do and redo, the earlier one undoes it, and the reference-counted
 * buffer lives as long as either of them. Both directions go through Apply, which analyses the
 * score before it touches a value.
 */
#include "app/songtrack/ProjectLoadActions.h"

#include <algorithm>

#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

// A value's position is its kind: globalValues[3] becomes the change of kind 3.
BufferForProjectLoadAction::BufferForProjectLoadAction(NWSingerWrapper& wrapperToUse,
                                                       const std::array<double, 5>& globalValues, double shift)
    : wrapper(wrapperToUse), duration(wrapperToUse, 1), shiftChange(wrapperToUse, shift) {
    for (const auto& curve : cantelo::CurveKinds)
        frames.push_back(std::make_unique<FrameParameterSave>(wrapper, curve.kind, 1));
    for (size_t kind = 0; kind < globalValues.size(); ++kind)
        globals.push_back(std::make_unique<GlobalParameterChange>(wrapper, static_cast<int>(kind), globalValues[kind]));
}

// With a duration record of 10 units, two curve records of 20 each and five globals, the result is
// 10 + 1 + 40 + 5 = 56. The curve sizes are added in 64 bits and capped, so long curves cannot
// turn the size negative.
int BufferForProjectLoadAction::getSizeInUnits() const {
    int64_t units = duration.getSizeInUnits() + 1;  // the shift change
    for (const auto& frame : frames) units += frame->getSizeInUnits();
    units += static_cast<int64_t>(globals.size());
    return static_cast<int>(std::min<int64_t>(units, INT32_MAX));
}

bool BufferForProjectLoadAction::Apply(bool performing) {
    const NWSingerWrapper::EditBracket edit(wrapper);
    // Timing and curves belong to an analysed score, so a failed analysis stops before any record
    // is used.
    if (!wrapper.SyncScoreToEngine()) return false;
    if (!(performing ? shiftChange.perform() : shiftChange.undo())) return false;
    for (const auto& global : globals)
        if (!(performing ? global->perform() : global->undo())) return false;
    if (!(performing ? duration.perform() : duration.undo())) return false;
    for (const auto& frame : frames)
        if (!(performing ? frame->perform() : frame->undo())) return false;
    wrapper.GetScore().sendChangeMessage();
    return true;
}

ParameterChangeActionBeforeProjectLoad::ParameterChangeActionBeforeProjectLoad(
    NWSingerWrapper& wrapperToUse, BufferForProjectLoadAction::Ptr sharedBuffer)
    : wrapper(wrapperToUse), buffer(std::move(sharedBuffer)) {}

bool ParameterChangeActionBeforeProjectLoad::undo() {
    // With no voice there is nothing to apply the records to. This still counts as success,
    // because the undo manager clears its history when an undo returns false.
    if (!wrapper.GetVoiceInformation().isValid()) return true;
    return buffer->Apply(false);
}

ParameterChangeActionAfterProjectLoad::ParameterChangeActionAfterProjectLoad(
    NWSingerWrapper&, BufferForProjectLoadAction::Ptr sharedBuffer)
    : buffer(std::move(sharedBuffer)) {}

}  // namespace cantelo
