#include <cstddef>
#include <cstdint>

#include "app/common/PlainFileName.h"
#include "app/webservice/ResponseBody.h"
#include "app/webservice/ServiceAnswers.h"
#include "app/webservice/WebAddresses.h"

namespace cantelo {

// Any bytes as a verified answer: the update check's JSON (with the installer's digest)
// and an address (installer link, voice file). Whatever comes, a file named by an
// address stays in its folder, and only a fetchable address is taken.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::String text = ResponseText(juce::MemoryBlock(data, size));
    juce::String version, downloadUrl;
    const int outcome = ReadLatestEditorInfo(text, version, downloadUrl);
    if (outcome != kServiceSuccess && (version.isNotEmpty() || downloadUrl.isNotEmpty())) __builtin_trap();
    (void)ReadInstallerDigest(text).length();
    const juce::File folder("/nonexistent/cantelo-fuzz-downloads");
    for (const juce::String& candidate : {text, downloadUrl}) {
        const juce::URL address = ReadAnswerAddress(candidate);
        if (!address.isEmpty() && !IsFetchableAddress(address.toString(true))) __builtin_trap();
        const juce::File target = FileNamedByAddress(address, folder);
        if (target != juce::File() && (target.getParentDirectory() != folder || !IsPlainFileName(target.getFileName())))
            __builtin_trap();
    }
    return 0;
}

}  // namespace cantelo
