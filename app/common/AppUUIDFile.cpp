/*
 * Reads an identifier from a small text file, or makes a random one and stores it there.
 * ReadOrCreate takes a named lock, reads the file through ParseStored, and only when that gives
 * nothing generates a value, writes it with AtomicFile and reads it back. Failing to get the lock
 * or to write is logged but does not stop it: the caller still gets an identifier.
 */
#include "app/common/AppUUIDFile.h"

#include <array>
#include <chrono>
#include <random>

#include "app/common/AtomicFile.h"
#include "platform/KnownFolders.h"
#include "platform/ProcessLock.h"

namespace cantelo {

namespace {

constexpr const char* kLockName = "Cantelo_app_uuid";
constexpr int kLockWaitMilliseconds = 1000;
constexpr size_t kUuidBytes = 16;

juce::String ReadStoredValue(const juce::File& file) {
    return AppUUIDFile::ParseStored(file.loadFileAsString());
}

}  // namespace

juce::File AppUUIDFile::GetDefaultLocation() {
    // Never a stand-in below /tmp, where another user could plant the identifier.
    std::string folder;
    if (!cantelo::platform::QueryKnownFolder(cantelo::platform::KnownFolder::ApplicationData, folder)) {
        if (!cantelo::platform::QueryHomeFolder(folder)) return {};
        folder += "/.config";
    }
    return juce::File(juce::String::fromUTF8(folder.c_str())).getChildFile("Nadirwave").getChildFile("app_uuid");
}

juce::String AppUUIDFile::ParseStored(const juce::String& fileText) {
    const juce::String stored = fileText.trim();
    return IsValid(stored) ? stored.toLowerCase() : juce::String();
}

// JUCE's parser picks out hex digits and skips other characters, so the text is judged by a round
// trip: 32 digits without dashes parse, but come back dashed and fail the comparison. Lowering the
// case comes first because toDashedString writes lower case.
bool AppUUIDFile::IsValid(const juce::String& text) {
    const juce::String lower = text.toLowerCase();
    return juce::Uuid(lower).toDashedString() == lower;
}

juce::String AppUUIDFile::GenerateVersion4() {
    std::random_device source;
    std::array<juce::uint8, kUuidBytes> bytes{};
    for (auto& byte : bytes) byte = static_cast<juce::uint8>(source() & 0xff);
    // Only the marker bits are forced, the rest stay random: 0xff becomes 0x4f here and 0xbf in
    // byte 8.
    bytes[6] = static_cast<juce::uint8>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<juce::uint8>((bytes[8] & 0x3f) | 0x80);  // variant 10
    return juce::Uuid(bytes.data()).toDashedString();
}

juce::String AppUUIDFile::ReadOrCreate(const juce::File& file) {
    // Without a place to keep it, the identifier lasts for this run only.
    if (file == juce::File()) return GenerateVersion4();
    cantelo::platform::ProcessLock lock(kLockName);
    const bool locked = lock.Enter(std::chrono::milliseconds(kLockWaitMilliseconds));
    if (!locked) juce::Logger::writeToLog("CommonUtilities: proceeding without the app_uuid lock");

    // Read only after the wait for the lock, as another process may have stored its identifier
    // meanwhile.
    juce::String result = ReadStoredValue(file);
    if (result.isEmpty()) {
        result = GenerateVersion4();
        file.getParentDirectory().createDirectory();
        if (AtomicFile::Write(file, result.toRawUTF8(), result.getNumBytesAsUTF8())) {
            // A process that wrote without the lock may have won; its valid value is everyone's.
            const juce::String readBack = ReadStoredValue(file);
            if (readBack.isNotEmpty()) result = readBack;
        } else {
            juce::Logger::writeToLog("CommonUtilities: could not persist app_uuid to " + file.getFullPathName());
        }
    }
    if (locked) lock.Exit();
    return result;
}

}  // namespace cantelo
