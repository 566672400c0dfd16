/*
 * Manages one crash database folder per run below a private root. CreateForThisRun makes a folder
 * with a UUID name and writes a marker with the process id and owner; a later RemoveLeftovers
 * reads such markers back and deletes folders whose process has ended. Both the name and the
 * marker have to fit before anything is deleted, so the writer and the two checks must change
 * together.
 */
#include "app/reporter/ReportDatabaseFolders.h"

#include <string>

#include "app/common/TextFromBytes.h"
#include "platform/FolderTree.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessIdentity.h"
#include "platform/WideText.h"

namespace cantelo {

namespace ReportDatabaseFolders {

const char* const kOwnerFile = "cantelo-owner.txt";

namespace {

constexpr const char* kMakerFolder = "Nadirwave, inc.";
constexpr int kUuidLength = 36;
constexpr juce::int64 kMaxMarkerBytes = 4096;
constexpr int kMaxProcessIdDigits = 18;

// Accepts the 8-4-4-4-12 form with dashes at 8, 13, 18 and 23. Upper-case digits are refused,
// which is why CreateForThisRun lowers the case of its names.
bool IsLowerCaseUuid(const juce::String& name) {
    if (name.length() != kUuidLength) return false;
    for (int i = 0; i < kUuidLength; ++i) {
        const juce::juce_wchar c = name[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Made when missing; false for a folder another user owns or a link.
bool IsPrivate(const juce::File& folder) {
    return cantelo::platform::MakePrivateFolder(folder.getFullPathName().toStdString());
}

// Must stay in the form ParseOwnerMarker reads: 4242 and "Cantelo" give "4242", a line break and
// "Cantelo".
juce::String OwnerText(const juce::String& owner, juce::int64 processId) {
    return juce::String(processId) + "\n" + owner;
}

// True when the folder's marker names owner and a process that no longer runs.
bool IsLeftoverOf(const juce::File& folder, const juce::String& owner) {
    const juce::File marker = folder.getChildFile(kOwnerFile);
    // The size is checked before loading, so an oversized file is never read into memory.
    if (!marker.existsAsFile() || marker.getSize() > kMaxMarkerBytes) return false;
    juce::MemoryBlock bytes;
    if (!marker.loadFileAsData(bytes)) return false;
    juce::String markedOwner;
    juce::int64 processId = 0;
    const juce::String text = TextFromBytes(static_cast<const char*>(bytes.getData()), bytes.getSize());
    return ParseOwnerMarker(text, markedOwner, processId) && markedOwner == owner &&
           !cantelo::platform::IsProcessRunning(processId);
}

}  // namespace

bool ParseOwnerMarker(const juce::String& text, juce::String& owner, juce::int64& processId) {
    const juce::StringArray lines = juce::StringArray::fromLines(text);
    // Eighteen digits always fit a signed 64-bit integer, whose largest value has nineteen, so the
    // conversion below cannot overflow.
    if (lines.size() != 2 || lines[0].isEmpty() || lines[0].length() > kMaxProcessIdDigits ||
        !lines[0].containsOnly("0123456789") || lines[1].isEmpty())
        return false;
    processId = lines[0].getLargeIntValue();
    owner = lines[1];
    // An id of 0 fails here after both outputs have been written, so they count only when the
    // result is true.
    return processId > 0;
}

juce::File GetRoot() {
    std::string runtime;
    bool clearedAtStart = false;
    if (!cantelo::platform::QueryPrivateRuntimeFolder(runtime, clearedAtStart) ||
        !cantelo::platform::IsWellFormedUtf8(runtime))
        return {};
    const juce::String path = juce::String::fromUTF8(runtime.c_str());
    if (!juce::File::isAbsolutePath(path)) return {};
    return juce::File(path).getChildFile(kMakerFolder);
}

int RemoveLeftovers(const juce::File& root, const juce::String& owner) {
    if (root == juce::File() || !IsPrivate(root)) return 0;
    int removed = 0;
    for (const juce::File& folder : root.findChildFiles(juce::File::findDirectories, false)) {
        // Links are passed over before their marker is looked at, so nothing outside the root is
        // considered.
        if (folder.isSymbolicLink() || !IsLowerCaseUuid(folder.getFileName())) continue;
        if (IsLeftoverOf(folder, owner) && cantelo::platform::RemoveFolderTree(folder.getFullPathName().toStdString()))
            ++removed;
    }
    return removed;
}

juce::File CreateForThisRun(const juce::File& root, const juce::String& owner) {
    if (root == juce::File() || !IsPrivate(root)) return {};
    const juce::File folder = root.getChildFile(juce::Uuid().toDashedString().toLowerCase());
    if (!IsPrivate(folder)) return {};
    // Until the marker is written, a RemoveLeftovers in another process leaves the folder alone,
    // because it needs a readable marker.
    folder.getChildFile(kOwnerFile).replaceWithText(OwnerText(owner, cantelo::platform::GetCurrentProcessId()));
    return folder;
}

}  // namespace ReportDatabaseFolders

}  // namespace cantelo
