#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/ConstMemoryStream.h"
#include "engine/core/ConverterFromStringToInputStream.h"
#include "synthesisdata/XmlParser.h"

// Any bytes as a project file: only StreamException may escape, and a tree
// that was read is written out and read again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nwsinger2::ConstMemoryStream stream(data, size);
    std::ostringstream text;
    try {
        std::unique_ptr<nwsynthesisdata::XmlData> root = nwsynthesisdata::XmlParser().Parse(stream);
        root->WriteText(text);
    } catch (const nwsynthesisdata::StreamException&) {
        return 0;
    }
    try {
        nwsinger2::ConverterFromStringToInputStream written(text.str());
        nwsynthesisdata::XmlParser().Parse(written);
    } catch (const nwsynthesisdata::StreamException&) {
    }
    return 0;
}
