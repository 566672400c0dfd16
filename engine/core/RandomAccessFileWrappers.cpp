/*
 * Gives a standard file stream the engine's seek and position calls, counted from a base recorded
 * when the wrapper is built. Two small structs supply the read or write position calls, so one set
 * of templates serves both directions. Seek moves the file and then reports the result through
 * GetPosition, which takes the base off again.
 */
#include "engine/core/RandomAccessFileWrappers.h"

#include <stdexcept>

#include "engine/core/StreamException.h"

namespace nwsinger2 {

namespace {

std::ios_base::seekdir ToSeekDirection(int32_t origin) {
    switch (origin) {
        case FROM_BEGIN: return std::ios_base::beg;
        case FROM_CURRENT: return std::ios_base::cur;
        case FROM_END: return std::ios_base::end;
        default: throw std::invalid_argument("Invalid direction of seek.");
    }
}

// The standard stream reports a failed position as -1, which compares as the
// largest unsigned value and so is never below the base.
uint64_t PositionFromBase(std::streamoff position, uint64_t base, const char* error) {
    const auto unsignedPosition = static_cast<uint64_t>(position);
    // With a base of 100, position 140 gives 40 and position 60 throws.
    if (unsignedPosition < base) throw std::range_error(error);
    return unsignedPosition - base;
}

// The position calls of each direction of a file stream.
struct ReadPositions {
    static std::streamoff Tell(std::ifstream& file) { return file.tellg(); }
    static void Move(std::ifstream& file, std::streamoff offset, std::ios_base::seekdir from) {
        file.seekg(offset, from);
    }
};

struct WritePositions {
    static std::streamoff Tell(std::ofstream& file) { return file.tellp(); }
    static void Move(std::ofstream& file, std::streamoff offset, std::ios_base::seekdir from) {
        file.seekp(offset, from);
    }
};

// Where an open file stands now: the wrapper's base. A closed file gives 0.
template <typename Positions, typename File>
uint64_t BaseOf(File& file, const char* failure) {
    // The base is not computed again when the file is opened later; OutputFile builds its wrapper
    // this way, so its positions count from the start of the file.
    if (!file.is_open()) return 0;
    // Checked before Tell, because a failed stream reports -1, which as an unsigned base would
    // exceed every real position.
    if (file.fail()) throw StreamException(failure);
    return static_cast<uint64_t>(Positions::Tell(file));
}

// Seeks from the base, the current position or the end.
template <typename Positions, typename File>
void SeekFile(File& file, uint64_t base, int32_t offset, int32_t origin, const char* failure) {
    if (file.fail()) throw StreamException(failure);
    if (origin == FROM_BEGIN) {
        // Only this origin needs the base: with a base of 100, offset 20 moves to byte 120.
        Positions::Move(file, static_cast<std::streamoff>(base) + offset, std::ios_base::beg);
    } else {
        // An unknown origin throws before the file is moved.
        Positions::Move(file, offset, ToSeekDirection(origin));
    }
}

}  // namespace

InputRandomAccessFileWrapper::InputRandomAccessFileWrapper(std::ifstream& file)
    : reader_(file),
      file_(&file),
      base_(BaseOf<ReadPositions>(file, "InputRandomAccessFileWrapper::seek() stream is fail")) {}

int64_t InputRandomAccessFileWrapper::Seek(int32_t offset, int32_t origin) {
    SeekFile<ReadPositions>(*file_, base_, offset, origin, "InputRandomAccessFileWrapper::seek() stream is fail");
    // When the move fails, the stream reports position -1, so the result is -1 with a base of 0
    // and -101 with a base of 100.
    return static_cast<int64_t>(GetPosition());
}

uint64_t InputRandomAccessFileWrapper::GetPosition() {
    return PositionFromBase(file_->tellg(), base_, "InputRandomAccessFileWrapper::GetPosition. Invalid position.");
}

OutputRandomAccessFileWrapper::OutputRandomAccessFileWrapper(std::ofstream& file)
    : writer_(file),
      file_(&file),
      base_(BaseOf<WritePositions>(file, "OutputRandomAccessFileWrapper::seek() stream is fail")) {}

int64_t OutputRandomAccessFileWrapper::Seek(int32_t offset, int32_t origin) {
    SeekFile<WritePositions>(*file_, base_, offset, origin, "OutputRandomAccessFileWrapper::seek() stream is fail");
    return static_cast<int64_t>(GetPosition());
}

uint64_t OutputRandomAccessFileWrapper::GetPosition() {
    return PositionFromBase(file_->tellp(), base_, "OutputRandomAccessFileWrapper::GetPosition. Invalid position.");
}

}  // namespace nwsinger2
