/*
 * Builds answers signed the way the client under test expects, and points its configuration at a
 * temporary folder. SignedReply takes the request's own "NW-Auth" value, has SignatureFor mix it
 * with one of the fixed keys, and returns the signature in a header of the same name, so an answer
 * fits one request value.
 */
#include "app/webservice/tests/SignedReplies.h"

#include <cstdlib>

#include "app/webservice/HmacSha256.h"

namespace cantelo {

namespace service_test {

const char* const kResponseKeys[5] = {
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
    "f0e1d2c3b4a5968778695a4b3c2d1e0f00112233445566778899aabbccddeeff",
    "5555555555555555555555555555555555555555555555555555555555555555",
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef",
    "deadbeefcafebabe0011223344556677deadbeefcafebabe0011223344556677",
};

juce::StringArray ResponseKeyList() {
    juce::StringArray keys;
    for (const char* key : kResponseKeys) keys.add(key);
    return keys;
}

std::string SignatureFor(const std::string& body, const std::string& keyHex, const std::string& requestValueBase64) {
    juce::MemoryBlock key;
    key.loadFromHexString(keyHex);
    juce::MemoryOutputStream requestValue;
    juce::Base64::convertFromBase64(requestValue, requestValueBase64);
    // The HMAC key is the fixed key's bytes followed by the decoded request value; swapping the
    // two gives another signature. The body is the message.
    key.append(requestValue.getData(), requestValue.getDataSize());
    const juce::MemoryBlock digest = ComputeHmacSha256(key.getData(), key.getSize(), body.data(), body.size());
    return juce::Base64::toBase64(digest.getData(), digest.getSize()).toStdString();
}

// keyIndex must lie between 0 and 4, as the key array is indexed without a check.
ServerReply SignedReply(const SeenRequest& request, const std::string& body, int keyIndex) {
    ServerReply reply;
    reply.body = body;
    reply.headers.emplace_back("NW-Auth", SignatureFor(body, kResponseKeys[keyIndex], request.Header("NW-Auth")));
    return reply;
}

void UseTemporaryConfigFolder() {
    // Being static, the folder is chosen once, so every suite that calls this in one process gets
    // the same path.
    static const juce::File folder =
        juce::File::createTempFile("cantelo-webservice-config");
    folder.createDirectory();
    ::setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
}

}  // namespace service_test

}  // namespace cantelo
