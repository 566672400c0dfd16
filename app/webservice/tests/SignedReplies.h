#pragma once

#include <juce_core/juce_core.h>

#include <string>

#include "app/webservice/tests/LocalHttpServer.h"

namespace cantelo {

// The service's side of a signed answer, for the tests' server: five response keys and
// the signature of a body for the request value a request carried.
namespace service_test {

extern const char* const kResponseKeys[5];
juce::StringArray ResponseKeyList();

// Base64 of HMAC-SHA256 under (key, request value of the request's "NW-Auth" line).
std::string SignatureFor(const std::string& body, const std::string& keyHex, const std::string& requestValueBase64);
// A 200 answer with the body, signed with key 0 for the request.
ServerReply SignedReply(const SeenRequest& request, const std::string& body, int keyIndex = 0);

// Sets XDG_CONFIG_HOME to a folder of its own, so the installation identifier is the
// test's and not the user's.
void UseTemporaryConfigFolder();

}  // namespace service_test

}  // namespace cantelo
