#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/StatusCode.h"
#include "engine/voice/DnnModel.h"
#include "engine/voice/IDnnLabelCompiler.h"
#include "engine/voice/IDnnManager.h"
#include "engine/voice/IDnnModuleLoader.h"

namespace nwsinger2 {

class Configuration;

// The models of a DNN voice and the label compiler of each, created through
// the voice's runtime in a fixed order (which is also the order in which a
// voice stores them): the voice-wide compiler; per language a compiler and
// its unique context model, then a compiler and the common context model; the
// FFNN, CNN1 and CNN2 models; the duration compiler and model.
//
// A model whose runtime has nothing for it, or whose settings are missing, is
// simply absent. A model whose settings cannot work is refused with the voice:
// a splittable model without frames per run, a convolutional model whose
// segment leaves no room for the crossfade behind it, or sizes that the
// runtime's model does not take.
class DnnModuleManager : public IDnnManager {
public:
    // The crossfade behind each convolutional model takes this many frames of its segment.
    static constexpr uint64_t kCnnCrossfadeFrames = 200;

    ~DnnModuleManager() override;

    // languageIds in the order of the voice's LANGUAGE setting (empty for model
    // libraries). Fills the manager completely, or leaves it empty with 5 (a
    // compiler missing, a module twice) or 2 (bad settings).
    StatusCode Load(const Configuration& configuration, IDnnModuleLoader& loader,
                    const std::vector<int32_t>& languageIds);

    void Clear() override;
    DnnModel* GetModel(DnnModuleKind kind, int32_t id) const override;
    DnnModel* FindModel(DnnModuleKind kind, int32_t id) const override;
    IDnnLabelCompiler* GetLabelCompiler(DnnModuleKind kind, int32_t id) const override;

private:
    struct Module {
        DnnModel* model;
        IDnnLabelCompiler* compiler;
    };
    // What became of one module: made, absent, or refusing the voice.
    enum class Outcome { Created, Absent, Refused };

    StatusCode LoadModules(const Configuration& configuration, IDnnModuleLoader& loader,
                           const std::vector<int32_t>& languageIds);
    IDnnLabelCompiler* CreateLabelCompiler(IDnnModuleLoader& loader);
    Outcome CreateModel(const Configuration& configuration, IDnnModuleLoader& loader, const DnnModuleKey& key,
                        DnnModel*& model);
    // False when the key is taken already.
    bool Insert(const DnnModuleKey& key, DnnModel* model, IDnnLabelCompiler* compiler);
    const Module* Find(DnnModuleKind kind, int32_t id) const;

    std::vector<std::unique_ptr<IDnnLabelCompiler>> compilers_;
    std::vector<std::unique_ptr<IDnnManager::IProcessor>> processors_;
    std::vector<std::unique_ptr<DnnModel>> models_;
    std::map<DnnModuleKey, Module> modules_;
};

}  // namespace nwsinger2
