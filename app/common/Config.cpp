#include "app/common/Config.h"

#include <string>

#include "app/common/AtomicFile.h"
#include "app/common/JsonText.h"
#include "app/common/SafeVarConversions.h"
#include "app/common/SharedFolder.h"

namespace cantelo {

namespace {

constexpr const char* kSettingsFileName = "config.json";
// What earlier releases named the temporary files of config.json.
constexpr const char* kTemporaryFilePattern = "config_temp*.json";
constexpr int kJsonDecimalPlaces = 15;
// Programs take the lock in turn and hold it only while they rewrite a small file;
// waiting this long means the holder hangs, and the set fails rather than write
// over what the holder may still write.
constexpr std::chrono::milliseconds kFileLockWait{10000};

// A JSON object; JUCE counts arrays as objects too, so the test asks for the object itself.
bool IsJsonObject(const juce::var& value) {
    return value.getDynamicObject() != nullptr;
}

bool HoldsAnObject(const juce::File& file) {
    return IsJsonObject(ParseJsonText(file.loadFileAsString()));
}

// A folder that holds at least one file directly inside it (hidden ones count).
bool HoldsFiles(const juce::File& folder) {
    return folder.isDirectory() && folder.getNumberOfChildFiles(juce::File::findFiles) > 0;
}

// Files first, then each sub-folder the same way; stops at the first failure.
bool CopyFolder(const juce::File& source, const juce::File& target) {
    if (!target.createDirectory()) return false;
    for (const auto& file : source.findChildFiles(juce::File::findFiles, false)) {
        if (!file.copyFileTo(target.getChildFile(file.getFileName()))) return false;
    }
    for (const auto& folder : source.findChildFiles(juce::File::findDirectories, false)) {
        if (!CopyFolder(folder, target.getChildFile(folder.getFileName()))) return false;
    }
    return true;
}

}  // namespace

Config& Config::GetInstance() {
    static Config instance(DefaultFolders::Get());
    return instance;
}

Config::Config(DefaultFolders defaultFolders)
    : settings(new juce::DynamicObject()),
      fileLock(GetFileLockName(defaultFolders.settingsFolder)),
      folders(std::move(defaultFolders)) {
    MigrateOldSettings();
}

Config::~Config() = default;

std::string Config::GetFileLockName(const juce::File& settingsFolder) {
    return "Cantelo_config_" + juce::String::toHexString(settingsFolder.getFullPathName().hashCode64()).toStdString();
}

juce::File Config::GetSettingsFile() const {
    if (folders.settingsFolder == juce::File()) return {};
    return folders.settingsFolder.getChildFile(kSettingsFileName);
}

bool Config::CreateSettingsFolder() const {
    return MakeSharedFolder(folders.settingsFolder);
}

void Config::MigrateOldSettings() const {
    if (folders.settingsFolder == juce::File() || HoldsFiles(folders.settingsFolder)) return;
    if (folders.oldSettingsFolder == juce::File() || !HoldsFiles(folders.oldSettingsFolder)) return;
    CopyFolder(folders.oldSettingsFolder, folders.settingsFolder);
}

bool Config::Load() {
    const juce::ScopedLock scopedLock(lock);
    if (!CreateSettingsFolder()) return false;
    const juce::File file = GetSettingsFile();
    if (!file.existsAsFile()) return false;
    return ReadSettingsText(file.loadFileAsString());
}

bool Config::ReadSettingsText(const juce::String& text) {
    const juce::ScopedLock scopedLock(lock);
    settings = ParseJsonText(text);
    if (IsJsonObject(settings)) return true;
    settings = juce::var(new juce::DynamicObject());
    return false;
}

bool Config::Save() {
    const juce::ScopedLock scopedLock(lock);
    return SaveSettings(false);
}

bool Config::SaveSettings(bool fileJustRead) {
    if (!CreateSettingsFolder()) return false;
    auto* object = settings.getDynamicObject();
    if (object == nullptr || object->getProperties().isEmpty()) return false;
    const FileLockScope fileLockScope(*this);
    if (!fileLockScope.IsHeld()) return false;
    const juce::File file = GetSettingsFile();
    if (!fileJustRead && file.existsAsFile() && file.getSize() > 0 && !HoldsAnObject(file) &&
        !KeepUnreadableFile(file)) {
        return false;
    }
    if (!WriteJSONFile(file, settings.clone())) return false;
    RemoveLeftoverTemporaryFiles();
    return true;
}

// Only a program killed while it saved leaves a temporary file behind: every save
// holds the lock, so no other program is writing one now.
void Config::RemoveLeftoverTemporaryFiles() const {
    for (const auto& leftover :
         folders.settingsFolder.findChildFiles(juce::File::findFiles, false, kTemporaryFilePattern)) {
        leftover.deleteFile();
    }
}

Config::FileLockScope::FileLockScope(Config& owner) : config(owner) {
    if (config.fileLockDepth == 0 && !config.fileLock.Enter(kFileLockWait)) {
        juce::Logger::writeToLog("Failed to save the settings: another program kept " +
                                 config.GetSettingsFile().getFullPathName() + " locked.");
        return;
    }
    ++config.fileLockDepth;
    held = true;
}

Config::FileLockScope::~FileLockScope() {
    if (!held) return;
    if (--config.fileLockDepth == 0) config.fileLock.Exit();
}

// The settings that a file no one can read held may still be recovered by hand.
bool Config::KeepUnreadableFile(const juce::File& file) const {
    const juce::File backup = file.getSiblingFile(file.getFileName() + ".bad").getNonexistentSibling();
    if (!file.moveFileTo(backup)) {
        juce::Logger::writeToLog("Failed to read " + file.getFullPathName() +
                                 ", and failed to keep it aside; settings are not saved.");
        return false;
    }
    juce::Logger::writeToLog("Failed to read " + file.getFullPathName() + "; kept it as " + backup.getFullPathName() +
                             ".");
    return true;
}

bool Config::WriteJSONFile(const juce::File& target, const juce::var& value) {
    return AtomicFile::Write(target, [&value](juce::OutputStream& stream) {
        juce::JSON::writeToStream(stream, value, false, kJsonDecimalPlaces);
        return true;
    });
}

juce::var Config::GetValue(const juce::Identifier& key) {
    const juce::ScopedLock scopedLock(lock);
    Load();
    auto* object = settings.getDynamicObject();
    return object != nullptr ? object->getProperty(key) : juce::var();
}

bool Config::SetValue(const juce::Identifier& key, const juce::var& value) {
    const juce::ScopedLock scopedLock(lock);
    // Without a settings folder nothing is shared: the value lives in memory only.
    if (folders.settingsFolder == juce::File() || !CreateSettingsFolder()) {
        if (auto* object = settings.getDynamicObject()) object->setProperty(key, value);
        return false;
    }
    // Read, change and write under one hold of the lock, or another program's key
    // written in between would be lost.
    const FileLockScope fileLockScope(*this);
    if (!fileLockScope.IsHeld()) return false;
    const bool fileJustRead = Load();
    if (auto* object = settings.getDynamicObject()) object->setProperty(key, value);
    return SaveSettings(fileJustRead);
}

bool Config::GetFlag(const juce::Identifier& key, bool defaultValue) {
    const juce::var value = GetValue(key);
    return value.isVoid() ? defaultValue : static_cast<bool>(value);
}

int Config::GetInteger(const juce::Identifier& key, int defaultValue) {
    const juce::var value = GetValue(key);
    return value.isVoid() ? defaultValue : ToIntSafely(value);
}

double Config::GetReal(const juce::Identifier& key, double defaultValue) {
    const juce::var value = GetValue(key);
    return value.isVoid() ? defaultValue : static_cast<double>(value);
}

juce::String Config::GetText(const juce::Identifier& key, const juce::String& defaultValue) {
    const juce::var value = GetValue(key);
    return value.isVoid() ? defaultValue : value.toString();
}

bool Config::GetFlagWithLegacyFallback(const juce::Identifier& key, bool defaultValue) {
    static const juce::Identifier legacyKey{"adjust_background_and_lyrics"};
    const juce::ScopedLock scopedLock(lock);
    Load();
    auto* object = settings.getDynamicObject();
    for (const auto* name : {&key, &legacyKey}) {
        const juce::var value = object != nullptr ? object->getProperty(*name) : juce::var();
        if (value.isBool()) return static_cast<bool>(value);
    }
    return defaultValue;
}

}  // namespace cantelo
