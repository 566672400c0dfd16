#pragma once

#include <memory>
#include <string>

#include "synthesisdata/Streams.h"
#include "synthesisdata/XmlData.h"

namespace nwsynthesisdata {

// Reads a project file into an XmlData tree. UTF-16 input (with or without a
// byte-order mark) is brought to UTF-8, everything else is taken as it is;
// declarations, comments and processing instructions are skipped; the
// predefined entities and character references are decoded. Every syntax
// error throws StreamException and frees what was built.
class XmlParser {
public:
    virtual ~XmlParser() = default;

    // The root element; nothing after its end tag is read.
    std::unique_ptr<XmlData> Parse(IInputStream& stream);

    // The encoding named by the last declaration that named one.
    const std::string& GetEncoding() const { return encoding_; }

private:
    std::string encoding_;
};

// An element with the name and attributes of a start-tag body. A backslash is
// an ordinary byte: a value ends at the next quote of its kind.
std::unique_ptr<XmlData> createXmlData(const std::string& tag);

}  // namespace nwsynthesisdata
