#pragma once

#include <memory>

namespace cantelo {

class FermataApiClient;

// The web-service client the instrument's instances in one process share: made on
// first use from the address and response keys the settings hold, kept while an
// instance holds it. Any thread.
std::shared_ptr<FermataApiClient> GetSharedServiceClient();

}  // namespace cantelo
