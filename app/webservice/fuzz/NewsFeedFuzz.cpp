#include <cstddef>
#include <cstdint>

#include "app/common/JsonText.h"
#include "app/webservice/NewsList.h"
#include "app/webservice/NewsReader.h"
#include "app/webservice/ResponseBody.h"

namespace cantelo {

// Any bytes as the news feed's body: every item read is kept or hidden, and its texts
// can be asked for in any language.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    juce::var parsed;
    if (ReadJsonText(ResponseText(juce::MemoryBlock(data, size)), parsed).failed()) return 0;
    NewsList list("user", "password");
    const bool isList = list.UpdateFromJson(parsed);
    if (isList != parsed.isArray()) __builtin_trap();
    for (const auto& news : list.GetItems()) {
        GetNewsTitle(news, "ja_JP");
        GetNewsSummary(news, "fr_FR");
    }
    list.HasNewArrivals({1, 2, 3});
    return 0;
}

}  // namespace cantelo
