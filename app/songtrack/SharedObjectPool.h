#pragma once

#include <juce_core/juce_core.h>

#include <iterator>
#include <map>
#include <utility>

namespace cantelo {

// The process's shared engine objects of one kind by key: each made once and kept while
// a song track holds it. Objects are made and looked up under the pool's lock, so a
// second request for a key being made waits for it.
template <typename Shared>
class SharedObjectPool {
public:
    using Ptr = typename Shared::Ptr;

    ~SharedObjectPool() {
        const juce::ScopedLock scopedLock(lock);
        objects.clear();
    }

    // The object of the key; a new one is kept when make(object) returns 0, else the
    // pool keeps nothing and hands back make's code with no object.
    template <typename Make>
    std::pair<Ptr, int> Get(const juce::String& key, Make&& make) {
        const juce::ScopedLock scopedLock(lock);
        if (const auto found = objects.find(key); found != objects.end()) return {found->second, 0};
        Ptr holder = new Shared();
        const int code = make(*holder);
        if (code != 0) return {nullptr, code};
        objects.emplace(key, holder);
        return {holder, 0};
    }

    // Forgets the objects that only the pool holds.
    void PurgeUnused() {
        const juce::ScopedLock scopedLock(lock);
        for (auto entry = objects.begin(); entry != objects.end();)
            entry = entry->second->getReferenceCount() <= 1 ? objects.erase(entry) : std::next(entry);
    }

    bool Contains(const juce::String& key) const {
        const juce::ScopedLock scopedLock(lock);
        return objects.count(key) != 0;
    }

    size_t GetSize() const {
        const juce::ScopedLock scopedLock(lock);
        return objects.size();
    }

    // The lock the objects are made under, for what a pool's make reads.
    const juce::CriticalSection& GetLock() const { return lock; }

private:
    mutable juce::CriticalSection lock;
    std::map<juce::String, Ptr> objects;
};

}  // namespace cantelo
