/*
 * Stores and restores the global values as one fixed sequence of texts and numbers. The stored
 * form holds no field names, so reading and writing must keep the same order and number widths,
 * and a field added to one must be added to the other.
 */
#include "engine/voice/HmmVoiceGlobalOptions.h"

#include "engine/core/StreamInterfaces.h"
#include "engine/core/StreamableString.h"

namespace nwsinger2 {

IInputStream& HmmVoiceGlobalOptions::FromStream(IInputStream& stream) {
    // Read into a temporary, so that an exception part-way leaves the present values as they were.
    HmmVoiceGlobalOptions read;
    StreamReadableString(read.voiceVersion).FromStream(stream);
    stream >> read.samplingFrequency >> read.framePeriod >> read.stateCount >> read.streamCount;
    StreamReadableString(read.streamType).FromStream(stream);
    StreamReadableString(read.fullContextFormat).FromStream(stream);
    StreamReadableString(read.fullContextVersion).FromStream(stream);
    StreamReadableString(read.comment).FromStream(stream);
    *this = read;
    return stream;
}

IOutputStream& HmmVoiceGlobalOptions::ToStream(IOutputStream& stream) {
    StreamWritableString(voiceVersion).ToStream(stream);
    stream << samplingFrequency << framePeriod << stateCount << streamCount;
    StreamWritableString(streamType).ToStream(stream);
    StreamWritableString(fullContextFormat).ToStream(stream);
    StreamWritableString(fullContextVersion).ToStream(stream);
    return StreamWritableString(comment).ToStream(stream);
}

}  // namespace nwsinger2
