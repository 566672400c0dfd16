/*
 * Gathers the parameter changes of a song-data load into one object that applies them or takes
 * them back together. The load's opening and closing actions share it: the closing one applies the
 * file's values on perform, and the opening one restores the former values on undo. As an undo
 * runs backwards through a transaction, that restoring comes after the score edits between them
 * have been undone.
 */
#include "app/singer/QspLoadActions.h"

#include <algorithm>
#include <cstdint>

#include "app/songtrack/NWSingerWrapper.h"

namespace cantelo {

BufferForQSPLoadAction::BufferForQSPLoadAction(NWSingerWrapper& wrapperToUse, const std::array<double, 5>& globalValues,
                                               const std::vector<double>& ratios, double shift)
    : wrapper(wrapperToUse),
      duration(wrapperToUse, 1),
      ratioChange(wrapperToUse, ratios),
      shiftChange(wrapperToUse, shift) {
    for (const auto& curve : cantelo::CurveKinds)
        frames.push_back(std::make_unique<FrameParameterSave>(wrapper, curve.kind, 1));
    for (size_t kind = 0; kind < globalValues.size(); ++kind)
        globals.push_back(std::make_unique<GlobalParameterChange>(wrapper, static_cast<int>(kind), globalValues[kind]));
}

int BufferForQSPLoadAction::getSizeInUnits() {
    // Summed in 64 bits and capped, since the parts together could exceed the int that JUCE's undo
    // manager uses to limit its history.
    int64_t units = duration.getSizeInUnits();
    for (const auto& frame : frames) units += frame->getSizeInUnits();
    for (const auto& global : globals) units += global->getSizeInUnits();
    units += ratioChange.getSizeInUnits();
    units += shiftChange.getSizeInUnits();
    return static_cast<int>(std::min<int64_t>(units, INT32_MAX));
}

bool BufferForQSPLoadAction::Apply(bool performing) {
    // Held until the function returns, so the changes and the announcement fall within one edit.
    const NWSingerWrapper::EditBracket edit(wrapper);
    const auto run = [&]() -> bool {
        if (!(performing ? shiftChange.perform() : shiftChange.undo())) return false;
        if (!(performing ? ratioChange.perform() : ratioChange.undo())) return false;
        for (const auto& global : globals)
            if (!(performing ? global->perform() : global->undo())) return false;
        if (!(performing ? duration.perform() : duration.undo())) return false;
        for (const auto& frame : frames)
            if (!(performing ? frame->perform() : frame->undo())) return false;
        return true;
    };
    // The changes run only once the engine has the current score; if that sync fails, none of them
    // is tried.
    const bool applied = wrapper.SyncScoreToEngine() && run();
    wrapper.GetScore().sendChangeMessage();
    return applied;
}

}  // namespace cantelo
