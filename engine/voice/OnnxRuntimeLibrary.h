#pragma once

#include <string>

#include "engine/voice/OnnxRuntimeApi.h"

namespace nwsinger2 {

// The process's one copy of ONNX Runtime, loaded on first use and kept mapped
// until the process ends (the runtime keeps process-wide state).
//
// Before the function table is trusted the library must report release 1.18,
// serve API version 18 and answer a status round trip through the first slots;
// anything else refuses the runtime with an Ort::Exception instead of calling
// into a table of unknown layout.
class OnnxRuntimeLibrary {
public:
    // The folder that holds the library. Empty (the default) means: the install
    // folder, then next to the program or plug-in binary. Takes effect at the
    // next load attempt; a library already loaded stays.
    static void SetFolder(const std::string& folder);

    // The checked function table; loads the library when needed.
    static const ort::Api& GetApi();

    // True when the library is loaded or can be loaded now.
    static bool IsAvailable();

    // The release the loaded library reports, e.g. "1.18.0".
    static std::string GetVersion();
};

// Turns a failed call's status into an Ort::Exception (and frees the status);
// a null status means success.
void ThrowOnOrtError(const ort::Api& api, ort::Status* status);

}  // namespace nwsinger2
