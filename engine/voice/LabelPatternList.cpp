/*
 * Holds only ids and asks the pool for the compiled pattern at each Match, so lists over one pool
 * share their patterns. The pool has to be read before the list, because FromStream checks the ids
 * against the pool's current size.
 */
#include "engine/voice/LabelPatternList.h"

#include "engine/core/BoundedRead.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamInterfaces.h"
#include "engine/voice/LabelPatternPool.h"

namespace nwsinger2 {

LabelPatternList::LabelPatternList(LabelPatternPool& pool) : pool_(pool) {}

bool LabelPatternList::AddPattern(const std::string& text) {
    const uint32_t id = pool_.AddPattern(text);
    if (id == LabelPatternPool::kRejected) return false;
    ids_.push_back(static_cast<int32_t>(id));
    return true;
}

bool LabelPatternList::Match(const FixedLengthStringList& contexts) const {
    for (int32_t id : ids_) {
        if (pool_.GetPattern(static_cast<uint32_t>(id)).Match(contexts)) return true;
    }
    return false;
}

IInputStream& LabelPatternList::FromStream(IInputStream& stream) {
    Clear();
    try {
        uint32_t count = 0;
        stream >> count;
        ReadArrayBounded(stream, count, ids_);
        for (int32_t id : ids_) {
            // The sign is tested first, since the cast would turn a negative id into a large
            // positive one.
            if (id < 0 || static_cast<uint32_t>(id) >= pool_.GetSize()) {
                throw StreamException("LabelPatternList::FromStream() Pattern id is out of range.");
            }
        }
    } catch (...) {
        // ids_ is filled before its ids are checked, so on failure it may hold some that
        // GetPattern would refuse.
        Clear();
        throw;
    }
    return stream;
}

IOutputStream& LabelPatternList::ToStream(IOutputStream& stream) {
    stream << static_cast<uint32_t>(ids_.size());
    return WriteArray(stream, ids_);
}

}  // namespace nwsinger2
