#pragma once

// The byte streams of the synthesis data are the engine's own: one family of
// interfaces, one memory stream and one stream exception for the whole code base.

#include "engine/core/ByteArrayStreams.h"
#include "engine/core/IStreamable.h"
#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"

namespace nwsynthesisdata {

using nwsinger2::ByteArrayWriter;
using nwsinger2::IInputRandomAccessStream;
using nwsinger2::IInputStream;
using nwsinger2::IInputStreamRandomAccessor;
using nwsinger2::IOutputRandomAccessStream;
using nwsinger2::IOutputStream;
using nwsinger2::IOutputStreamRandomAccessor;
using nwsinger2::IStreamReadable;
using nwsinger2::IStreamWritable;
using nwsinger2::MemoryStream;
using nwsinger2::StreamException;
using nwsinger2::operator>>;
using nwsinger2::operator<<;

}  // namespace nwsynthesisdata
