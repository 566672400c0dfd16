#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/controller/INWProcess.h"
#include "engine/controller/SynthesisNotifiers.h"
#include "engine/controller/SynthesizerEntity.h"
#include "engine/core/StatusCode.h"
#include "engine/core/Thread.h"

namespace nwsinger2 {

// One worker thread that runs at most one job at a time, and one mutex that
// serialises everything else against that job: every operation that changes
// what a job works on takes the mutex and first stops the pending job and
// waits until it has ended.
class ExclusiveController {
public:
    // Hands a job's blocks on and ends the job at the next block once asked
    // to stop; the block in hand is always delivered.
    class StopNotifier : public SynthesizerEntity::INotifier {
    public:
        // The receiver is not owned; null counts every block as taken.
        explicit StopNotifier(ISynthesisNotifier* receiver) : receiver_(receiver) {}
        uint64_t Write(const std::vector<double>& samples) override;
        void Stop();

    private:
        ISynthesisNotifier* receiver_;
        std::mutex mutex_;
        bool stopped_ = false;
    };

    // Keeps how a job ended, for a caller that waits for it in its own thread.
    class SimpleNotifier : public ISynthesisBeginEndNotifier {
    public:
        void Begin(uint64_t frequency) override;
        void End(const StatusCode& status) override;
        bool IsStarted() const;
        StatusCode GetStatus() const;

    private:
        mutable std::mutex mutex_;
        bool started_ = false;
        StatusCode status_;
    };

    // Starts the thread; returns once it runs.
    ExclusiveController();
    // Stops the pending job and joins the thread.
    virtual ~ExclusiveController();
    ExclusiveController(const ExclusiveController&) = delete;
    ExclusiveController& operator=(const ExclusiveController&) = delete;

    bool IsBusy();
    // Stops the pending job and waits until it has ended.
    virtual StatusCode Stop();

protected:
    // Call with the lock held.
    void StopPendingProcess(std::unique_lock<std::mutex>& lock);
    // Call with the lock held and no job pending; the thread runs the job
    // once the lock is released.
    void StartProcess(std::unique_ptr<INWProcess> process);
    // Ends the thread; every class of the stack calls it first in its
    // destructor, so that no job runs while a level's members die.
    void Quit();

    std::mutex mutex_;

private:
    static unsigned int ThreadEntry(void* controller);
    void Run();

    std::condition_variable condition_;
    Thread thread_;
    std::unique_ptr<INWProcess> pendingProcess_;
    bool running_ = false;
    bool quit_ = false;
};

}  // namespace nwsinger2
