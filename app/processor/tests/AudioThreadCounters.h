#pragma once

#include <atomic>

namespace cantelo {

// Counts, for the thread that has switched counting on, every heap allocation
// (malloc and its kin, and so operator new) and every mutex it had to wait for.
// The program's own malloc and pthread_mutex_lock stand in for the C library's.
namespace AudioThreadCounters {

void CountOnThisThread(bool on);
bool IsCountingOnThisThread();
long Allocations();
long LockWaits();

}  // namespace AudioThreadCounters

}  // namespace cantelo
