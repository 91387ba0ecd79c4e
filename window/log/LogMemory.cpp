/*
 * Estimates whether a file's rows fit in the memory the log may take. The allowance comes from the
 * environment or the machine, the need from a count of the file's lines at a fixed cost per row.
 * The caller passes both to TooLarge, whose empty answer means the file may be opened.
 */
#include "window/log/LogMemory.h"

#include <QFile>

#include <unistd.h>


namespace logmemory {
namespace {

QString MiB(std::int64_t bytes) {
    const double mib = static_cast<double>(bytes) / (1024.0 * 1024.0);
    return QString::number(mib, 'f', mib < 10 ? 1 : 0);
}

}  // namespace

std::int64_t Allowed() {
    const QByteArray setting = qgetenv("UMBRANT_LOG_MEMORY").trimmed().toUpper();
    if (!setting.isEmpty()) {
        const char unit = setting.back();
        const int shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : 0;
        bool ok = false;
        const qlonglong number = (shift > 0 ? setting.chopped(1) : setting).toLongLong(&ok);
        // The bound keeps the shifted value below 2^62. "512m" becomes 512 shifted by 20, or
        // 536870912 bytes; a setting that does not parse falls through to the machine's memory.
        if (ok && number >= 0 && number < (qlonglong{1} << (62 - shift))) {
            return static_cast<std::int64_t>(number) << shift;
        }
    }
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::int64_t>(pages) * pageSize / 5 : std::int64_t{1} << 30;
}

std::optional<std::int64_t> LinesOf(const QString& path, const std::atomic<bool>& cancelled) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // A line ends in LF, CRLF or a CR alone (as a spreadsheet of old Macs saves).
    std::int64_t lines = 0;
    char block[1 << 16];
    char last = '\n';
    for (qint64 n; (n = file.read(block, sizeof block)) > 0;) {
        if (cancelled.load(std::memory_order_relaxed)) {
            return std::nullopt;
        }
        for (qint64 i = 0; i < n; ++i) {
            const char c = block[i];
            // A CR counts at once and an LF right after it adds nothing, even when a block ends
            // between them. "a", CR, LF, "b" gives one here and one more for the unended last
            // line.
            lines += c == '\n' ? (last == '\r' ? 0 : 1) : c == '\r' ? 1 : 0;
            last = c;
        }
    }
    return lines + (last != '\n' && last != '\r' ? 1 : 0);
}

QString TooLarge(const QString& path, std::int64_t lines, std::int64_t rowsInLog, std::int64_t allowed) {
    // A million lines beside an empty log need 600000000 bytes, shown as 572 MiB; a need equal to
    // the allowance still fits.
    const std::int64_t needed = (lines + rowsInLog) * kBytesPerRow;
    if (needed <= allowed) {
        return {};
    }
    return QStringLiteral("%1: not opened: its %2 lines would take about %3 MiB in the window%4, more than the %5 MiB "
                          "it allows itself (a fifth of the memory, or UMBRANT_LOG_MEMORY); umbrant-series reduces "
                          "and checks files of any size in little memory: umbrant-series FILE --summary SUMMARY.csv")
        .arg(path)
        .arg(lines)
        .arg(MiB(needed))
        .arg(rowsInLog > 0 ? QStringLiteral(" with its %1 rows").arg(rowsInLog) : QString())
        .arg(MiB(allowed));
}

}  // namespace logmemory
