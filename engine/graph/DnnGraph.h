#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/synthesizer/IAsyncGenerator.h"
#include "engine/synthesizer/IParameterCache.h"
#include "engine/synthesizer/IParameterCacheReleaser.h"
#include "engine/synthesizer/IParameterOverwriter.h"
#include "engine/synthesizer/IRandomAccessParameter.h"
#include "engine/synthesizer/ParameterChangerSet.h"

namespace nwsinger2 {

// The pull graph a synthesizer runs, as its builders leave it: the nodes and
// caches they made (owned here), the readers, caches, overwriters and global
// changer sets found by name, the release stages of the caches and the
// generators that work ahead on worker tasks. Clear deletes the nodes before
// the caches they read, each list last-first. No lock: the synthesizer that
// holds the graph calls it one call at a time.
class DnnGraph {
public:
    using Node = IRandomAccessParameter<double>;
    using ChangerSets = std::map<std::string, ParameterChangerSet<double>>;

    static constexpr uint32_t kReleaseStageCount = 7;

    DnnGraph() = default;
    DnnGraph(const DnnGraph&) = delete;
    DnnGraph& operator=(const DnnGraph&) = delete;
    ~DnnGraph() { Clear(); }

    template <typename T>
    T* AdoptNode(std::unique_ptr<T> node) {
        T* raw = node.get();
        nodes_.push_back(std::move(node));
        return raw;
    }
    template <typename T>
    T* AdoptCache(std::unique_ptr<T> cache) {
        T* raw = cache.get();
        caches_.push_back(std::move(cache));
        return raw;
    }

    // False, with nothing registered, when the name is taken.
    bool RegisterParameter(const std::string& name, Node* reader);
    Node* FindParameter(const std::string& name) const;
    bool HasParameter(const std::string& name) const { return parameters_.count(name) != 0; }
    bool RegisterCache(const std::string& name, IParameterCache<double>* cache);
    IParameterCache<double>* FindCache(const std::string& name) const;
    // Throws std::invalid_argument for a null overwriter; false when the name is taken.
    bool RegisterOverwriter(const std::string& name, IParameterOverwriter<double>* overwriter);
    IParameterOverwriter<double>* FindOverwriter(const std::string& name) const;

    // The set of that name is created by its first changer; a null changer
    // throws std::invalid_argument.
    bool AddGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer);
    bool AddVocoderGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer);
    ParameterChangerSet<double>* FindGlobalParameterChangerSet(const std::string& name);
    ParameterChangerSet<double>* FindVocoderGlobalParameterChangerSet(const std::string& name);
    ChangerSets& GlobalChangers() { return globalChangers_; }
    ChangerSets& VocoderGlobalChangers() { return vocoderGlobalChangers_; }

    // Throws std::out_of_range for a stage beyond the last.
    void AddToReleaseStage(uint32_t stage, IParameterCacheReleaser* releaser);
    // Releases the caches of one stage, in the order they were added.
    void ReleaseStage(uint32_t stage);
    void AddAsyncGenerator(IAsyncGenerator* generator) { asyncGenerators_.push_back(generator); }
    // Each generator withdraws its queued work, the last added first.
    void RequestStopGeneration();
    void HoldGeneration(bool held);
    // Each generator withdraws its queued work, then each waits for its workers,
    // the last added first.
    void StopGeneration();

    // Forgets every registration and deletes the nodes, then the caches. No
    // worker may still read them.
    void Clear();

    // What the graph holds, for looking at it.
    const std::vector<std::unique_ptr<Node>>& Nodes() const { return nodes_; }
    uint64_t CacheCount() const { return caches_.size(); }
    // Throws std::out_of_range for a stage beyond the last.
    const std::vector<IParameterCacheReleaser*>& Stage(uint32_t stage) const { return releaseStages_.at(stage); }
    const std::vector<IAsyncGenerator*>& AsyncGenerators() const { return asyncGenerators_; }

private:
    std::array<std::vector<IParameterCacheReleaser*>, kReleaseStageCount> releaseStages_;
    std::vector<IAsyncGenerator*> asyncGenerators_;
    std::map<std::string, Node*> parameters_;
    std::map<std::string, IParameterCache<double>*> namedCaches_;
    std::map<std::string, IParameterOverwriter<double>*> overwriters_;
    ChangerSets globalChangers_;
    ChangerSets vocoderGlobalChangers_;
    // Deleted last-first by Clear, the nodes before the caches they read.
    std::vector<std::unique_ptr<IParameterCache<double>>> caches_;
    std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace nwsinger2
