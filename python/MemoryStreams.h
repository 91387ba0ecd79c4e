#pragma once
// The standard streams of a run kept in memory: an input read from bytes,
// an output gathered into bytes.

#include <cstdio>
#include <string>

namespace umbrant_python {

// A stream that reads text (which must outlive it).
class MemoryInput {
public:
    explicit MemoryInput(const std::string& text);
    ~MemoryInput();
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;
    std::FILE* Stream() const { return file_; }

private:
    std::FILE* file_ = nullptr;
};

// A stream that gathers what is written to it.
class MemoryStream {
public:
    MemoryStream();
    ~MemoryStream();
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;
    std::FILE* Stream() const { return file_; }
    // Everything written so far.
    std::string Text();

private:
    std::FILE* file_ = nullptr;
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace umbrant_python
