#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace cantelo {

// Every folder the program reads or writes by default, built below three base
// folders: the install folder, the user's application-data folder and the user's
// documents folder. A base the platform could not tell is empty, and so is every
// folder built on it: nothing is ever placed relative to the working folder.
struct DefaultFolders {
    juce::File installFolder;
    juce::File makerDataFolder;         // <application data>/Nadirwave
    juce::File settingsFolder;          // .../Nadirwave/Cantelo/Host, holds config.json
    juce::File oldSettingsFolder;       // .../Nadirwave/Host, where older releases kept it
    juce::File dictionaryFolder;        // <install>/dic/Singer
    juce::File voicesFolder;            // .../Nadirwave/Cantelo/voices/Singer
    juce::File reporterFolder;          // <install>/reporter
    juce::File noticeFolder;            // <install>/docs/third-party
    juce::File hostDataFolder;          // the settings folder again, for the host program's own files
    juce::File pluginSettingsFolder;    // .../Nadirwave/Cantelo/Singer, the plug-ins' own files
    juce::File freezeFolder;            // <documents>/Nadirwave/Freeze
    juce::File productDocumentsFolder;  // <documents>/Nadirwave/Cantelo
    juce::File fontFile;                // <install>/font/NotoSansCJKjp-Regular.otf
    juce::File backupFolder;            // <documents>/Nadirwave/Cantelo/Backup
    juce::File documentsFolder;
    // Asked again on each use: the log folder follows a documents folder that moves.
    std::function<juce::File()> queryDocumentsFolder;

    static DefaultFolders Build(const juce::File& install, const juce::File& applicationData,
                                const juce::File& documents);
    // From the platform's folders; a query that fails is logged and leaves its folders empty.
    static DefaultFolders QueryPlatform();
    // QueryPlatform's result, built once for the process.
    static const DefaultFolders& Get();

    // <documents>/Nadirwave/Host, with the documents folder asked again.
    juce::File GetLogFolder() const;
    // <documents>/Nadirwave/Singer, the plug-ins' log folder, asked the same way.
    juce::File GetPluginLogFolder() const;
};

}  // namespace cantelo
