// Every change of the log journalled before it shows, taken back and made
// again by the undo stack, and a log that comes back as it was.

#include "window/log/LogEditor.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

LogInputs Reading(const char* shadow, const char* time) {
    return {QStringLiteral("237.8"), QStringLiteral("37.45"), QStringLiteral("7"), QStringLiteral("2001"),
            QStringLiteral("6"),     QStringLiteral("21"),    QString::fromLatin1(time), QString::fromLatin1(shadow)};
}

TEST(LogEditor, DeleteUndoAndRedoAreKeptAcrossARestart) {
    QTemporaryDir state;
    QString text;
    {
        LogEditor editor{convert::FormatSettings{}};
        ASSERT_TRUE(editor.OpenJournal(state.path()));
        EXPECT_FALSE(editor.Unsaved());
        editor.AddRow(Reading("45", "10.30.0"));
        editor.AddRow(Reading("300", "10.30.0"));
        editor.AddRow(Reading("46", "10.31.0"));
        editor.EditCell(0, ReadingLog::Comment, QStringLiteral("A"));
        editor.DeleteRows({1, 2});
        ASSERT_EQ(editor.Log().rowCount(), 1);
        editor.UndoStack().undo();  // Ctrl+Z: both rows back where they were
        ASSERT_EQ(editor.Log().rowCount(), 3);
        EXPECT_EQ(editor.Log().Row(1).y, QStringLiteral("310.6"));
        editor.UndoStack().redo();  // Ctrl+Shift+Z: deleted again
        editor.UndoStack().undo();
        editor.UndoStack().undo();  // the comment taken back
        EXPECT_TRUE(editor.Log().Row(0).comment.isEmpty());
        EXPECT_TRUE(editor.Unsaved());
        text = editor.Log().RowsText({});
    }
    {
        // The next window takes the journal over: the same rows, unsaved still.
        LogEditor next{convert::FormatSettings{}};
        ASSERT_TRUE(next.OpenJournal(state.path()));
        EXPECT_EQ(next.Log().RowsText({}), text);
        EXPECT_TRUE(next.Unsaved());
        // Saved: nothing unsaved, and a restart keeps the rows, saved.
        next.MarkSaved();
        EXPECT_FALSE(next.Unsaved());
    }
    LogEditor third{convert::FormatSettings{}};
    ASSERT_TRUE(third.OpenJournal(state.path()));
    EXPECT_EQ(third.Log().RowsText({}), text);
    EXPECT_FALSE(third.Unsaved());
}

TEST(LogEditor, AJournalThatCannotBeKeptIsSaidAndTheLogGoesOn) {
    QTemporaryDir state;
    QFile blocker(state.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LogEditor editor{convert::FormatSettings{}};
    QSignalSpy said(&editor, &LogEditor::journalProblem);
    EXPECT_FALSE(editor.OpenJournal(blocker.fileName() + QStringLiteral("/umbrant")));
    ASSERT_EQ(said.count(), 1);
    EXPECT_TRUE(said.takeFirst().at(0).toString().startsWith(QStringLiteral("the log is not kept on the disk")));
    editor.AddRow(Reading("45", "10.30.0"));
    EXPECT_EQ(editor.Log().rowCount(), 1);
    EXPECT_EQ(editor.Log().Row(0).y, QStringLiteral("55.6"));
}

}  // namespace
