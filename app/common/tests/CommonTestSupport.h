#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace cantelo {

// A fresh folder for one test, removed afterwards.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const char* name = "cantelo_common_test")
        // Several test processes may make folders of one name at once; a random
        // suffix keeps them apart where a name check alone would race.
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile(juce::String(name) + "_" +
                                                  juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()),
                                              "", false)) {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const juce::File folder;
};

// Collects what the code writes to the JUCE logger.
class CollectingLogger : public juce::Logger {
public:
    CollectingLogger() { juce::Logger::setCurrentLogger(this); }
    ~CollectingLogger() override { juce::Logger::setCurrentLogger(nullptr); }

    void logMessage(const juce::String& message) override { messages.add(message); }

    juce::StringArray messages;
};


}  // namespace cantelo
#include <cstdio>
#include <string>

#include "app/common/Config.h"
#include "platform/ProcessLock.h"

namespace cantelo {

// A settings store whose raw key access the tests use.
class TestConfig : public Config {
public:
    using Config::Config;
    using Config::GetValue;
    using Config::SetValue;
};

// Install, application-data and documents folders below one temporary folder.
class TemporaryProfile {
public:
    TemporaryProfile()
        : install(temporary.folder.getChildFile("install")),
          applicationData(temporary.folder.getChildFile("appdata")),
          documents(temporary.folder.getChildFile("documents")) {}
    // The lock file lives outside the folder; it goes with the profile.
    ~TemporaryProfile() { std::remove(cantelo::platform::ProcessLock(LockName()).GetPath().c_str()); }

    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;

    std::string LockName() const { return Config::GetFileLockName(SettingsFolder()); }

    DefaultFolders Folders() const { return DefaultFolders::Build(install, applicationData, documents); }
    juce::File SettingsFolder() const { return Folders().settingsFolder; }
    juce::File SettingsFile() const { return SettingsFolder().getChildFile("config.json"); }

    void WriteSettingsFile(const juce::String& text) const {
        SettingsFolder().createDirectory();
        SettingsFile().replaceWithText(text);
    }

    juce::var ReadSettingsFile() const { return juce::JSON::parse(SettingsFile().loadFileAsString()); }

    const TemporaryFolder temporary{"cantelo_profile_test"};
    const juce::File install;
    const juce::File applicationData;
    const juce::File documents;
};

// Runs task(0) ... task(count - 1) on threads of their own, released together so that
// they race, and waits for them all.
inline void RunTogether(int count, const std::function<void(int)>& task) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < count; ++index) {
        threads.emplace_back([&, index] {
            ++ready;
            while (ready.load() < count) std::this_thread::yield();
            task(index);
        });
    }
    for (auto& thread : threads) thread.join();
}

}  // namespace cantelo
