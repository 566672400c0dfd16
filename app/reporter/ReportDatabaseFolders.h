#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// The client keeps its crash database in a fresh folder per run under the user's
// private runtime folder (no other user can see, plant or swap anything there). Each
// folder records the program and process that made it, so a later run of the same
// program removes the folders of its earlier runs once their processes have ended,
// never following a link out of them, and never touches folders of others.
namespace ReportDatabaseFolders {

// <private runtime folder>/Nadirwave, inc.; empty when the user has none.
juce::File GetRoot();

// Removes the folders under root that earlier, ended runs of owner left; the count
// removed. Nothing when root is not this user's private folder.
int RemoveLeftovers(const juce::File& root, const juce::String& owner);

// A new private folder named by a random lower-case UUID, marked as owner's and this
// process's; an empty file when it (or a private root) cannot be made.
juce::File CreateForThisRun(const juce::File& root, const juce::String& owner);

// The name of the marker file inside a database folder.
extern const char* const kOwnerFile;

// Reads a marker's text: the process id on the first line, the program on the second.
// False for any other text, or an id that is not a positive decimal number.
bool ParseOwnerMarker(const juce::String& text, juce::String& owner, juce::int64& processId);

}  // namespace ReportDatabaseFolders

}  // namespace cantelo
