#pragma once

// Names of the stream interfaces, for headers that only pass streams along
// by reference: including the interfaces themselves would make every change
// to them recompile whatever includes such a header.
namespace nwsinger2 {

class IInputStream;
class IOutputStream;
class IInputStreamRandomAccessor;
class IOutputStreamRandomAccessor;
class IInputRandomAccessStream;
class IOutputRandomAccessStream;

}  // namespace nwsinger2
