#pragma once
// What the window's log may take of the machine's memory: a file whose rows
// would not fit is refused before it is read, with its size said, instead of
// the window growing until the system stops it.

#include <QString>

#include <atomic>
#include <cstdint>
#include <optional>

namespace logmemory {

// Memory a row of an opened file takes at the peak of its opening, bytes:
// the reading, its row and its journal line at once (umbrant_bench_log
// --memory measures about 500; a row kept takes about 320).
inline constexpr std::int64_t kBytesPerRow = 600;

// UMBRANT_LOG_MEMORY (bytes, or a number with K, M or G), else a fifth of
// the machine's memory.
std::int64_t Allowed();

// The lines of the file at path (line feeds, and a last line without one),
// or nothing when it cannot be read or the count was cancelled.
std::optional<std::int64_t> LinesOf(const QString& path, const std::atomic<bool>& cancelled);

// Empty when a file of lines lines fits beside rowsInLog rows, else why
// the file at path is not opened.
QString TooLarge(const QString& path, std::int64_t lines, std::int64_t rowsInLog, std::int64_t allowed);

}  // namespace logmemory
