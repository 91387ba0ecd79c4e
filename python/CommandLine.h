#pragma once
// The options of a call as umbrant-series reads them: the keywords become
// its command line (built by the Python layer), parsed by the command's own
// parser, so every option reads alike and a bad one says the same.

#include "app/SeriesRun.h"

#include <string>
#include <vector>

namespace umbrant_python {

// arguments: the words after the program's name. Throws series::UsageError
// with the command's text.
series::RunOptions ParseArguments(const std::vector<std::string>& arguments);

}  // namespace umbrant_python
