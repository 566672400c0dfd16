#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace cantelo {

class MainComponent;

// Carries out the host's commands for the main component, whichever way they were
// invoked (key, menu item, button). The song editor's commands are carried out by the
// editor, which listens to the command manager; here they only pass the repeat filter:
// the same command again within 10 ms is dropped, as a key's auto-repeat can deliver it
// twice through two routes.
class HostCommands {
public:
    static constexpr juce::int64 kRepeatMilliseconds = 10;
    // Fast Forward and Rewind move the position by this much per tick of their timer
    // while their key is held.
    static constexpr int kWindTimerMilliseconds = 2;
    static constexpr double kWindStepSeconds = 0.02;

    explicit HostCommands(MainComponent& owner);
    ~HostCommands();

    // Always true.
    bool Perform(const juce::ApplicationCommandTarget::InvocationInfo& info);

    // The clock of the repeat filter, in milliseconds; the wall clock unless a test sets it.
    std::function<juce::int64()> clock;

    bool IsFastForwarding() const;
    bool IsRewinding() const;

private:
    class WindTimer;

    void Carry(const juce::ApplicationCommandTarget::InvocationInfo& info);
    void UndoOrRedo(bool redo);

    MainComponent& owner;
    juce::CommandID lastCommandId = 0;
    juce::int64 lastCommandTime = 0;
    std::unique_ptr<WindTimer> fastForward, rewind;
};

}  // namespace cantelo
