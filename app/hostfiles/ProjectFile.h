#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "app/common/ValueTreeBinaryReader.h"

namespace cantelo {

// The host's project file: one value tree of type NWSolution in JUCE's binary stream
// format, nothing before or after it. Reading goes through the bounded reader, so a
// damaged or foreign file ends in a clear failure; writing is atomic, so a kill at any
// moment leaves the previous file or the new one, never half of either.
namespace ProjectFile {

inline constexpr const char* kExtension = ".nwsln";
inline constexpr const char* kRootType = "NWSolution";
inline constexpr const char* kVersionProperty = "VersionOfAppFileSaved";
inline constexpr const char* kApplicationName = "Cantelo";
inline constexpr const char* kNewProjectName = NEEDS_TRANS("(New Project)");
inline constexpr const char* kOpenFailedMessage = NEEDS_TRANS("Failed to open project.");
inline constexpr const char* kSaveFailedMessage = NEEDS_TRANS("Failed to save project.");
// Files larger than this are not read: no project comes near it.
inline constexpr juce::int64 kMaxFileBytes = juce::int64(1) << 31;

// The text from the last "." when that lies after the last path separator is exactly
// the project extension (case counts).
bool HasProjectExtension(const juce::String& path);
// A path OpenProjectFile acts on: an existing file (not a folder) with the extension.
bool IsOpenablePath(const juce::String& path);
// The file Save As writes for the chosen one: the extension appended to the whole name
// when the chosen name does not end in it exactly.
juce::File SaveAsTarget(const juce::File& chosen);
// The window title for a project file: its name without the extension, or the new
// project's name, then " - Cantelo".
juce::String WindowTitle(const juce::File& projectFile);

// The tree of a project file's bytes; a failure when they are not one NWSolution tree.
ValueTreeReadResult ReadBytes(const void* data, size_t size);
ValueTreeReadResult Read(const juce::File& file);

// The tree written as a project file atomically (see AtomicFile).
bool WriteTreeAtomically(const juce::File& target, const juce::ValueTree& tree);

// The unsaved-changes test over time stamps in milliseconds: the last save (0 when none
// since the project was made or opened), the current undo transaction (0 when none) and
// the first transaction that could be redone (now when none).
bool IsModified(juce::int64 savedStamp, juce::int64 undoStamp, juce::int64 redoStamp);
// Whether a file saved by the given version may hold what this version cannot read; an
// empty version counts as newer.
bool IsSavedByNewerVersion(const juce::String& fileVersion);
// The version a project tree says saved it, as text; "" when it names none or names it
// by a number that cannot be one (SavedVersionText).
juce::String SavedVersionOf(const juce::ValueTree& tree);

}  // namespace ProjectFile

}  // namespace cantelo
