/*
 * Groups the project's units by id and counts its elements once, so that a lookup is one hash
 * search. The index keeps bare pointers into the XmlData tree, so the tree must outlive it.
 */
#include "synthesisdata/QspUnitIndex.h"

#include "synthesisdata/QspDocument.h"

namespace nwsynthesisdata {

QspUnitIndex::QspUnitIndex(const XmlData& root) : documentElements_(CountElements(root)) {
    const XmlData* units = FindElement(root, "Units");
    hasUnits_ = units != nullptr;
    if (!units) return;
    for (const auto& child : units->GetChildren()) {
        if (child->GetName() == "Unit") units_[child->getAttribute("Group")].push_back(child.get());
    }
}

const QspUnitIndex::Units& QspUnitIndex::Find(const std::string& id) const {
    // A miss returns this shared empty list by reference.
    static const Units kNone;
    const auto found = units_.find(id);
    return found != units_.end() ? found->second : kNone;
}

uint64_t CountElements(const XmlData& element) {
    uint64_t count = 1;
    for (const auto& child : element.GetChildren()) count += CountElements(*child);
    return count;
}

}  // namespace nwsynthesisdata
