#pragma once

#include <cstdint>

// GCC follows the inlined release of a pointed object's own handles and
// takes their counts for the one just freed; every handle group has its own.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

namespace nwsinger2 {

// Access to a pointed object.
template <typename T>
class PointerAccessor {
public:
    virtual ~PointerAccessor() = default;
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

protected:
    T* object_ = nullptr;
};

// A reference-counted handle for objects that one thread owns: the count is
// a plain integer, so copies must not cross threads.
template <typename T>
class NonThreadSafeSharedPointer : public PointerAccessor<T> {
public:
    NonThreadSafeSharedPointer() = default;
    // Takes ownership of a new object.
    explicit NonThreadSafeSharedPointer(T* object) {
        if (object == nullptr) return;
        try {
            count_ = new uint64_t(1);
        } catch (...) {
            delete object;
            throw;
        }
        this->object_ = object;
    }
    NonThreadSafeSharedPointer(const NonThreadSafeSharedPointer& other) { Share(other); }
    NonThreadSafeSharedPointer& operator=(const NonThreadSafeSharedPointer& other) {
        if (this != &other) {
            NonThreadSafeSharedPointer keep(other);
            Release();
            Share(keep);
        }
        return *this;
    }
    ~NonThreadSafeSharedPointer() override { Release(); }

    void Release() {
        T* object = this->object_;
        uint64_t* count = count_;
        this->object_ = nullptr;
        count_ = nullptr;
        if (count != nullptr && --*count == 0) {
            delete count;
            delete object;
        }
    }

private:
    void Share(const NonThreadSafeSharedPointer& other) {
        this->object_ = other.object_;
        count_ = other.count_;
        if (count_ != nullptr) ++*count_;
    }

    uint64_t* count_ = nullptr;
};

}  // namespace nwsinger2

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
