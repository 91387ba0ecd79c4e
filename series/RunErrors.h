#pragma once
// The two ways a run cannot start or go on: exit status 2 for both.

#include <stdexcept>

namespace series {

// A command line or a header that cannot start a run; its message may run
// over several lines, the first saying what is wrong.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or written.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace series
