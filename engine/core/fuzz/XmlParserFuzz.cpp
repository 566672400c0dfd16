#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/XmlData.h"
#include "engine/core/XmlParser.h"

// Any bytes as an XML document: only StreamException may escape, and a tree
// that was read can be written out again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    try {
        std::string encoding;
        std::unique_ptr<nwsinger2::XmlData> root = nwsinger2::XmlParser().Parse(stream, encoding);
        std::ostringstream text;
        root->WriteText(text);
    } catch (const nwsinger2::StreamException&) {
    }
    return 0;
}
