/*
 * Parses XML text held in a string; the returned tree is used after the stream and parser are
 * gone.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/core/ConverterFromStringToInputStream.h"
#include "synthesisdata/XmlData.h"
#include "synthesisdata/XmlParser.h"

inline std::unique_ptr<nwsynthesisdata::XmlData> ParseXmlText(const std::string& text) {
    nwsinger2::ConverterFromStringToInputStream stream(text);
    return nwsynthesisdata::XmlParser().Parse(stream);
}
