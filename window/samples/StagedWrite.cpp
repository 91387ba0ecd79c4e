/*
 * Runs a caller's write function once per group of files inside a temporary folder, then renames
 * the results into the target folder. The temporary folder is first seeded with what the target
 * already holds, so a run finds there the files it would otherwise have met in place. A status of
 * 2 from any run ends the work before the first rename. Otherwise the highest status is returned
 * with the final paths.
 */
#include "window/samples/StagedWrite.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace samples {
namespace {

namespace fs = std::filesystem;

const QStringList kTables{QStringLiteral("samples.txt"), QStringLiteral("sites.txt"), QStringLiteral("locations.txt")};

// What a run reads of the folder before it writes: the MagIC tables it
// merges with, or each locality's files (a sample file's measurements are
// kept). Links are copied as links, so that a run refuses them as it would
// there.
void CopyWhatRunsRead(const fs::path& folder, const fs::path& staging, bool sam, std::error_code& error) {
    // A successful fs::copy clears the error code, so without this test a later copy would hide
    // the failure of an earlier one.
    const auto copy = [&error](const fs::path& from, const fs::path& to) {
        if (!error) {
            fs::copy(from, to, fs::copy_options::copy_symlinks, error);
        }
    };
    if (!sam) {
        for (const QString& table : kTables) {
            const fs::path from = folder / table.toStdString();
            // exists() follows links and would call a dangling one absent, hence the look at the
            // link itself first. A table that is not there is skipped and is no error.
            if (fs::is_symlink(fs::symlink_status(from)) || fs::exists(from)) {
                copy(from, staging / table.toStdString());
            }
        }
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        // The staging folder lies inside the folder being listed, so the loop can meet it and must
        // not copy it into itself.
        if (entry.path() == staging) {
            continue;
        }
        const fs::path to = staging / entry.path().filename();
        // is_directory() follows links, so a link to a folder has to be caught first, or its
        // contents would be copied in its stead.
        if (entry.is_symlink() || !entry.is_directory()) {
            copy(entry.path(), to);
            continue;
        }
        fs::create_directory(to, error);
        // Only one level is copied: folders inside a locality's folder are left out.
        for (const fs::directory_entry& inner : fs::directory_iterator(entry.path(), error)) {
            if (inner.is_symlink() || !inner.is_directory()) {
                copy(inner.path(), to / inner.path().filename());
            }
        }
    }
}

}  // namespace

WriteOutcome WriteGroups(const WriteFunction& write, const std::vector<FileGroup>& groups, const QString& folder, bool sam) {
    WriteOutcome outcome;
    // Early returns thus report failure; the runs' own status replaces this only once all have
    // finished.
    outcome.status = 2;
    const bool wasThere = QDir(folder).exists();
    if (!wasThere && !QDir().mkpath(folder)) {
        outcome.messages << folder + QStringLiteral(": cannot be made");
        return outcome;
    }
    const auto giveUp = [&](const QString& why) {
        outcome.messages << why << QStringLiteral("%1: nothing written: the folder is as it was").arg(folder);
        outcome.written.clear();
        if (!wasThere) {
            QDir().rmdir(folder);  // made here, and empty again
        }
        return outcome;
    };
    // Being inside the target keeps both on one file system as a rule, which the renames below
    // need. The destructor removes whatever is left in it.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".umbrant-write-XXXXXX")));
    if (!staging.isValid()) {
        return giveUp(folder + QStringLiteral(": no room for the files before they take their places: ") + staging.errorString());
    }
    const fs::path stagingPath = staging.path().toStdString();
    std::error_code error;
    CopyWhatRunsRead(folder.toStdString(), stagingPath, sam, error);
    if (error) {
        return giveUp(folder + QStringLiteral(": cannot be read: ") + QString::fromStdString(error.message()));
    }
    // Each run as its command runs, into the copy; the messages name the folder.
    QStringList written;  // relative to the folder, each once
    int worst = 0;
    // Groups share one copy, so a later run finds the tables as the earlier ones left them, and
    // the order of groups matters.
    for (const FileGroup& group : groups) {
        WriteOutcome run = write(group.files, group.options, staging.path(), sam);
        for (QString& message : run.messages) {
            outcome.messages << message.replace(staging.path(), folder);
        }
        if (run.status == 2) {
            return giveUp(QStringLiteral("%1: not written with its options").arg(group.files.join(QStringLiteral(", "))));
        }
        // Runs ending 0, 1, 0 give 1.
        worst = std::max(worst, run.status);
        for (const QString& file : run.written) {
            const QString relative = QDir(staging.path()).relativeFilePath(file);
            // Two groups may both write sites.txt; listed twice, its second rename would find the
            // source already gone.
            if (!written.contains(relative)) {
                written << relative;
            }
        }
    }
    // Every run has written: each file takes its place (a rename, whole or not at all).
    outcome.status = worst;
    for (const QString& relative : written) {
        const fs::path from = stagingPath / relative.toStdString();
        const fs::path to = fs::path(folder.toStdString()) / relative.toStdString();
        fs::create_directories(to.parent_path(), error);
        if (!error) {
            fs::rename(from, to, error);
        }
        if (error) {
            // Unlike giveUp, this return keeps outcome.written, so status 2 can come with files
            // already in place.
            outcome.messages << QStringLiteral("%1: not moved into its place: %2; the files listed were")
                                    .arg(QString::fromStdString(to.string()), QString::fromStdString(error.message()));
            outcome.status = 2;
            return outcome;
        }
        outcome.written << QString::fromStdString(to.string());
    }
    return outcome;
}

}  // namespace samples
