/*
 * Derives the program's default folders from the install, application-data and documents folders.
 * QueryPlatform asks the platform for these bases and hands them to Build, which only joins names
 * and so works with any bases given to it. Get keeps one such result for the process. The two log
 * folders are worked out on each call instead, through the query function that Build sets and
 * QueryPlatform replaces.
 */
#include "app/common/DefaultFolders.h"

#include <initializer_list>
#include <string>

#include "platform/KnownFolders.h"
#include "platform/WideText.h"

namespace cantelo {

namespace {

// Both names are parts of paths on users' disks, so changing one makes the program look for
// existing settings, voices and backups elsewhere.
constexpr const char* kMaker = "Nadirwave";
constexpr const char* kProduct = "Cantelo";

// base/name/name...; empty when the base is.
juce::File Below(const juce::File& base, std::initializer_list<const char*> names) {
    // Without this, the names would be joined to an empty path instead of leaving the result
    // empty.
    if (base == juce::File()) return {};
    juce::File result = base;
    for (const char* name : names) result = result.getChildFile(name);
    return result;
}

// A path from the environment that is not well-formed UTF-8 is refused like a missing one:
// decoding it leniently would name another folder.
juce::File FromPlatformPath(bool found, const std::string& path, const char* what) {
    if (found && cantelo::platform::IsWellFormedUtf8(path)) return juce::File(juce::String::fromUTF8(path.c_str()));
    juce::Logger::writeToLog(juce::String("Failed to find the ") + what + " folder.");
    return {};
}

juce::File QueryKnownFolder(cantelo::platform::KnownFolder folder, const char* what) {
    std::string path;
    const bool found = cantelo::platform::QueryKnownFolder(folder, path);
    return FromPlatformPath(found, path, what);
}

juce::File QueryDocuments() {
    return QueryKnownFolder(cantelo::platform::KnownFolder::Documents, "documents");
}

}  // namespace

DefaultFolders DefaultFolders::Build(const juce::File& install, const juce::File& applicationData,
                                     const juce::File& documents) {
    DefaultFolders folders;
    folders.installFolder = install;
    // Comes first because the settings, voices and plug-in folders build on it; settingsFolder
    // likewise has to be set before hostDataFolder copies it.
    folders.makerDataFolder = Below(applicationData, {kMaker});
    folders.settingsFolder = Below(folders.makerDataFolder, {kProduct, "Host"});
    folders.oldSettingsFolder = Below(folders.makerDataFolder, {"Host"});
    folders.dictionaryFolder = Below(install, {"dic", "Singer"});
    folders.voicesFolder = Below(folders.makerDataFolder, {kProduct, "voices", "Singer"});
    folders.reporterFolder = Below(install, {"reporter"});
    folders.noticeFolder = Below(install, {"docs", "third-party"});
    folders.hostDataFolder = folders.settingsFolder;
    folders.pluginSettingsFolder = Below(folders.makerDataFolder, {kProduct, "Singer"});
    folders.freezeFolder = Below(documents, {kMaker, "Freeze"});
    folders.productDocumentsFolder = Below(documents, {kMaker, kProduct});
    folders.fontFile = Below(install, {"font", "NotoSansCJKjp-Regular.otf"});
    folders.backupFolder = Below(documents, {kMaker, kProduct, "Backup"});
    folders.documentsFolder = documents;
    // A fixed answer, so a set made by Build alone never asks the platform.
    folders.queryDocumentsFolder = [documents] { return documents; };
    return folders;
}

DefaultFolders DefaultFolders::QueryPlatform() {
    std::string install;
    const bool installFound = cantelo::platform::QueryInstallFolder(install);
    DefaultFolders folders = Build(
        FromPlatformPath(installFound, install, "install"),
        QueryKnownFolder(cantelo::platform::KnownFolder::ApplicationData, "application data"), QueryDocuments());
    folders.queryDocumentsFolder = QueryDocuments;
    return folders;
}

const DefaultFolders& DefaultFolders::Get() {
    // Built by the first caller; C++ makes other threads wait until it is complete. A base folder
    // that was not found then stays empty until the program restarts.
    static const DefaultFolders folders = QueryPlatform();
    return folders;
}

juce::File DefaultFolders::GetLogFolder() const {
    // A DefaultFolders not made by Build may hold no query, and calling an empty std::function
    // throws, so the stored folder serves instead.
    return Below(queryDocumentsFolder ? queryDocumentsFolder() : documentsFolder, {kMaker, "Host"});
}

juce::File DefaultFolders::GetPluginLogFolder() const {
    return Below(queryDocumentsFolder ? queryDocumentsFolder() : documentsFolder, {kMaker, "Singer"});
}

}  // namespace cantelo
