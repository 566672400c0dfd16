/*
 * Replaces the allocation functions and pthread_mutex_lock, tallying calls from threads that have
 * switched counting on. Each allocation request is counted, then passed to the C library's __libc_
 * entry point. The switch is per thread, but both totals are shared by all threads and never
 * reset, so a measurement is the difference between two readings.
 */
#include "app/processor/tests/AudioThreadCounters.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace cantelo {

extern "C" {
// Needed because calling malloc from inside its own replacement would recurse without end.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

thread_local bool counting = false;
std::atomic<long> allocationCount{0};
std::atomic<long> lockWaitCount{0};

void CountAllocation() {
    if (counting) allocationCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace AudioThreadCounters {

void CountOnThisThread(bool on) {
    counting = on;
}

bool IsCountingOnThisThread() {
    return counting;
}

long Allocations() {
    return allocationCount.load();
}

long LockWaits() {
    return lockWaitCount.load();
}

}  // namespace AudioThreadCounters

extern "C" {

void* malloc(size_t size) noexcept {
    CountAllocation();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    CountAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) noexcept {
    // Counts even a call that shrinks the block or leaves it in place.
    CountAllocation();
    return __libc_realloc(pointer, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    CountAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) noexcept {
    CountAllocation();
    void* pointer = __libc_memalign(alignment, size);
    // Failure is reported by the return value alone; *result is left untouched.
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

// A lock that is free is taken at once; one that is held counts as a wait and is
// waited for by retrying.
int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    int result = pthread_mutex_trylock(mutex);
    if (result != EBUSY) return result;
    // Adds one wait per call, however often the loop below retries.
    if (counting) lockWaitCount.fetch_add(1, std::memory_order_relaxed);
    while ((result = pthread_mutex_trylock(mutex)) == EBUSY) sched_yield();
    return result;
}
}

}  // namespace cantelo
