#pragma once

#include <ostream>
#include <string>

namespace nwsinger2 {

// Writes text with "&", "<", ">" and '"' replaced by their predefined
// entities; the result is safe both as character content and inside a
// double-quoted attribute value.
void WriteEscapedXml(std::ostream& stream, const std::string& text);

// Replaces the five predefined entities and the decimal and hexadecimal
// character references by the UTF-8 bytes they stand for. A reference that
// names no character (an unknown entity, a surrogate, zero, a value past
// U+10FFFF) stays as written.
void DecodeXmlReferences(std::string& text);

}  // namespace nwsinger2
