#pragma once

#include <cstdint>
#include <functional>

namespace nwsinger2 {

class TaskManager;

// Runs job(0), job(1), … job(count - 1), each once, on the calling thread and
// on up to `helpers` workers of the manager at once, and returns when every
// job has run. The caller takes jobs itself, so the work ends even when no
// worker is free (or when the manager is null or stopped); a worker that
// starts late finds nothing left and returns at once. The first exception a
// job throws is thrown here once all jobs are done or abandoned.
void RunSharedJobs(TaskManager* manager, uint64_t helpers, uint64_t count, const std::function<void(uint64_t)>& job);

// The same, with `lead` run on the calling thread once the helpers are asked
// for and before it takes any job: the helpers may start on jobs that need
// nothing of it while it works out what the others need. Jobs still run and
// end when lead throws; its exception comes first.
void RunSharedJobs(TaskManager* manager, uint64_t helpers, uint64_t count, const std::function<void(uint64_t)>& job,
                   const std::function<void()>& lead);

}  // namespace nwsinger2
