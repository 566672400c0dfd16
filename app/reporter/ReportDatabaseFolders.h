#pragma once

#include <juce_core/juce_core.h>

// The client keeps its crash database in a fresh folder per run under the
// temporary folder. Each folder records the program and process that made it, so
// a later run of the same program removes the folders of its earlier runs once
// their processes have ended, and never touches folders of others.
namespace ReportDatabaseFolders {

// <temporary>/Nadirwave, inc.; empty when the platform cannot tell a usable temporary folder.
juce::File GetRoot();

// Removes the folders under root that earlier, ended runs of owner left; the count removed.
int RemoveLeftovers(const juce::File& root, const juce::String& owner);

// A new folder named by a random lower-case UUID, marked as owner's and this process's;
// an empty file when it cannot be made.
juce::File CreateForThisRun(const juce::File& root, const juce::String& owner);

// The name of the marker file inside a database folder.
extern const char* const kOwnerFile;

// Reads a marker's text: the process id on the first line, the program on the second.
// False for any other text, or an id that is not a positive decimal number.
bool ParseOwnerMarker(const juce::String& text, juce::String& owner, juce::int64& processId);

}  // namespace ReportDatabaseFolders
