/*
 * Saves the log as CSV text, and opens a file of readings on a thread of its own. Saving passes
 * the whole text to an output file and commits it last. Opening keeps a fixed order on the worker:
 * count the lines, refuse a file too large, read it, reduce it to rows. The worker fills members
 * that the interface thread takes after finished(), and one atomic flag cancels both the count and
 * the reading.
 */
#include "window/log/LogFiles.h"

#include "files/OutputFile.h"
#include "window/log/LogMemory.h"
#include "window/log/ReadingLog.h"

#include <QFile>
#include <QThread>

QString SaveLog(const ReadingLog& log, const QString& path) {
    std::string error;
    const std::string name = QFile::encodeName(path).toStdString();
    std::optional<series::OutputTarget> target = series::InspectOutput(name, error);
    if (!target) {
        return QString::fromStdString(error);
    }
    series::OutputFile file(std::move(*target));
    if (!file.Open(error)) {
        return QString::fromStdString(error);
    }
    const QByteArray text = log.RowsText({}, ',').toUtf8();
    if (std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), file.Stream()) !=
            static_cast<std::size_t>(text.size()) ||
        !file.Commit(error)) {
        // A short write leaves error empty and gets the general wording; a failed commit can give
        // its own reason.
        return error.empty() ? QStringLiteral("cannot be written") : QString::fromStdString(error);
    }
    return {};
}

FileOpening::FileOpening(series::FileReader reader, const convert::FormatSettings& format, QString path,
                         std::int64_t rowsInLog, QObject* parent)
    : QObject(parent), reader_(std::move(reader)), format_(format), path_(std::move(path)), rowsInLog_(rowsInLog) {}

FileOpening::~FileOpening() {
    // The worker uses this object's members, so it must have ended before they are destroyed.
    if (thread_ != nullptr) {
        cancelled_ = true;
        thread_->wait();
        delete thread_;
    }
}

void FileOpening::Start() {
    thread_ = QThread::create([this] {
        // Nothing may leave the thread as an exception: it becomes a message.
        try {
            // A file too large for the memory the window allows itself is
            // refused before it is read.
            if (const std::optional<std::int64_t> lines = logmemory::LinesOf(path_, cancelled_)) {
                const QString tooLarge = logmemory::TooLarge(path_, *lines, rowsInLog_, logmemory::Allowed());
                if (!tooLarge.isEmpty()) {
                    readable_ = false;
                    rows_.messages << tooLarge;
                    return;
                }
            }
            // A file whose lines could not be counted still comes here, with the same cancel flag.
            series::FileReadings file = reader_(QFile::encodeName(path_).toStdString(), permille_, cancelled_);
            readable_ = file.readable;
            rows_ = RowsOfFile(std::move(file), format_);
        } catch (const std::exception& error) {
            readable_ = false;
            rows_ = {};
            rows_.messages << path_ + QStringLiteral(": ") + QString::fromUtf8(error.what());
        }
    });
    // With this as context the lambda runs on the object's own thread, and a cancelled opening
    // emits nothing.
    connect(thread_, &QThread::finished, this, [this] {
        if (!cancelled_) {
            emit finished();
        }
    });
    thread_->start();
}
