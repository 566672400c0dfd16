#pragma once

#include <memory>

#include "engine/voice/DnnModuleKind.h"
#include "engine/voice/IDnnLabelCompiler.h"
#include "engine/voice/IDnnManager.h"

namespace nwsinger2 {

// What every DNN runtime gives the module manager: label compilers and one
// processor per module, in the order the manager asks for them.
class IDnnModuleLoader {
public:
    virtual ~IDnnModuleLoader() = default;
    // Releases what the runtime holds outside the process's normal memory.
    virtual void Unload() = 0;
    // Null when the voice's compiler data cannot be used.
    virtual std::unique_ptr<IDnnLabelCompiler> CreateLabelCompiler() = 0;
    // Null when the runtime has no model for the module.
    virtual std::unique_ptr<IDnnManager::IProcessor> CreateProcessor(const DnnModuleKey& key) = 0;
};

}  // namespace nwsinger2
