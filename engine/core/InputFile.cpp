/*
 * Opens the file once its path is checked, then wraps it; file_ is declared before wrapper_, so
 * the wrapper receives a constructed stream.
 */
#include "engine/core/InputFile.h"

#include "engine/core/FileName.h"

namespace nwsinger2 {

InputFile::InputFile(const std::string& path, std::ios_base::openmode mode)
    : file_(CheckFileName(path), mode | std::ios_base::in), wrapper_(file_) {}

}  // namespace nwsinger2
