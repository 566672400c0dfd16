/*
 * Keeps the named parts of a processing graph, releases its caches by stage and tears it down in a
 * fixed order. For parameters, caches and overwriters the first registration of a name stands,
 * while changers of one name gather in a set. Names, stages and the generator list hold plain
 * pointers, so generation has to be stopped before Clear deletes what workers may still be
 * reading.
 */
#include "engine/graph/DnnGraph.h"

#include <stdexcept>

namespace nwsinger2 {

namespace {

// For maps whose values are pointers: an unknown name gives nullptr, so a name registered with a
// null pointer looks the same as one never registered.
template <typename Map>
typename Map::mapped_type FindIn(const Map& map, const std::string& name) {
    const auto found = map.find(name);
    return found != map.end() ? found->second : nullptr;
}

// Appends to the set of that name; a new name gets its set only once the
// changer is in it, so that no set is ever empty.
bool AddChanger(DnnGraph::ChangerSets& sets, const std::string& name, IParameterChanger<double>* changer) {
    const auto found = sets.find(name);
    if (found != sets.end()) {
        found->second.PushBack(changer);
        return true;
    }
    ParameterChangerSet<double> set;
    set.PushBack(changer);
    sets.emplace(name, std::move(set));
    return true;
}

// The pointer stays good while other names are added, as std::map does not move its elements; it
// ends with Clear.
ParameterChangerSet<double>* FindSet(DnnGraph::ChangerSets& sets, const std::string& name) {
    const auto found = sets.find(name);
    return found != sets.end() ? &found->second : nullptr;
}

}  // namespace

bool DnnGraph::RegisterParameter(const std::string& name, Node* reader) {
    // emplace leaves an existing entry alone, so a second reader of the same name is turned down
    // and the first stays.
    return parameters_.emplace(name, reader).second;
}

DnnGraph::Node* DnnGraph::FindParameter(const std::string& name) const {
    return FindIn(parameters_, name);
}

bool DnnGraph::RegisterCache(const std::string& name, IParameterCache<double>* cache) {
    return namedCaches_.emplace(name, cache).second;
}

IParameterCache<double>* DnnGraph::FindCache(const std::string& name) const {
    return FindIn(namedCaches_, name);
}

bool DnnGraph::RegisterOverwriter(const std::string& name, IParameterOverwriter<double>* overwriter) {
    // Checked before the name, so a null overwriter throws even when the name is taken.
    if (overwriter == nullptr) throw std::invalid_argument("DnnSynthesizer::Overwriter::Set() Null pointer.");
    return overwriters_.emplace(name, overwriter).second;
}

IParameterOverwriter<double>* DnnGraph::FindOverwriter(const std::string& name) const {
    return FindIn(overwriters_, name);
}

bool DnnGraph::AddGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer) {
    return AddChanger(globalChangers_, name, changer);
}

bool DnnGraph::AddVocoderGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer) {
    return AddChanger(vocoderGlobalChangers_, name, changer);
}

ParameterChangerSet<double>* DnnGraph::FindGlobalParameterChangerSet(const std::string& name) {
    return FindSet(globalChangers_, name);
}

ParameterChangerSet<double>* DnnGraph::FindVocoderGlobalParameterChangerSet(const std::string& name) {
    return FindSet(vocoderGlobalChangers_, name);
}

void DnnGraph::AddToReleaseStage(uint32_t stage, IParameterCacheReleaser* releaser) {
    if (stage >= kReleaseStageCount) {
        throw std::out_of_range("DnnSynthesizer::AddToReleaseStage() Stage is out of range.");
    }
    releaseStages_[stage].push_back(releaser);
}

void DnnGraph::ReleaseStage(uint32_t stage) {
    // The index is not checked here: stage must be below kReleaseStageCount, so 0 to 6.
    for (IParameterCacheReleaser* releaser : releaseStages_[stage]) releaser->ReleaseCache();
}

void DnnGraph::RequestStopGeneration() {
    for (auto generator = asyncGenerators_.rbegin(); generator != asyncGenerators_.rend(); ++generator) {
        (*generator)->RequestStop();
    }
}

void DnnGraph::HoldGeneration(bool held) {
    for (IAsyncGenerator* generator : asyncGenerators_) generator->HoldTasks(held);
}

void DnnGraph::StopGeneration() {
    // All generators are asked to stop before the first wait, so the others wind down meanwhile;
    // asking and waiting one by one would add up the waits.
    RequestStopGeneration();
    for (auto generator = asyncGenerators_.rbegin(); generator != asyncGenerators_.rend(); ++generator) {
        (*generator)->StopGeneration();
    }
}

void DnnGraph::Clear() {
    // The pop_back loops below fix the last-first order, which vector::clear does not promise. A
    // second call finds everything empty, so the destructor may follow an explicit Clear.
    for (std::vector<IParameterCacheReleaser*>& stage : releaseStages_) stage.clear();
    globalChangers_.clear();
    vocoderGlobalChangers_.clear();
    parameters_.clear();
    namedCaches_.clear();
    while (!nodes_.empty()) nodes_.pop_back();
    while (!caches_.empty()) caches_.pop_back();
    overwriters_.clear();
    asyncGenerators_.clear();
}

}  // namespace nwsinger2
