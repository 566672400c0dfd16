#pragma once

namespace nwsinger2 {

// How an owner disposes of the records it holds, so that the owner need not
// know how they were made.
template <typename T>
class IDeleter {
public:
    virtual ~IDeleter() = default;
    virtual void Delete(T* record) const = 0;
};

template <typename T>
class Deleter : public IDeleter<T> {
public:
    void Delete(T* record) const override { delete record; }
};

}  // namespace nwsinger2
