#pragma once

#include <cstdint>

namespace nwsinger2 {

// A graph node whose open reads something of every label entry's contexts
// alone: told before the label changes what the label comparison found
// (entries before changedFrom and the last sameAtEnd of the new label have
// the contexts and flags of the old one, of oldSize entries), its next open
// reads only the entries between. Told twice before an open, it reads every
// entry.
class ILabelReadKeeper {
public:
    virtual ~ILabelReadKeeper() = default;
    virtual void KeepLabelReadsOutside(uint64_t changedFrom, uint64_t sameAtEnd, uint64_t oldSize) = 0;
};

}  // namespace nwsinger2
