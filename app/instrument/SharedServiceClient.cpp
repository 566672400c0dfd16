/*
 * Hands out one service client per process through a weak reference, so the client goes away with
 * its last holder and the next call builds a new one from the settings of that moment.
 */
#include "app/instrument/SharedServiceClient.h"

#include <mutex>

#include "app/common/Config.h"
#include "app/webservice/FermataApiClient.h"

namespace cantelo {

std::shared_ptr<FermataApiClient> GetSharedServiceClient() {
    static std::mutex lock;
    static std::weak_ptr<FermataApiClient> shared;
    // Held through creation, so two simultaneous first calls get the same client.
    const std::lock_guard<std::mutex> held(lock);
    std::shared_ptr<FermataApiClient> client = shared.lock();
    if (client == nullptr) {
        Config& config = Config::GetInstance();
        client = std::make_shared<FermataApiClient>(juce::URL(config.GetApiBaseURL()),
                                                    config.GetWebServiceResponseKeys());
        shared = client;
    }
    return client;
}

}  // namespace cantelo
