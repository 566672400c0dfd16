/*
 * Reads XML through the engine's tree reader, with plain value quoting for both whole files and
 * single tags.
 */
#include "synthesisdata/XmlParser.h"

#include "engine/core/XmlTreeReader.h"

namespace nwsynthesisdata {

std::unique_ptr<XmlData> createXmlData(const std::string& tag) {
    return nwsinger2::MakeXmlElement<XmlData>(tag, nwsinger2::XmlValueQuoting::kPlain);
}

std::unique_ptr<XmlData> XmlParser::Parse(IInputStream& stream) {
    // The reader lasts for one call, while encoding_ stays in the object for GetEncoding().
    nwsinger2::XmlParser reader;
    return nwsinger2::ReadXmlTree<XmlData>(reader, stream, encoding_, nwsinger2::XmlValueQuoting::kPlain);
}

}  // namespace nwsynthesisdata
