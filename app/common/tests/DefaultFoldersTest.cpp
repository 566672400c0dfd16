/*
 * Checks how DefaultFolders and Config derive the program's folders from three bases: install,
 * application data and documents. Some tests pass the bases in directly, others set environment
 * variables and let QueryPlatform() find them. A base that is missing, relative or malformed must
 * give empty juce::File values, not paths that land in the working directory. The tests that query
 * the platform set their variables first, and those that expect failure messages also create the
 * logger before the query.
 */
#include <gtest/gtest.h>

#include "app/common/Config.h"
#include "app/common/DefaultFolders.h"
#include "app/common/tests/CommonTestSupport.h"
#include "platform/tests/ScopedEnvironment.h"

namespace cantelo {

namespace {

// A folder outside the base gives a path starting with "..", so the comparison with the expected
// path fails then too.
juce::String PathBelow(const juce::File& base, const juce::File& file) {
    return file.getRelativePathFrom(base);
}

}  // namespace

TEST(DefaultFolders, EachFolderLiesBelowItsBase) {
    const TemporaryProfile profile;
    const Config config(profile.Folders());
    const DefaultFolders folders = profile.Folders();
    // Each row holds a label for failure messages, the base, the folder under test and its
    // expected path below that base. The backup row, for example, expects
    // documents/Nadirwave/Cantelo/Backup, which PathBelow() reduces to "Nadirwave/Cantelo/Backup".
    const struct {
        const char* what;
        juce::File base;
        juce::File folder;
        const char* path;
    } cases[] = {
        {"dictionary", profile.install, config.GetDictionaryDirectory(), "dic/Singer"},
        {"reporter", profile.install, config.GetReporterDirectory(), "reporter"},
        {"notices", profile.install, config.GetThirdPartyNoticeDirectory(), "docs/third-party"},
        {"font", profile.install, config.GetFontFile(), "font/NotoSansCJKjp-Regular.otf"},
        {"maker data", profile.applicationData, folders.makerDataFolder, "Nadirwave"},
        {"settings", profile.applicationData, folders.settingsFolder, "Nadirwave/Cantelo/Host"},
        {"old settings", profile.applicationData, folders.oldSettingsFolder, "Nadirwave/Host"},
        {"voices", profile.applicationData, config.GetVoicesDirectory(), "Nadirwave/Cantelo/voices/Singer"},
        {"host data", profile.applicationData, config.GetHostDataDirectory(), "Nadirwave/Cantelo/Host"},
        {"plug-in settings", profile.applicationData, config.GetPluginSettingsDirectory(), "Nadirwave/Cantelo/Singer"},
        {"freeze", profile.documents, config.GetFreezeDirectory(), "Nadirwave/Freeze"},
        {"product documents", profile.documents, config.GetDocumentsDirectory(), "Nadirwave/Cantelo"},
        {"backup", profile.documents, config.GetBackupDirectory(), "Nadirwave/Cantelo/Backup"},
        {"log", profile.documents, config.GetLogDirectory(), "Nadirwave/Host"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathBelow(c.base, c.folder), c.path) << c.what;
    // The host's data and settings share one folder, reached through Config and DefaultFolders
    // alike, so moving one without the other breaks this check.
    EXPECT_EQ(config.GetHostDataDirectory(), folders.settingsFolder);
    EXPECT_EQ(config.GetSettingsFile(), folders.settingsFolder.getChildFile("config.json"));
    EXPECT_FALSE(profile.temporary.folder.getChildFile("appdata").exists());  // nothing is created
}

TEST(DefaultFolders, AnUnknownBaseLeavesItsFoldersEmpty) {
    const juce::File documents("/docs");
    // Only the third base, documents, is known here. Folders below the other two must stay empty,
    // while the documents ones are still built.
    const DefaultFolders folders = DefaultFolders::Build({}, {}, documents);
    for (const auto& folder : {folders.installFolder, folders.dictionaryFolder, folders.fontFile,
                               folders.makerDataFolder, folders.settingsFolder, folders.voicesFolder})
        EXPECT_EQ(folder, juce::File());
    EXPECT_EQ(folders.backupFolder.getFullPathName(), "/docs/Nadirwave/Cantelo/Backup");
    EXPECT_EQ(folders.freezeFolder.getFullPathName(), "/docs/Nadirwave/Freeze");
    EXPECT_EQ(folders.GetLogFolder().getFullPathName(), "/docs/Nadirwave/Host");
    EXPECT_EQ(folders.GetPluginLogFolder().getFullPathName(), "/docs/Nadirwave/Singer");
    // With no documents base either, the log folders must be empty too, not a relative
    // "Nadirwave/Host".
    EXPECT_EQ(DefaultFolders::Build({}, {}, {}).GetLogFolder(), juce::File());
    EXPECT_EQ(DefaultFolders::Build({}, {}, {}).GetPluginLogFolder(), juce::File());
}

TEST(DefaultFolders, ThePlatformGivesTheBases) {
    const TemporaryProfile profile;
    ScopedEnvironment environment;
    environment.Set("CANTELO_INSTALL_DIR", profile.install.getFullPathName().toRawUTF8());
    environment.Set("XDG_CONFIG_HOME", profile.applicationData.getFullPathName().toRawUTF8());
    environment.Set("XDG_DOCUMENTS_DIR", profile.documents.getFullPathName().toRawUTF8());
    const DefaultFolders folders = DefaultFolders::QueryPlatform();
    EXPECT_EQ(folders.installFolder, profile.install);
    EXPECT_EQ(folders.settingsFolder, profile.SettingsFolder());
    EXPECT_EQ(folders.documentsFolder, profile.documents);

    // The log folder follows the documents folder when it moves.
    const juce::File moved = profile.temporary.folder.getChildFile("moved");
    // The variable changes after the query, on the same folders object. GetLogFolder() must give
    // the new place, while backupFolder keeps the path fixed at query time.
    environment.Set("XDG_DOCUMENTS_DIR", moved.getFullPathName().toRawUTF8());
    EXPECT_EQ(folders.GetLogFolder(), moved.getChildFile("Nadirwave").getChildFile("Host"));
    // Three steps up undo Nadirwave/Cantelo/Backup and lead back to the original documents folder.
    EXPECT_EQ(folders.backupFolder.getParentDirectory().getParentDirectory().getParentDirectory(), profile.documents);
}

TEST(DefaultFolders, AFailedQueryIsReportedAndNeverTheWorkingFolder) {
    ScopedEnvironment environment;
    // HOME is cleared along with XDG_CONFIG_HOME so that no application data folder can be derived
    // from it as a fallback.
    environment.Set("HOME", nullptr);
    environment.Set("XDG_CONFIG_HOME", nullptr);
    // A relative value counts as unknown. If it were accepted, the documents folders would depend
    // on where the program was started.
    environment.Set("XDG_DOCUMENTS_DIR", "documents-relative");
    const CollectingLogger logger;
    const DefaultFolders folders = DefaultFolders::QueryPlatform();
    EXPECT_EQ(folders.settingsFolder, juce::File());
    EXPECT_EQ(folders.voicesFolder, juce::File());
    EXPECT_EQ(folders.backupFolder, juce::File());
    EXPECT_EQ(folders.GetLogFolder(), juce::File());
    EXPECT_NE(folders.installFolder, juce::File());  // the program's own folder
    EXPECT_TRUE(logger.messages.contains("Failed to find the application data folder."))
        << logger.messages.joinIntoString("\n");
    EXPECT_TRUE(logger.messages.contains("Failed to find the documents folder."));

    // With an empty settings folder, a changed setting must still read back, and the last check
    // makes sure that neither the query nor the change left a Nadirwave folder in the working
    // directory.
    Config config(folders);
    config.SetColorMode(1);  // kept in memory only
    EXPECT_EQ(config.GetColorMode(), 1);
    EXPECT_FALSE(juce::File::getCurrentWorkingDirectory().getChildFile("Nadirwave").exists());
}

TEST(DefaultFolders, AFolderVariableOfMalformedTextCountsAsUnknown) {
    const TemporaryProfile profile;
    ScopedEnvironment environment;
    // In UTF-8, C3 opens a two-byte sequence and must be followed by a byte from 80 to BF, so 28
    // makes the text invalid. The valid path in front of it must not be used on its own.
    const std::string malformed = profile.applicationData.getFullPathName().toStdString() + "\xC3\x28";
    environment.Set("XDG_CONFIG_HOME", malformed.c_str());
    environment.Set("XDG_DOCUMENTS_DIR", profile.documents.getFullPathName().toRawUTF8());
    const CollectingLogger logger;
    const DefaultFolders folders = DefaultFolders::QueryPlatform();
    EXPECT_EQ(folders.settingsFolder, juce::File());
    // The variables are judged separately: a malformed application data path leaves the documents
    // folder intact.
    EXPECT_EQ(folders.documentsFolder, profile.documents);
    EXPECT_TRUE(logger.messages.contains("Failed to find the application data folder."));
}

}  // namespace cantelo
