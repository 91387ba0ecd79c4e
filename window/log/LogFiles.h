#pragma once
// The log's files: the log saved as a CSV file that umbrant-series reads,
// written whole or not at all, and a file of readings opened off the
// interface thread, reduced as umbrant-series reduces it.

#include "convert/FormatSettings.h"
#include "series/FileReadings.h"
#include "window/log/LogFileRows.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QThread;
class ReadingLog;

// Writes every row of log to path as umbrant-series writes its rows; the
// file there before is replaced only when the whole log is written. Empty,
// or why it could not be.
QString SaveLog(const ReadingLog& log, const QString& path);

// One file read and turned into rows of the log on a thread of its own.
class FileOpening : public QObject {
    Q_OBJECT

public:
    // rowsInLog: the rows the log holds already, which the file's rows join.
    FileOpening(series::FileReader reader, const convert::FormatSettings& format, QString path,
                std::int64_t rowsInLog = 0, QObject* parent = nullptr);
    ~FileOpening() override;  // stops the reading, and waits for it

    void Start();
    int Permille() const { return permille_.load(std::memory_order_relaxed); }
    const QString& Path() const { return path_; }
    // The rows to join the log (none when the file could not be read) and the messages.
    LogFileRows TakeRows() { return std::move(rows_); }
    bool Readable() const { return readable_; }

signals:
    // On the interface thread, when the file is read: TakeRows and
    // Readable then tell what it gave.
    void finished();

private:
    series::FileReader reader_;
    convert::FormatSettings format_;
    QString path_;
    std::int64_t rowsInLog_;
    std::atomic<int> permille_{0};
    std::atomic<bool> cancelled_{false};
    QThread* thread_ = nullptr;
    LogFileRows rows_;
    bool readable_ = false;
};
