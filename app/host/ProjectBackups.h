#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace cantelo {

// The automatic backup: every five minutes the project as it stands is written to
// project_<local time>.nwsln in the backup folder, whether it changed or not, and our
// backups older than five days are deleted. It touches neither the project's file nor
// its saved state.
class ProjectBackups : private juce::Timer {
public:
    static constexpr int kPeriodMilliseconds = 300000;
    static constexpr juce::int64 kKeepMilliseconds = 432000000;

    ProjectBackups(std::function<juce::ValueTree()> projectState, std::function<juce::File()> folder);
    ~ProjectBackups() override;

    void Start() { startTimer(kPeriodMilliseconds); }
    // One period's work: the old backups removed, the project written.
    void Tick();

    // The time a period runs at; the wall clock unless a test sets it.
    std::function<juce::Time()> clock;

    static juce::String FileNameFor(juce::Time localTime);
    // Whether a name is one FileNameFor gives.
    static bool IsBackupName(const juce::String& name);
    // Deletes our backups in the folder created more than five days before now, and the
    // audio of projects without a file that no state named for as long; other files, and
    // files whose times cannot be read, stay.
    static void RemoveOld(const juce::File& folder, juce::Time now);

private:
    void timerCallback() override { Tick(); }

    std::function<juce::ValueTree()> projectState;
    std::function<juce::File()> folder;
};

}  // namespace cantelo
