/*
 * Loads ONNX Runtime once for the process and hands out its function table after checking it.
 * GetApi takes the mutex and calls LoadLocked, which tries the candidate folders, checks the
 * release, the API version and a status round trip, and only then stores the result in the shared
 * LoadedRuntime. A failed attempt stores nothing, so the next call tries again. ThrowOnOrtError
 * turns the statuses that table calls return into exceptions.
 */
#include "engine/voice/OnnxRuntimeLibrary.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "engine/voice/OrtException.h"
#include "platform/DynamicLibrary.h"
#include "platform/ModuleFolder.h"
#include "platform/KnownFolders.h"

namespace nwsinger2 {

namespace {

using cantelo::platform::DynamicLibrary;

constexpr const char* kSelfCheckMessage = "self-check";

// The mutex guards all the other members. A non-null api means that loading succeeded and is not
// repeated.
struct LoadedRuntime {
    std::mutex mutex;
    std::string folder;
    DynamicLibrary library;
    const ort::Api* api = nullptr;
    std::string version;
};

LoadedRuntime& Runtime() {
    // A local static is built on first use, and the language makes that safe between threads.
    static LoadedRuntime runtime;
    return runtime;
}

// The install folder the settings use ($CANTELO_INSTALL_DIR, else a plug-in bundle's
// Resources folder, else the binary's folder), then the binary's own folder.
std::vector<std::string> CandidateFolders(const std::string& configured) {
    // A configured folder is the only one tried; there is no fallback to the others.
    if (!configured.empty()) return {configured};
    std::vector<std::string> folders;
    std::string installFolder;
    if (cantelo::platform::QueryInstallFolder(installFolder)) folders.push_back(installFolder);
    const std::string moduleFolder = cantelo::platform::GetModuleFolder();
    // Skips the binary's folder when it equals the install folder, so the same path is not tried
    // and reported twice.
    if (!moduleFolder.empty() && moduleFolder != installFolder) folders.push_back(moduleFolder);
    return folders;
}

// Never returns, so the checks in LoadLocked can use a pointer right after refusing a null one.
[[noreturn]] void Refuse(const std::string& why) {
    throw Ort::Exception("ONNX Runtime 1.18 is not usable: " + why, ort::ORT_FAIL);
}

// Slots 0, 1, 2 and 93 must behave as their names say before any other slot is called.
bool AnswersStatusRoundTrip(const ort::Api& api) {
    ort::Status* status = api.CreateStatus(ort::ORT_INVALID_ARGUMENT, kSelfCheckMessage);
    if (status == nullptr) return false;
    const bool answers = api.GetErrorCode(status) == ort::ORT_INVALID_ARGUMENT &&
                         std::strcmp(api.GetErrorMessage(status), kSelfCheckMessage) == 0;
    api.ReleaseStatus(status);
    return answers;
}

// Called with the runtime's mutex held.
void LoadLocked(LoadedRuntime& runtime) {
    if (runtime.api != nullptr) return;
    std::string failures;
    // A local object until every check has passed; a refusal part way leaves the shared state as
    // it was.
    DynamicLibrary library;
    for (const std::string& folder : CandidateFolders(runtime.folder)) {
        const std::string path = folder + "/" + ort::kLibraryFileName;
        if (library.Load(path, DynamicLibrary::Residency::KeepMapped)) break;
        // Collects the reason for each folder, so the final message explains every failed attempt.
        failures += (failures.empty() ? "" : "; ") + library.GetLastError();
    }
    if (!library.IsLoaded()) Refuse("cannot load " + std::string(ort::kLibraryFileName) + " (" + failures + ")");

    auto getApiBase = library.FindFunction<ort::GetApiBaseFunction>("OrtGetApiBase");
    if (getApiBase == nullptr) Refuse("the library has no OrtGetApiBase");
    const ort::ApiBase* base = getApiBase();
    if (base == nullptr || base->GetVersionString == nullptr || base->GetApi == nullptr) Refuse("no API base");
    const char* version = base->GetVersionString();
    if (version == nullptr ||
        std::strncmp(version, ort::kLibraryVersionPrefix, std::strlen(ort::kLibraryVersionPrefix)) != 0)
        Refuse(std::string("the library reports release ") + (version != nullptr ? version : "(none)"));
    const auto* api = static_cast<const ort::Api*>(base->GetApi(ort::kApiVersion));
    if (api == nullptr) Refuse("the library does not serve API version 18");
    if (!AnswersStatusRoundTrip(*api)) Refuse("the function table does not answer as expected");

    runtime.library = std::move(library);
    runtime.api = api;
    // Copies the text, so GetVersion needs no call into the library. Until a load succeeds, the
    // stored version is empty.
    runtime.version = version;
}

}  // namespace

void OnnxRuntimeLibrary::SetFolder(const std::string& folder) {
    LoadedRuntime& runtime = Runtime();
    std::lock_guard<std::mutex> lock(runtime.mutex);
    runtime.folder = folder;
}

const ort::Api& OnnxRuntimeLibrary::GetApi() {
    LoadedRuntime& runtime = Runtime();
    std::lock_guard<std::mutex> lock(runtime.mutex);
    LoadLocked(runtime);
    // The reference stays valid after the lock is released, because api is not changed once it is
    // set.
    return *runtime.api;
}

bool OnnxRuntimeLibrary::IsAvailable() {
    try {
        // This makes a real load attempt, so a true result leaves the runtime loaded. Only
        // Ort::Exception counts as unavailable; other exceptions pass through.
        GetApi();
        return true;
    } catch (const Ort::Exception&) {
        return false;
    }
}

std::string OnnxRuntimeLibrary::GetVersion() {
    LoadedRuntime& runtime = Runtime();
    std::lock_guard<std::mutex> lock(runtime.mutex);
    return runtime.version;
}

void ThrowOnOrtError(const ort::Api& api, ort::Status* status) {
    if (status == nullptr) return;
    const int code = api.GetErrorCode(status);
    const char* text = api.GetErrorMessage(status);
    // The message must be copied before the status is released, because the text lives inside it.
    std::string message = text != nullptr ? text : "";
    api.ReleaseStatus(status);
    throw Ort::Exception(message, code);
}

}  // namespace nwsinger2
