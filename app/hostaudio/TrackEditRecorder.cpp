/*
 * Runs actions through the shared undo manager and leaves breadcrumbs when a reporter exists.
 */
#include "app/hostaudio/TrackEditRecorder.h"

#include "app/reporter/SentryWrapper.h"

namespace cantelo {

TrackEditRecorder::TrackEditRecorder(juce::UndoManager& undo, std::unique_ptr<SentryWrapper>& reporterHolder)
    : undoManager(undo), reporter(reporterHolder) {}

// The undo manager takes ownership of the action, even when it fails, so callers pass a new object
// and must not touch it afterwards.
bool TrackEditRecorder::Perform(juce::UndoableAction* action, const juce::String& failure) {
    if (undoManager.perform(action)) return true;
    AddProblem(failure);
    return false;
}

void TrackEditRecorder::AddBreadcrumb(const juce::String& text) const {
    if (reporter != nullptr) reporter->AddBreadcrumb(false, text);
}

void TrackEditRecorder::AddProblem(const juce::String& text) const {
    if (reporter != nullptr) reporter->AddBreadcrumb(true, text);
}

}  // namespace cantelo
