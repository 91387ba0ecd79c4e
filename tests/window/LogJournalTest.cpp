// The log's journal: every change on the disk before it shows, read back
// after a window died, a cut last line dropped with a note, one journal a
// living window, and a journal that cannot be written said.

#include "window/log/LogJournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

namespace {

TEST(LogJournal, RecordsReadBackWhateverTheyHold) {
    const QStringList records[] = {
        {QStringLiteral("add"), QStringLiteral("1"), QStringLiteral("237.8"), QStringLiteral("10.30.0")},
        {QStringLiteral("edit"), QStringLiteral("tab\there"), QStringLiteral("line\nbreak\r\n"), QStringLiteral("back\\slash")},
        {QStringLiteral("comment"), QString(), QStringLiteral("Schattenwinkel 影子方位角")},
        {},
    };
    for (const QStringList& fields : records) {
        const QByteArray line = LogJournal::LineOf(fields);
        EXPECT_EQ(line.count('\n'), 1);
        const auto back = LogJournal::RecordOf(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, fields);
        EXPECT_FALSE(LogJournal::RecordOf(line.chopped(1)));  // cut before its end
        QByteArray torn = line;
        torn[0] = torn[0] == 'x' ? 'y' : 'x';
        EXPECT_FALSE(LogJournal::RecordOf(torn)) << line.constData();
    }
}

TEST(LogJournal, AWindowThatDiedIsTakenOverWithItsChanges) {
    QTemporaryDir state;
    const QString folder = state.path() + QStringLiteral("/umbrant");
    // A window appends three changes and is killed outright.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LogJournal journal;
        QString error;
        if (!journal.Open(folder, error)) {
            _exit(3);
        }
        for (int i = 0; i < 3; ++i) {
            if (!journal.Append({QStringLiteral("add"), QString::number(i)}, error)) {
                _exit(4);
            }
        }
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    LogJournal next;
    QString error;
    ASSERT_TRUE(next.Open(folder, error)) << error.toStdString();
    ASSERT_EQ(next.Recovered().size(), 3u);
    EXPECT_EQ(next.Recovered()[2], (QStringList{QStringLiteral("add"), QStringLiteral("2")}));
    EXPECT_TRUE(next.RecoveryNote().isEmpty());
    // A second window at once takes none of it.
    LogJournal other;
    ASSERT_TRUE(other.Open(folder, error));
    EXPECT_TRUE(other.Recovered().empty());
    EXPECT_NE(other.Path(), next.Path());
    // Saved or discarded: the journal starts again, and a clean close removes it.
    ASSERT_TRUE(next.Clear(error));
    next.Remove();
    EXPECT_FALSE(QFile::exists(next.Path()));
}

TEST(LogJournal, ACutLastLineIsDroppedWithANote) {
    QTemporaryDir state;
    const QString folder = state.path();
    QString path;
    {
        LogJournal journal;
        QString error;
        ASSERT_TRUE(journal.Open(folder, error));
        ASSERT_TRUE(journal.Append({QStringLiteral("add"), QStringLiteral("a")}, error));
        ASSERT_TRUE(journal.Append({QStringLiteral("add"), QStringLiteral("b")}, error));
        path = journal.Path();
    }
    // The power went while the third line was written.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(LogJournal::LineOf({QStringLiteral("add"), QStringLiteral("c")}).first(7));
    file.close();
    QString error;
    {
        LogJournal journal;
        ASSERT_TRUE(journal.Open(folder, error));
        ASSERT_EQ(journal.Recovered().size(), 2u);
        EXPECT_EQ(journal.RecoveryNote(),
                  QStringLiteral("the journal's line 3 was cut off: the log is as it was before that change"));
        // The next change follows the last good line.
        ASSERT_TRUE(journal.Append({QStringLiteral("add"), QStringLiteral("d")}, error));
    }
    LogJournal reread;
    ASSERT_TRUE(reread.Open(folder, error));
    ASSERT_EQ(reread.Recovered().size(), 3u);
    EXPECT_EQ(reread.Recovered()[2][1], QStringLiteral("d"));
    EXPECT_TRUE(reread.RecoveryNote().isEmpty());
}

// A home that cannot hold the folder (here a file stands where it would
// go; a read-only home alike): said, and nothing is appended.
TEST(LogJournal, AFolderThatCannotBeMadeIsSaid) {
    QTemporaryDir state;
    QFile blocker(state.path() + QStringLiteral("/state"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogJournal journal;
    QString error;
    EXPECT_FALSE(journal.Open(blocker.fileName() + QStringLiteral("/umbrant"), error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot make "))) << error.toStdString();
    EXPECT_FALSE(journal.IsOpen());
    EXPECT_FALSE(journal.Append({QStringLiteral("add")}, error));
}

// A write that fails (the file may grow no further, as on a full disk)
// returns the reason instead of the change.
TEST(LogJournal, AWriteThatFailsIsSaid) {
    QTemporaryDir state;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small{64, 64};
        setrlimit(RLIMIT_FSIZE, &small);
        LogJournal journal;
        QString error;
        if (!journal.Open(state.path(), error)) {
            _exit(3);
        }
        const bool written = journal.Append({QStringLiteral("add"), QString(200, QLatin1Char('x'))}, error);
        _exit(!written && !error.isEmpty() ? 0 : 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(LogJournal, TheFolderFollowsXdgStateHome) {
    qputenv("XDG_STATE_HOME", "/tmp/state-here");
    EXPECT_EQ(LogJournal::DefaultFolder(), QStringLiteral("/tmp/state-here/umbrant"));
    qputenv("XDG_STATE_HOME", "relative/not/taken");
    EXPECT_EQ(LogJournal::DefaultFolder(), QDir::homePath() + QStringLiteral("/.local/state/umbrant"));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(LogJournal::DefaultFolder(), QDir::homePath() + QStringLiteral("/.local/state/umbrant"));
}

}  // namespace
