/*
 * Backs C stdio streams with memory: reads come from a caller's string, writes gather in a growing
 * buffer.
 */
#include "python/MemoryStreams.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace umbrant_python {

MemoryInput::MemoryInput(const std::string& text) {
    // fmemopen refuses a buffer of no bytes: an empty text reads as /dev/null.
    file_ = text.empty() ? std::fopen("/dev/null", "rb")
                         : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    if (file_ == nullptr) {
        throw std::runtime_error(std::string("cannot read the text: ") + std::strerror(errno));
    }
}

MemoryInput::~MemoryInput() {
    // Never null here: a constructor that throws runs no destructor.
    std::fclose(file_);
}

MemoryStream::MemoryStream() {
    file_ = open_memstream(&buffer_, &size_);
    if (file_ == nullptr) {
        throw std::bad_alloc();
    }
}

MemoryStream::~MemoryStream() {
    std::fclose(file_);
    // Freed only after fclose, which may still flush into the buffer and move it.
    std::free(buffer_);
}

std::string MemoryStream::Text() {
    // buffer_ and size_ are current only after a flush or close.
    std::fflush(file_);
    return std::string(buffer_ == nullptr ? "" : buffer_, size_);
}

}  // namespace umbrant_python
