/*
 * Keeps the graph's lookup tables from names to readers, caches, overwriters and changer sets.
 * Construction steps register under a name and later steps find by it, which is why their order
 * matters. The tables of nodes and caches hold one pointer per name and refuse a second, while
 * changers under one name accumulate in a set.
 */
#include <stdexcept>

#include "engine/graph/DnnSynthesizer.h"

namespace nwsinger2 {

namespace {

// Works only for maps of pointers, since a missing name gives null. Looking up never inserts, as
// operator[] would.
template <typename Map>
typename Map::mapped_type FindIn(const Map& map, const std::string& name) {
    const auto found = map.find(name);
    return found != map.end() ? found->second : nullptr;
}

// Appends to the set of that name; a new name gets its set only once the
// changer is in it, so that no set is ever empty.
bool AddChanger(std::map<std::string, ParameterChangerSet<double>>& sets, const std::string& name,
                IParameterChanger<double>* changer) {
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

// The pointer leads into the map itself; later insertions of other names leave it valid, as
// std::map does not move its elements.
ParameterChangerSet<double>* FindSet(std::map<std::string, ParameterChangerSet<double>>& sets,
                                     const std::string& name) {
    const auto found = sets.find(name);
    return found != sets.end() ? &found->second : nullptr;
}

}  // namespace

// The first registration wins and a repeated name returns false. A null reader is accepted, and
// FindParameter then answers as it does for an unknown name.
bool DnnSynthesizer::RegisterParameter(const std::string& name, Node* reader) {
    return parameters_.emplace(name, reader).second;
}

DnnSynthesizer::Node* DnnSynthesizer::FindParameter(const std::string& name) const {
    return FindIn(parameters_, name);
}

bool DnnSynthesizer::RegisterCache(const std::string& name, IParameterCache<double>* cache) {
    return namedCaches_.emplace(name, cache).second;
}

IParameterCache<double>* DnnSynthesizer::FindCache(const std::string& name) const {
    return FindIn(namedCaches_, name);
}

// Unlike the parameter and cache tables, this one throws on null; a name already taken still only
// returns false.
bool DnnSynthesizer::RegisterOverwriter(const std::string& name, IParameterOverwriter<double>* overwriter) {
    if (overwriter == nullptr) throw std::invalid_argument("DnnSynthesizer::Overwriter::Set() Null pointer.");
    return overwriters_.emplace(name, overwriter).second;
}

IParameterOverwriter<double>* DnnSynthesizer::FindOverwriter(const std::string& name) const {
    return FindIn(overwriters_, name);
}

bool DnnSynthesizer::AddGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer) {
    return AddChanger(globalChangers_, name, changer);
}

// A separate table lets one name, such as "LF0", have different changers for the vocoder's input
// and for the graph's own stream.
bool DnnSynthesizer::AddVocoderGlobalParameterChanger(const std::string& name, IParameterChanger<double>* changer) {
    return AddChanger(vocoderGlobalChangers_, name, changer);
}

ParameterChangerSet<double>* DnnSynthesizer::FindGlobalParameterChangerSet(const std::string& name) {
    return FindSet(globalChangers_, name);
}

ParameterChangerSet<double>* DnnSynthesizer::FindVocoderGlobalParameterChangerSet(const std::string& name) {
    return FindSet(vocoderGlobalChangers_, name);
}

}  // namespace nwsinger2
