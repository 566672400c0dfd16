#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <vector>

#include "app/songedits/ParameterSaveActions.h"
#include "app/songtrack/SongTrackActions.h"

namespace cantelo {

class NWSingerWrapper;

// What a song-data load replaces besides the score, shared by the two actions that
// bracket the load: the timing and the curves are dropped for the file's, and the
// five global values, the style mix and the tuning shift become the file's.
class BufferForQSPLoadAction : public juce::ReferenceCountedObject {
public:
    using Ptr = juce::ReferenceCountedObjectPtr<BufferForQSPLoadAction>;

    // globals: the file's values of the global kinds 0-4.
    BufferForQSPLoadAction(NWSingerWrapper& wrapper, const std::array<double, 5>& globals,
                           const std::vector<double>& ratios, double shift);

    // Analyses the score again (false if that fails), then performs or undoes the shift, the style mix, the
    // globals, the timing and the curves in that order; false at the first failure.
    // The score announces a change afterwards in every case.
    bool Apply(bool performing);
    int getSizeInUnits();

private:
    NWSingerWrapper& wrapper;
    DurationParameterSave duration;
    std::vector<std::unique_ptr<FrameParameterSave>> frames;
    std::vector<std::unique_ptr<GlobalParameterChange>> globals;
    GlobalInterpolationRatioChange ratioChange;
    VocoderLogF0ShiftChange shiftChange;
};

// Opens a song-data load: does nothing, and puts everything back on undo.
class ParameterChangeActionBeforeQSPLoad : public juce::UndoableAction {
public:
    explicit ParameterChangeActionBeforeQSPLoad(BufferForQSPLoadAction::Ptr buffer) : buffer(std::move(buffer)) {}
    bool perform() override { return true; }
    bool undo() override { return buffer->Apply(false); }
    int getSizeInUnits() override { return buffer->getSizeInUnits(); }

private:
    BufferForQSPLoadAction::Ptr buffer;
};

// Closes a song-data load: applies the file's values; does nothing on undo.
class ParameterChangeActionAfterQSPLoad : public juce::UndoableAction {
public:
    explicit ParameterChangeActionAfterQSPLoad(BufferForQSPLoadAction::Ptr buffer) : buffer(std::move(buffer)) {}
    bool perform() override { return buffer->Apply(true); }
    bool undo() override { return true; }
    int getSizeInUnits() override { return buffer->getSizeInUnits(); }

private:
    BufferForQSPLoadAction::Ptr buffer;
};

}  // namespace cantelo
