#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace cantelo {

class SentryWrapper;

// The host's one undo history as the track edits, the imports and the project loads
// record into it, with the crash reporter's breadcrumbs beside it. Message thread only.
class TrackEditRecorder {
public:
    // The reporter is read at every use and may be empty; both outlive the recorder.
    TrackEditRecorder(juce::UndoManager& undo, std::unique_ptr<SentryWrapper>& reporter);

    // Performs an action of the current transaction; a failure leaves its text as a
    // problem breadcrumb.
    bool Perform(juce::UndoableAction* action, const juce::String& failure);
    void AddBreadcrumb(const juce::String& text) const;
    void AddProblem(const juce::String& text) const;
    juce::UndoManager& GetUndoManager() const { return undoManager; }

private:
    juce::UndoManager& undoManager;
    std::unique_ptr<SentryWrapper>& reporter;
};

}  // namespace cantelo
