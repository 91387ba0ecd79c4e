/*
 * Keeps a log's changes in an append-only file that one process at a time holds by flock. Open
 * takes over a journal whose lock is free and reads its records back, or else creates a new one;
 * the append calls then add lines at its end. LineOf and RecordOf are inverses, and the reading
 * relies on escaping to find where fields and lines end. The descriptor is the shared state: -1
 * means no journal, and closing it gives up the lock.
 */
#include "window/log/LogJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr char kPrefix[] = "journal-";
constexpr char kSuffix[] = ".log";

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// After this a raw tab or line feed in the journal is only ever a separator, which is what lets
// RecordOf and ReadBack split by a plain search. Going byte by byte is correct for UTF-8, as no
// byte of a multi-byte character equals one of these four.
void AppendEscaped(QByteArray& out, const QString& field) {
    for (const char c : field.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

std::optional<QString> Unescaped(QByteArrayView field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // A backslash with nothing after it, like an unknown letter after one, makes the whole
        // record unreadable instead of being guessed at.
        if (++i == field.size()) {
            return std::nullopt;
        }
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return QString::fromUtf8(out);
}

// Writes all of bytes, then flushes them to the disk.
bool WriteAll(int fd, QByteArrayView bytes, QString& error) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes no bytes sets no errno, so it is reported as a full disk; looping on
        // it might never end.
        if (n <= 0) {
            error = Reason(n < 0 ? errno : ENOSPC);
            return false;
        }
        done += n;
    }
    // Until this returns, the bytes may be only in the system's cache and a power loss could take
    // them.
    if (fdatasync(fd) != 0) {
        error = Reason(errno);
        return false;
    }
    return true;
}

}  // namespace

LogJournal::~LogJournal() {
    if (fd_ >= 0) {
        close(fd_);  // and with it the lock
    }
}

QString LogJournal::DefaultFolder() {
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    const QString base = !state.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(state))
                             ? QString::fromLocal8Bit(state)
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/umbrant");
}

void LogJournal::LineBuilder::Field(const QString& field) {
    AppendEscaped(line_, field);
    line_ += '\t';
}

// The checksum covers the escaped fields with their tabs, so the fields a and b give "a", tab,
// "b", tab, then the checksum in hex and a line feed. The exchange leaves the builder empty, ready
// for the next record.
QByteArray LogJournal::LineBuilder::Finish() {
    line_ += QByteArray::number(qChecksum(line_), 16);
    line_ += '\n';
    return std::exchange(line_, {});
}

QByteArray LogJournal::LineOf(const QStringList& fields) {
    LineBuilder line;
    for (const QString& field : fields) {
        line.Field(field);
    }
    return line.Finish();
}

std::optional<QStringList> LogJournal::RecordOf(QByteArrayView line) {
    if (!line.endsWith('\n')) {
        return std::nullopt;  // cut off before its end
    }
    line.chop(1);
    // Each field ends in a tab, so the last tab parts the fields from the checksum. With -1 the
    // slice below is the whole line and the content is empty, which needs no case of its own.
    const qsizetype lastTab = line.lastIndexOf('\t');  // -1: a record of no fields
    bool ok = false;
    const uint sum = line.sliced(lastTab + 1).toByteArray().toUInt(&ok, 16);
    const QByteArrayView content = line.first(lastTab + 1);
    if (!ok || sum != qChecksum(content)) {
        return std::nullopt;  // torn or changed
    }
    QStringList fields;
    qsizetype start = 0;
    // The content is empty or ends in a tab, so the search in each round finds one, and two tabs
    // in a row give an empty field.
    while (start < content.size()) {
        const qsizetype tab = content.indexOf('\t', start);
        const std::optional<QString> field = Unescaped(content.sliced(start, tab - start));
        if (!field) {
            return std::nullopt;
        }
        fields << *field;
        start = tab + 1;
    }
    return fields;
}

bool LogJournal::Open(const QString& folder, QString& error) {
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make ") + folder;
        return false;
    }
    chmod(QFile::encodeName(folder).constData(), 0700);
    // A journal no living window holds, the oldest first.
    QFileInfoList left = QDir(folder).entryInfoList({QString::fromLatin1(kPrefix) + QStringLiteral("*") +
                                                     QString::fromLatin1(kSuffix)},
                                                    QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : left) {
        // O_APPEND puts each write at the file's end wherever reading left the position. O_CLOEXEC
        // keeps a program started from this process from inheriting the descriptor, and with it
        // the lock. O_NOFOLLOW refuses a symbolic link under a journal's name.
        const int fd = open(QFile::encodeName(info.filePath()).constData(), O_RDWR | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue;
        }
        // LOCK_NB makes a held lock fail at once; without it, opening would wait until the other
        // window closed.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);  // a living window's
            continue;
        }
        fd_ = fd;
        path_ = info.filePath();
        return ReadBack(error);
    }
    return Create(folder, error);
}

bool LogJournal::Create(const QString& folder, QString& error) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(kPrefix) +
                             QString::number(QRandomGenerator::global()->generate64(), 36) +
                             QString::fromLatin1(kSuffix);
        // O_EXCL makes the call fail when the name exists, so an existing journal is never opened
        // as a new one; another random name is then tried, up to 16 in all.
        const int fd = open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0) {
            error = Reason(errno);
            return false;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            error = Reason(errno);
            close(fd);
            return false;
        }
        fd_ = fd;
        path_ = path;
        return true;
    }
    error = QStringLiteral("no free name for a journal");
    return false;
}

bool LogJournal::SetAside(QString& keptAs, QString& error) {
    if (fd_ < 0) {
        error = QStringLiteral("no journal");
        return false;
    }
    const QFileInfo info(path_);
    // The new name no longer starts with the journal prefix, so the pattern in Open does not match
    // it.
    keptAs = info.absolutePath() + QStringLiteral("/unreadable-") + info.fileName();
    // Renamed while still locked: no other window takes it over meanwhile.
    if (rename(QFile::encodeName(path_).constData(), QFile::encodeName(keptAs).constData()) != 0) {
        error = Reason(errno);
        return false;
    }
    // Closing lets the lock go before Create makes the new journal. If Create fails, fd_ stays -1
    // and IsOpen tells so.
    close(fd_);
    fd_ = -1;
    recovered_.clear();
    return Create(info.absolutePath(), error);
}

bool LogJournal::ReadBack(QString& error) {
    QByteArray bytes;
    char block[1 << 16];
    if (lseek(fd_, 0, SEEK_SET) < 0) {
        error = Reason(errno);
        return false;
    }
    for (;;) {
        const ssize_t n = read(fd_, block, sizeof block);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = Reason(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        bytes.append(block, n);
    }
    qsizetype start = 0;
    int line = 1;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const QByteArrayView text = end < 0 ? QByteArrayView(bytes).sliced(start)
                                            : QByteArrayView(bytes).sliced(start, end + 1 - start);
        const std::optional<QStringList> record = RecordOf(text);
        if (!record) {
            note_ = QStringLiteral("the journal's line %1 was cut off: the log is as it was before that change").arg(line);
            // What follows the last good line goes, so new lines follow it.
            if (ftruncate(fd_, start) != 0) {
                error = Reason(errno);
                return false;
            }
            break;
        }
        recovered_.push_back(*record);
        start += text.size();
        ++line;
    }
    return true;
}

bool LogJournal::Append(const QStringList& fields, QString& error) { return AppendLine(LineOf(fields), error); }

bool LogJournal::AppendLine(QByteArrayView line, QString& error) {
    if (fd_ < 0) {
        error = QStringLiteral("no journal");
        return false;
    }
    return WriteAll(fd_, line, error);
}

// The lines are joined first so that all the records share one flush.
bool LogJournal::Append(const std::vector<QStringList>& records, QString& error) {
    QByteArray lines;
    for (const QStringList& fields : records) {
        lines += LineOf(fields);
    }
    return AppendLine(lines, error);
}

bool LogJournal::Clear(QString& error) {
    if (fd_ < 0) {
        error = QStringLiteral("no journal");
        return false;
    }
    // The file is emptied in place, so the descriptor and its lock stay, and O_APPEND makes the
    // next line start at offset 0.
    if (ftruncate(fd_, 0) != 0 || fdatasync(fd_) != 0) {
        error = Reason(errno);
        return false;
    }
    recovered_.clear();
    return true;
}

void LogJournal::Remove() {
    if (fd_ >= 0) {
        // The name goes before the lock does, so a window that lists the folder once the lock is
        // free does not find this journal.
        unlink(QFile::encodeName(path_).constData());
        close(fd_);
        fd_ = -1;
    }
}
