#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "synthesisdata/XmlData.h"

namespace nwsynthesisdata {

// The Unit children of a project's first Units element by their Group
// attribute, each group's in document order, and what reading them costs. A
// project's groups find their units here instead of each walking all units.
class QspUnitIndex {
public:
    using Units = std::vector<const XmlData*>;

    explicit QspUnitIndex(const XmlData& root);

    // False when the project has no Units element.
    bool HasUnits() const { return hasUnits_; }
    // The units whose Group attribute equals id byte for byte; empty when none does.
    const Units& Find(const std::string& id) const;
    // The elements of the whole project, the root included.
    uint64_t GetElementCount() const { return documentElements_; }

private:
    bool hasUnits_ = false;
    uint64_t documentElements_ = 0;
    std::unordered_map<std::string, Units> units_;
};

// The element and all elements below it.
uint64_t CountElements(const XmlData& element);

}  // namespace nwsynthesisdata
