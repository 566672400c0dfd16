/*
 * Adds apostrophes to the engine's XML escaping by cutting the text at each one and escaping the
 * pieces between them.
 */
#include "synthesisdata/XmlEscaping.h"

#include "engine/core/XmlEscaping.h"

namespace nwsynthesisdata {

void WriteEscapedXmlText(std::ostream& stream, const std::string& text) {
    size_t from = 0;
    for (size_t apostrophe = text.find('\''); apostrophe != std::string::npos; apostrophe = text.find('\'', from)) {
        nwsinger2::WriteEscapedXml(stream, text.substr(from, apostrophe - from));
        // Written straight to the stream, because escaping would replace its ampersand.
        stream << "&apos;";
        from = apostrophe + 1;
    }
    nwsinger2::WriteEscapedXml(stream, text.substr(from));
}

}  // namespace nwsynthesisdata
