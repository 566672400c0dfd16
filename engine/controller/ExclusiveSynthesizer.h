#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/controller/ExclusiveController.h"
#include "engine/controller/SynthesisNotifiers.h"
#include "engine/controller/SynthesizerEntity.h"
#include "engine/core/ResultLadders.h"
#include "engine/core/StatusCode.h"

namespace nwsinger2 {

class AnalyzedLabel;
class Configuration;
struct DurationListChange;
class ILabelWithTime;
class ISynthesizerCreator;

// A singer's synthesizer behind the controller's lock: initialisation,
// parameter and label changes and synthesis never overlap, and each of them
// first ends a running asynchronous synthesis.
class ExclusiveSynthesizer : public ExclusiveController {
public:
    // One synthesis request as the controller reads it.
    class ICondition {
    public:
        virtual ~ICondition() = default;
        virtual const SynthesizerEntity::Condition& GetCondition() const = 0;
        virtual bool IsNonBlocking() const = 0;
        virtual std::vector<double>* GetWaveformBuffer() const = 0;
        virtual const std::vector<double>* GetInputSamples() const = 0;
        virtual const std::string& GetOutputFilePath() const = 0;
        virtual int32_t GetOutputFileFormat() const = 0;
        // A new adapter over the request's notifier, owned by the caller; null
        // when the request has none.
        virtual ISynthesisNotifier* CreateNotifierAdapter() const = 0;
        // Decibels.
        virtual double GetVolume() const = 0;
    };

    // A request over the facade's notifier type and its adapter.
    template <typename Notifier, typename Adapter>
    class Condition;

    ExclusiveSynthesizer() = default;
    ~ExclusiveSynthesizer() override;

    // labelKind is the label format of the creator's voice; it is kept only
    // when the synthesizer was built.
    virtual StatusCode Initialize(ISynthesizerCreator& creator, uint32_t labelKind, const Configuration& options);
    virtual StatusCode Finalize();

    // Asynchronous: posts the job and returns 0; its outcome reaches the
    // request's notifiers on the controller's thread. Synchronous: renders on
    // the calling thread under the lock and returns the job's status.
    // Errors reading the request pass to the caller.
    StatusCode Synthesize(const ICondition& request, bool async);

    StatusCode GetParameterCategory1(uint32_t id, std::vector<double>& out);
    StatusCode GetParameterCategory2(uint32_t id, std::vector<double>& out);
    StatusCode GetParameterCategory2Change(uint32_t id, DurationListChange& change, std::vector<double>& out);
    StatusCode GetParameterCategory3(uint32_t id, std::vector<double>& out, double begin, double end, bool flag);
    StatusCode SetParameterCategory1(uint32_t id, const std::vector<double>& values);
    StatusCode SetParameterCategory2(uint32_t id, const std::vector<double>& values);
    StatusCode SetParameterCategory3(uint32_t id, const std::vector<double>& values);
    StatusCode UnsetParameterCategory1(uint32_t id);
    StatusCode UnsetParameterCategory2(uint32_t id);
    StatusCode UnsetParameterCategory3(uint32_t id);
    // Alpha (id 3) is limited to [-1, 1].
    StatusCode SetGlobalParameter(uint32_t id, double value);
    StatusCode SetVocoderParameter(uint32_t id, double value);
    StatusCode SetGlobalInterpolationRatio(const std::vector<double>& ratios, bool style);
    StatusCode SetSamplingFrequency(uint64_t hz);
    StatusCode SetLabel(const ILabelWithTime& label);
    // Errors pass to the caller.
    void UnsetGlobalParameter(uint32_t id);
    // Takes no lock: the caller keeps it apart from SetGlobalInterpolationRatio.
    StatusCode GetGlobalInterpolationRatio(std::vector<double>& out, bool style);

protected:
    // Runs body(labelKind) under the lock after stopping the pending job.
    // What the body throws passes to the caller.
    template <typename Body>
    StatusCode RunLocked(Body body) {
        std::unique_lock<std::mutex> lock(mutex_);
        StopPendingProcess(lock);
        return body(labelKind_.load());
    }
    // The label format of the voice, read without the lock.
    uint32_t GetLabelKind() const { return labelKind_.load(); }
    // SetLabel for a caller that holds the lock already.
    StatusCode SetLabelLocked(const ILabelWithTime& label);
    // The same for a label the caller no longer needs: its contexts are taken.
    StatusCode SetLabelLocked(AnalyzedLabel&& label);

private:
    // The locked family: lock, stop the pending job, one entity call; false
    // gives failure, exceptions go through the full ladder.
    template <typename Call>
    StatusCode RunFamilyMember(Call call, const StatusCode& failure);

    SynthesizerEntity entity_;
    std::atomic<uint32_t> labelKind_{0};
};

}  // namespace nwsinger2
