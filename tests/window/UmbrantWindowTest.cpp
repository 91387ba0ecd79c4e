// The window with its log, driven by the keys a person presses: answers
// become rows, each series is checked as umbrant-series checks it, rows are
// copied, deleted and brought back, the log is saved and files are opened,
// and a window that dies comes back with its rows.

#include "app/LogFileReading.h"
#include "app/SeriesRun.h"
#include "ReadmeMorning.h"
#include "WindowDriving.h"
#include "window/log/LogChanges.h"
#include "window/log/LogCheck.h"
#include "window/log/LogJournal.h"
#include "window/log/LogTable.h"
#include "window/log/PlotView.h"
#include "window/log/SeriesCheckView.h"
#include "window/form/UmbrantMain.h"
#include "window/UmbrantWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

// Runs the log window as a person would use it and compares what it shows, copies, saves and
// journals with what the helpers return for umbrant-series. Qt Test calls init before a test slot
// and cleanup after it, so a test starts with one open window on a fresh temporary folder. The
// typing helpers feed the form, whose answers become rows of the log. Tests then read the log, the
// check, the messages or the clipboard. Destroying the window without closing it leaves its
// journal in the folder, and opening another there brings the rows back, which is how the crash
// tests work.
class UmbrantWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared before the window, so that the folder is destroyed after it if the fixture goes
    // away with both still set.
    std::unique_ptr<QTemporaryDir> state;  // the journal's folder
    std::unique_ptr<UmbrantWindow> window;
    // TypeReading appends here, refused inputs included, so an index equals a row number only
    // while no reading has been refused since init.
    QStringList answers;  // each answer the form showed

    // Opens on the shared state folder, so a journal left there by an earlier window is read back.
    // Tests rely on this to restart after a crash.
    std::unique_ptr<UmbrantWindow> OpenWindow() {
        auto w = std::make_unique<UmbrantWindow>(state->path());
        w->SetFileReader(series::ReadReadingsForLog);
        // A test that closes a window with unsaved rows would otherwise wait on a question; tests
        // that care about the question set their own answer.
        w->SetCloseAsker([] { return QMessageBox::Discard; });
        // The C locale has the dot as its decimal point, so "237.8" and "55.6" mean the same on
        // machines set to other languages.
        w->Form()->setLocale(QLocale::c());
        w->show();
        w->activateWindow();
        // Qt has no focus widget without an active window, and the key tests need one. A QVERIFY
        // cannot stand here, since it returns no value from a function that must return one; hence
        // the warning.
        if (!QTest::qWaitForWindowActive(w.get())) {
            qWarning("the window did not become active");
        }
        return w;
    }
    // Looked up through the window on each call, so it stays right after a test replaces the
    // window. A pointer kept from before would not.
    TForm1* form() const { return window->Form(); }
    const ReadingLog& log() const { return window->Editor().Log(); }

    // The place and day typed into the form, field after field with Tab.
    void TypePlace(const QString& day = QStringLiteral("21")) {
        // Leaving the shadow angle field ends in the time field, as the form has it.
        form()->TimeEdit->setFocus(Qt::OtherFocusReason);
        // The longitude field begins the Tab chain, so the six values below go in its order:
        // longitude, hours, year, month, day, latitude. The sixth Tab leaves the focus in the time
        // field.
        form()->LonEdit->setFocus(Qt::OtherFocusReason);
        for (const QString& text : {QStringLiteral("237.8"), QStringLiteral("7"), QStringLiteral("2001"),
                                    QStringLiteral("6"), day, QStringLiteral("37.45")}) {
            Type(text);
            Press(Qt::Key_Tab);
        }
    }
    // Shadow angle, Enter, time, Enter: the answer shows, the focus is back.
    void TypeReading(const QString& shadow, const QString& time) {
        // Set directly, so a reading can be typed from the log or from another field, whatever had
        // the focus before.
        form()->ShadowAngleEdit->setFocus(Qt::OtherFocusReason);
        Type(shadow);
        Press(Qt::Key_Return);
        Type(time);
        Press(Qt::Key_Return);
        // Taken after the second Enter, when the answer is in its field. "Input bad" is recorded
        // like an answer.
        answers << form()->AnswerEdit->text();
    }
    // A morning of eight readings of one mark, Y 100, the fifth 6 degrees off.
    void TypeMorning() {
        TypePlace();
        for (int i = 0; i < 8; ++i) {
            // Minutes run 10, 15, up to 45, so they have two digits without padding. The odd
            // reading, i = 4, is at 9.30.0 with the shadow of Y 106.
            const int minute = 10 + 5 * i;
            TypeReading(ShadowFor(9, minute, i == 4 ? 106.0 : 100.0), QStringLiteral("9.%1.0").arg(minute));
        }
    }
    // Polls Refresh with the event loop running until it returns true or the macro's time is up. A
    // timeout returns from this helper alone: the test is marked failed, but its next lines still
    // run.
    void WaitForTheCheck() { QTRY_VERIFY(window->Check().Refresh()); }
    QString Messages() const { return window->Messages()->toPlainText(); }
    void ToLog() {
        // F6 goes both ways between form and log, so pressing it with the log already focused
        // would lead back to the form.
        if (!window->Table()->hasFocus()) {
            Press(Qt::Key_F6);
        }
        QVERIFY(window->Table()->hasFocus());
    }
    // Gives the journal's path when the folder holds exactly one file, and an empty string for
    // none or several. Tests that use it must not leave other files there, and
    // closingWithUnsavedRowsAsks reads the empty string as "no journal".
    QString JournalFile() const {
        const QStringList files = QDir(state->path()).entryList(QDir::Files);
        return files.size() == 1 ? state->path() + QLatin1Char('/') + files.front() : QString();
    }

private slots:
    // A new folder for a test means no journal from the test before, so the window opens on an
    // empty log.
    void init() {
        state = std::make_unique<QTemporaryDir>();
        answers.clear();
        window = OpenWindow();
    }
    void cleanup() {
        // The window goes first, while the folder with its journal still exists.
        window.reset();
        state.reset();
    }

    void typedAnswersBecomeRowsWithWhatUmbrantSeriesWrites() {
        QCOMPARE(log().rowCount(), 0);
        TypeMorning();
        QCOMPARE(log().rowCount(), 8);
        for (int row = 0; row < 8; ++row) {
            // All eight readings are accepted, so the answer at an index belongs to the row of the
            // same index.
            QCOMPARE(log().Row(row).y, answers[row]);
            QCOMPARE(log().Row(row).inputs.longitude, QStringLiteral("237.8"));
            QCOMPARE(log().Row(row).series, 1);
        }
        // Row 3 is the fourth reading: 10 + 5 * 3 = 25 minutes.
        QCOMPARE(log().Row(3).inputs.time, QStringLiteral("9.25.0"));
        // What umbrant-series writes for the same lines, answers and notes alike.
        const QString rows = log().RowsText({}, ',');
        QCOMPARE(SeriesOutputOf(rows), rows);
        // An input that is bad shows "Input bad" and adds no row.
        TypeReading(QStringLiteral("north"), QStringLiteral("9.50.0"));
        QCOMPARE(form()->AnswerEdit->text(), QStringLiteral("Input bad"));
        QCOMPARE(log().rowCount(), 8);
    }

    void eachSeriesIsCheckedLiveAndItsRejectedReadingMarked() {
        TypeMorning();
        WaitForTheCheck();
        // Read after the check has finished; earlier the panel may still say that the series is
        // being checked.
        const QString check = window->CheckView()->Text()->toPlainText();
        QVERIFY2(check.contains(QStringLiteral("8 readings, 7 used")), qPrintable(check));
        QVERIFY2(check.contains(QStringLiteral("rejected")), qPrintable(check));
        QVERIFY(window->CheckView()->Plot()->HasPicture());
        // The fifth row is marked by a sign, a tooltip and its description,
        // not by colour alone; the others are not.
        const QAbstractItemModel* shown = window->Table()->model();
        // Headers count from 1 and the model from 0, so index 4 is shown as row 5. The size above
        // 2 requires a sign after "5 ", not just the space.
        const QString header = shown->headerData(4, Qt::Vertical, Qt::DisplayRole).toString();
        QVERIFY2(header.startsWith(QStringLiteral("5 ")) && header.size() > 2, qPrintable(header));
        QVERIFY(shown->index(4, ReadingLog::Y).data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("rejected: ")));
        QVERIFY(shown->index(4, ReadingLog::Y).data(Qt::FontRole).value<QFont>().strikeOut());
        QCOMPARE(shown->headerData(3, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("4"));
        QVERIFY(shown->index(3, ReadingLog::Y).data(Qt::ToolTipRole).isNull());
        // The check follows a change: the rejected row deleted, none is rejected.
        window->Editor().DeleteRows({4});
        WaitForTheCheck();
        QVERIFY(window->CheckView()->Text()->toPlainText().contains(QStringLiteral("7 readings, 7 used")));
        // Index 4 now holds what was the sixth reading, so a plain "5" shows that the mark went
        // with the deleted row and did not stay at its position.
        QCOMPARE(shown->headerData(4, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("5"));
    }

    void copiedRowsAndSummaryAreWhatUmbrantSeriesGives() {
        TypeMorning();
        WaitForTheCheck();
        ToLog();
        // Emptied first, so that text found below can only come from this test's own key press and
        // not from something copied earlier.
        QApplication::clipboard()->clear();
        Press(Qt::Key_C, Qt::ControlModifier);  // nothing selected: every row
        const QString rows = QApplication::clipboard()->text();
        // The default separator is the tab, for pasting into a spreadsheet; the comma is asked for
        // where a file is meant.
        QCOMPARE(rows, log().RowsText({}));
        QVERIFY(rows.startsWith(QStringLiteral("series\tlongitude\tlatitude\thours_to_gmt\tdate\ttime\tshadow_angle\t"
                                               "comment\tazimuth\taltitude\ty\tutc\tnote\n")));
        QCOMPARE(SeriesOutputOf(rows), rows);  // read back to the same answers
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString summary = QApplication::clipboard()->text();
        // The expected summary is made from the copied text, so the check that runs in the window
        // has to agree with one made from the rows alone.
        QCOMPARE(summary, SummaryOf(rows));
        QVERIFY(summary.contains(QLatin1Char('\t')));
        // Rows chosen with the arrows: the header and those rows.
        Press(Qt::Key_Home, Qt::ControlModifier);
        Press(Qt::Key_Down, Qt::ShiftModifier);
        Press(Qt::Key_Down, Qt::ShiftModifier);
        Press(Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), log().RowsText({0, 1, 2}));
        // The header and three rows, with a newline ending the last line too: 1 + 3 = 4.
        QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 4);
        Press(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window->Table()->SelectedRows().size(), std::size_t{8});
    }

    void aNewDateOrANewMarkStartsASeries() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        TypeReading(QStringLiteral("46"), QStringLiteral("10.31.0"));
        TypePlace(QStringLiteral("22"));
        TypeReading(QStringLiteral("47"), QStringLiteral("10.32.0"));
        // Readings of the same day stay together, so rows 0 and 1 are series 1. Only the day
        // changes before row 2, from 21 to 22, and that alone begins series 2.
        QCOMPARE(log().Row(1).series, 1);
        QCOMPARE(log().Row(2).series, 2);
        // The date stays at the 22nd from here on, so a new series can come from the mark alone.
        // The mark holds for one reading: row 3 begins series 3 and row 4 joins it.
        Press(Qt::Key_N, Qt::ControlModifier);  // from the form
        QVERIFY(Messages().contains(QStringLiteral("new series")));
        TypeReading(QStringLiteral("48"), QStringLiteral("10.33.0"));
        TypeReading(QStringLiteral("49"), QStringLiteral("10.34.0"));
        QCOMPARE(log().Row(3).series, 3);
        QCOMPARE(log().Row(4).series, 3);
    }

    void commentAndCompassCellsAreTypedIntoAndJournalled() {
        TypeMorning();
        ToLog();
        // The comment of the first row: typed over, Enter ends the edit.
        window->Table()->setCurrentIndex(window->Table()->model()->index(0, ReadingLog::Comment));
        Type(QStringLiteral("mark A"));
        Press(Qt::Key_Return);  // the edit ends on the next turn of the event loop
        QTRY_COMPARE(log().Row(0).comment, QStringLiteral("mark A"));
        // A compass bearing on every row: the declinations are checked.
        for (int row = 0; row < 8; ++row) {
            // Compass cells are filled one at a time, and the loop waits for the value to reach
            // the log before it moves to the next cell, because an edit ends on a later turn of
            // the event loop.
            window->Table()->setCurrentIndex(window->Table()->model()->index(row, ReadingLog::Compass));
            Type(QStringLiteral("85"));
            Press(Qt::Key_Return);
            QTRY_COMPARE(log().Row(row).compass, QStringLiteral("85"));
        }
        QVERIFY(!log().Row(3).declination.isEmpty());
        WaitForTheCheck();
        QVERIFY2(window->CheckView()->Text()->toPlainText().contains(QStringLiteral("declination")),
                 qPrintable(window->CheckView()->Text()->toPlainText()));
        // The focus is in the table, so this undoes the log's last change, which is the bearing of
        // row 7. The other seven bearings stay.
        Press(Qt::Key_Z, Qt::ControlModifier);  // the last bearing taken back
        QVERIFY(log().Row(7).compass.isEmpty());
        const QString rows = log().RowsText({});
        // The edits are in the journal: the next window has them.
        window.reset();
        window = OpenWindow();
        // The rows compared include the undone bearing, so the journal has to carry the undo as
        // well as the edits.
        QCOMPARE(log().RowsText({}), rows);
    }

    void deleteUndoAndRedoByTheKeys() {
        TypeMorning();
        ToLog();
        Press(Qt::Key_Home, Qt::ControlModifier);
        // From row 0, Down makes row 1 current and Shift+Down adds row 2 to the selection.
        Press(Qt::Key_Down);
        Press(Qt::Key_Down, Qt::ShiftModifier);  // rows 2 and 3
        const QString before = log().RowsText({});
        Press(Qt::Key_Delete);
        QCOMPARE(log().rowCount(), 6);
        // With rows 1 and 2 gone, the fourth reading moves up to index 1; its time was 9.25.0.
        QCOMPARE(log().Row(1).inputs.time, QStringLiteral("9.25.0"));
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(log().RowsText({}), before);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(log().rowCount(), 6);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(log().rowCount(), 8);
        // Ctrl+Z in a field of the form is the field's own undo, not the log's.
        Press(Qt::Key_F6);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(log().rowCount(), 8);
    }

    // Three readings of the README's morning, one a minute from 9.10.
    QString TypeThree() {
        // TypeThree stands among the slots but is not run as a test: Qt Test calls private slots
        // that take no arguments and return void, and this one returns the rows as text.
        TypePlace();
        for (int i = 0; i < 3; ++i) {
            TypeReading(ShadowFor(9, 10 + i, 100.0), QStringLiteral("9.%1.0").arg(10 + i));
        }
        return log().RowsText({});
    }

    void undoAfterDeletingTheLastRowsBringsThemBack() {
        const QString rows = TypeThree();
        ToLog();
        // Deleting the whole log is the edge case: the undo has to put rows into an empty table,
        // where there is no neighbour to place them by.
        Press(Qt::Key_A, Qt::ControlModifier);  // every row
        Press(Qt::Key_Delete);
        QCOMPARE(log().rowCount(), 0);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(log().RowsText({}), rows);
        WaitForTheCheck();
        // The rows must come back as the one series they were, not as a series for each row put
        // back.
        QCOMPARE(window->Check().SeriesCount(), 1);
        // The second edge case is a row put back at index 2 of a log with two rows, which is just
        // past its end.
        Press(Qt::Key_End, Qt::ControlModifier);  // the last row alone
        Press(Qt::Key_Delete);
        QCOMPARE(log().rowCount(), 2);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(log().RowsText({}), rows);
        WaitForTheCheck();
        QVERIFY(window->CheckView()->Text()->toPlainText().contains(QStringLiteral("3 readings, 3 used")));
    }

    void aSaveBetweenADeletionAndItsUndoLeavesAJournalThatStarts() {
        const QString rows = TypeThree();
        const QString saved = state->path() + QStringLiteral("/saved.csv");
        // Answers the save with a fixed name, so no file dialog opens. The name is captured by
        // copy and stays valid for as long as the window keeps the asker.
        window->SetFileNameAsker([saved](bool) { return saved; });
        ToLog();
        Press(Qt::Key_End, Qt::ControlModifier);
        Press(Qt::Key_Delete);
        // Saved with two rows, then the undo makes three again. The journal has to describe that
        // third row so that it can be replayed, though the deletion it undoes came before the
        // save.
        Press(Qt::Key_S, Qt::ControlModifier);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(log().RowsText({}), rows);
        // Killed now, the next window starts with the three rows.
        window.reset();
        window = OpenWindow();
        QCOMPARE(log().RowsText({}), rows);
    }

    void aJournalThatDoesNotFitIsKeptAsideAndTheWindowStarts() {
        // Also frees the journal, so that the LogJournal below can open it and write records by
        // hand.
        window.reset();  // its journal, empty, stays for the next window
        {
            LogJournal journal;
            QString error;
            QVERIFY(journal.Open(state->path(), error));
            // The order is longitude, latitude, hours, year, month, day, time, shadow angle. It
            // differs from the Tab order, where latitude comes after the day.
            LogInputs in{QStringLiteral("237.8"), QStringLiteral("37.45"), QStringLiteral("7"), QStringLiteral("2001"),
                         QStringLiteral("6"),     QStringLiteral("21"),    QStringLiteral("10.30.0"), QStringLiteral("45")};
            LogRow late;
            late.inputs = in;
            // Records one and two make two rows. The third puts a row back at index 7, which a log
            // of two rows does not have. The fourth would be good on its own, but comes after the
            // one that fails.
            for (const QStringList& record : {logchanges::Added(in, false), logchanges::Added(in, false),
                                              logchanges::PutBack({{7, late}}),  // past the end of two rows
                                              logchanges::Added(in, false)}) {
                QVERIFY(journal.Append(record, error));
            }
        }
        window = OpenWindow();
        // Two rows and not three: replay stops at the misfit, and the good fourth record is not
        // applied, since it was written for a log that could not be rebuilt.
        QCOMPARE(log().rowCount(), 2);  // as it was before the record that does not fit
        QVERIFY2(Messages().contains(QStringLiteral("line 3 does not fit")), qPrintable(Messages()));
        QCOMPARE(QDir(state->path()).entryList({QStringLiteral("unreadable-journal-*.log")}).size(), 1);
        // The new journal holds the log as it stands: a window after this one has it.
        TypeReading(QStringLiteral("300"), QStringLiteral("10.30.0"));
        const QString rows = log().RowsText({});
        // This restart tests the journal begun after the old one was set aside. It must hold the
        // two recovered rows as well as the reading just typed.
        window.reset();
        window = OpenWindow();
        QCOMPARE(log().RowsText({}), rows);
        QCOMPARE(log().rowCount(), 3);
    }

    void f6ThenDeleteDeletesTheNewestReading() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        TypeReading(QStringLiteral("46"), QStringLiteral("10.31.0"));
        TypePlace(QStringLiteral("22"));
        TypeReading(QStringLiteral("47"), QStringLiteral("10.32.0"));
        TypeReading(QStringLiteral("48"), QStringLiteral("10.33.0"));
        Press(Qt::Key_F6);
        // The first visit to the log lands on the newest reading, index 3 of four, so Delete right
        // after F6 hits what was just typed.
        QCOMPARE(window->Table()->currentIndex().row(), 3);
        WaitForTheCheck();
        // The panel follows the current row. Row index 3 is in the second day's series, whose rows
        // the table numbers 3 and 4.
        QVERIFY2(window->CheckView()->Text()->toPlainText().startsWith(QStringLiteral("series 2, rows 3-4")),
                 qPrintable(window->CheckView()->Text()->toPlainText()));
        Press(Qt::Key_Home, Qt::ControlModifier);  // the log left on its first row
        // Nothing is typed between leaving and returning, so the log keeps its place on row 0.
        Press(Qt::Key_F6);
        Press(Qt::Key_F6);
        QCOMPARE(window->Table()->currentIndex().row(), 0);  // back where it was
        Press(Qt::Key_F6);
        TypeReading(QStringLiteral("49"), QStringLiteral("10.34.0"));  // a wrong reading typed
        // A reading was added since the last visit, so this F6 goes to it, index 4, and not to the
        // row 0 where the log was left. The checks below show that the first row survived and the
        // new one went.
        Press(Qt::Key_F6);
        Press(Qt::Key_Delete);
        QCOMPARE(log().rowCount(), 4);
        QCOMPARE(log().Row(3).inputs.shadowAngle, QStringLiteral("48"));
        QCOMPARE(log().Row(0).inputs.shadowAngle, QStringLiteral("45"));
    }

    void ctrlNIsUndoneAndRedoneWithItsReading() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        // The mark is a change of its own on the undo stack, apart from the reading that later
        // uses it. Hence two undos are needed below to get rid of both.
        Press(Qt::Key_N, Qt::ControlModifier);
        TypeReading(QStringLiteral("46"), QStringLiteral("10.31.0"));
        QCOMPARE(log().Row(1).series, 2);
        ToLog();
        // Undoing the reading must give the mark back unused; otherwise the next reading would
        // quietly join series 1.
        Press(Qt::Key_Z, Qt::ControlModifier);  // the reading goes, the mark stays
        QCOMPARE(log().rowCount(), 1);
        QVERIFY(log().NewSeriesNext());
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(log().Row(1).series, 2);  // back in a series of its own
        Press(Qt::Key_Z, Qt::ControlModifier);
        Press(Qt::Key_Z, Qt::ControlModifier);  // and the mark taken back
        QVERIFY(!log().NewSeriesNext());
        // Typed with the mark undone, so it joins series 1. As a new change it also drops what
        // could have been redone.
        TypeReading(QStringLiteral("47"), QStringLiteral("10.32.0"));
        QCOMPARE(log().Row(1).series, 1);
        // Ctrl+N, then redo: nothing is left to redo, the mark waits.
        Press(Qt::Key_N, Qt::ControlModifier);
        ToLog();
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(log().rowCount(), 2);
        QVERIFY(log().NewSeriesNext());
        // The mark is in the journal too.
        window.reset();
        window = OpenWindow();
        QVERIFY(log().NewSeriesNext());
    }

    void deletingTheRowThatBeganASeriesKeepsTheRestASeries() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        TypeReading(QStringLiteral("46"), QStringLiteral("10.31.0"));
        Press(Qt::Key_N, Qt::ControlModifier);
        TypeReading(QStringLiteral("99"), QStringLiteral("10.32.0"));  // a wrong reading
        // F6 lands on the newest row, the wrong reading at index 2 that had used up the mark.
        // Deleting it leaves no later row to take the mark over, so the mark waits for the next
        // reading.
        Press(Qt::Key_F6);
        Press(Qt::Key_Delete);
        TypeReading(QStringLiteral("47"), QStringLiteral("10.33.0"));  // the right one
        QCOMPARE(log().Row(2).series, 2);  // still a series of its own
        // In the middle: the row after the deleted one takes its mark, and
        // the mark goes back to it with Ctrl+Z.
        TypeReading(QStringLiteral("48"), QStringLiteral("10.34.0"));
        TypeReading(QStringLiteral("49"), QStringLiteral("10.35.0"));
        const QString rows = log().RowsText({});
        // Row 2 begins series 2, with 48 and 49 after it. Once it is gone, 48 moves to index 2 and
        // must begin the series, or both would run into series 1.
        window->Editor().DeleteRows({2});
        QCOMPARE(log().Row(2).series, 2);
        QCOMPARE(log().Row(3).series, 2);
        QVERIFY(log().BeginsSeries(2));
        window->Editor().UndoStack().undo();
        QCOMPARE(log().RowsText({}), rows);
        // With 47 back at index 2, the reading 48 is at index 3 again and must have given up the
        // mark. If it kept it, the undo would leave three series instead of two.
        QVERIFY(!log().BeginsSeries(3));
        window->Editor().UndoStack().redo();
        const QString deleted = log().RowsText({});
        // The journal now has the deletion, its undo and its redo, and replaying them must end
        // with the mark on the same row.
        window.reset();
        window = OpenWindow();
        QCOMPARE(log().RowsText({}), deleted);
    }

    void aCommentEditChecksNothingAgain() {
        TypeMorning();
        WaitForTheCheck();
        // Reports are asked for by series number, counted from 1, while rows count from 0.
        const series::SeriesReport* before = window->Check().Report(1);
        QVERIFY(before != nullptr);
        window->Editor().EditCell(2, ReadingLog::Comment, QStringLiteral("mark A"));
        // The pointers are compared, not the contents: a fresh report with equal numbers would
        // fail too. There is no wait before this line, so the report must be in place right after
        // the edit.
        QCOMPARE(window->Check().Report(1), before);  // the same report, not waiting
        QVERIFY(!window->CheckView()->Text()->toPlainText().contains(QStringLiteral("being checked")));
        // A compass bearing does change the check.
        window->Editor().EditCell(2, ReadingLog::Compass, QStringLiteral("85"));
        // Null means that the report is out of date and the new one not ready. It is read without
        // a wait, so a stale report must not be handed out in the meantime.
        QVERIFY(window->Check().Report(1) == nullptr);
    }

    void aDeletionJournalsExactlyTheRowsItDeletes() {
        TypeMorning();
        const QString rows = log().RowsText({});
        // Of the three indexes only 1 exists in a log of eight rows. 99 and -1 must be dropped
        // before the change is recorded, not just passed over when rows are removed.
        window->Editor().DeleteRows({1, 99, -1});
        QCOMPARE(log().rowCount(), 7);
        QFile journal(JournalFile());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        // The journal ends with a newline, so the split leaves an empty last piece and the last
        // record is the one before it. For "a\nb\n" the pieces are "a", "b" and "", and size - 2 =
        // 1 gives "b".
        const QList<QByteArray> lines = journal.readAll().split('\n');
        // The split removed the newline that ends a record, so it is put back before the line is
        // parsed. The row in the record counts from 0, as in the editor.
        QCOMPARE(LogJournal::RecordOf(lines[lines.size() - 2] + '\n'), std::optional(QStringList{QStringLiteral("delete"), QStringLiteral("1")}));
        window->Editor().UndoStack().undo();
        QCOMPARE(log().RowsText({}), rows);  // one row back, none twice
        window.reset();
        window = OpenWindow();
        QCOMPARE(log().RowsText({}), rows);
    }

    void marksMoveWithTheirRows() {
        TypeMorning();
        WaitForTheCheck();
        QVERIFY(!window->Check().RejectionOf(4).isEmpty());
        // No wait for the check follows. The rejection has to move from index 4 to index 3 with
        // its row at once, before a new check has run.
        window->Editor().DeleteRows({0});  // the rejected reading is now the fourth row
        const QAbstractItemModel* shown = window->Table()->model();
        QVERIFY(!window->Check().RejectionOf(3).isEmpty());
        QVERIFY(window->Check().RejectionOf(4).isEmpty());
        QVERIFY(shown->headerData(3, Qt::Vertical, Qt::DisplayRole).toString().startsWith(QStringLiteral("4 ")));
        // Index 4 now holds the reading after the rejected one, so its header must have lost the
        // sign.
        QCOMPARE(shown->headerData(4, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("5"));
    }

    void thePanelNamesTheTablesRows() {
        TypeMorning();
        WaitForTheCheck();
        const QString panel = window->CheckView()->Text()->toPlainText();
        // Rows are numbered from 1, as in the table's header, so that a reader can find row 5 from
        // the panel's words.
        QVERIFY2(panel.startsWith(QStringLiteral("series 1, rows 1-8: 8 readings, 7 used")), qPrintable(panel));
        QVERIFY2(panel.contains(QStringLiteral("  row 5 rejected: ")), qPrintable(panel));
        // The copied summary stays as umbrant-series writes it for the copied text.
        ToLog();
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // Compared with the summary of the copied rows, so the row numbers that the panel uses
        // must not find their way into it.
        QCOMPARE(QApplication::clipboard()->text(), SummaryOf(log().RowsText({})));
    }

    void f6GoesToTheLogAndBackAndTabStaysInTheForm() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        QCOMPARE(FocusName(), QStringLiteral("ShadowAngleEdit"));
        Press(Qt::Key_F6);
        QCOMPARE(FocusName(), QStringLiteral("LogTable"));
        Press(Qt::Key_F6);
        QCOMPARE(FocusName(), QStringLiteral("ShadowAngleEdit"));
        // The whole field comes back selected, so the next shadow angle typed replaces the old one
        // without any deleting.
        QCOMPARE(form()->ShadowAngleEdit->selectedText(), form()->ShadowAngleEdit->text());
        // Tab runs the form's chain and wraps; the log is never on it.
        form()->TimeEdit->setFocus(Qt::OtherFocusReason);
        form()->LonEdit->setFocus(Qt::OtherFocusReason);
        // The stops after the longitude field in chain order, ending where the walk began, so the
        // last Tab shows that the chain wraps.
        const QStringList chain = {QStringLiteral("HrsToUTZ"),   QStringLiteral("YearEdit"),  QStringLiteral("MonthEdit"),
                                   QStringLiteral("DayEdit"),    QStringLiteral("LatEdit"),   QStringLiteral("TimeEdit"),
                                   QStringLiteral("ShadowAngleEdit"), QStringLiteral("AnswerEdit"), QStringLiteral("CalcButt"),
                                   QStringLiteral("LonEdit")};
        for (const QString& next : chain) {
            Press(Qt::Key_Tab);
            // Tab from the shadow angle field would reach AnswerEdit by the chain, but the form
            // sends it to the time field. The expected name is swapped for that one step.
            QCOMPARE(FocusName(), next == QStringLiteral("AnswerEdit") ? QStringLiteral("TimeEdit") : next);
            if (next == QStringLiteral("AnswerEdit")) {
                // Put there by hand, so that the next Tab goes on from AnswerEdit to CalcButt.
                // From the time field the walk would go round the same two fields again.
                form()->AnswerEdit->setFocus(Qt::OtherFocusReason);  // leaving the shadow angle ends in the time field
            }
        }
        // From the longitude field backwards, so the chain wraps in this direction too.
        Press(Qt::Key_Backtab);
        QCOMPARE(FocusName(), QStringLiteral("CalcButt"));
        // The keys are named in the window itself.
        for (const char* key : {"F6", "Ctrl+N", "Ctrl+C", "Ctrl+Shift+C", "Del", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+S",
                                "Ctrl+O"}) {
            QVERIFY2(window->KeyHints()->text().contains(QString::fromLatin1(key)), key);
        }
    }

    void savedLogIsAFileUmbrantSeriesReads() {
        TypeMorning();
        QVERIFY(window->isWindowModified());
        // One level above the state folder, which keeps that folder to the journal alone. The test
        // therefore has to remove the file itself.
        const QString path = state->path() + QStringLiteral("/../morning-saved.csv");
        int asked = 0;
        window->SetFileNameAsker([&](bool saving) {
            // Counts the questions, so that a save under a kept name can be told from one that
            // asks.
            ++asked;
            return saving ? path : QString();
        });
        Press(Qt::Key_S, Qt::ControlModifier);
        Press(Qt::Key_S, Qt::ControlModifier);  // the name is kept
        QCOMPARE(asked, 1);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        // Removed as soon as it is read and before the comparisons, so a failing one does not
        // leave the file behind.
        saved.remove();
        QCOMPARE(text, log().RowsText({}, ','));
        QCOMPARE(SeriesOutputOf(text), text);
        QVERIFY(!window->Editor().Unsaved());
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("morning-saved.csv")));
        // With Shift the name is asked again, though one is kept.
        Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(asked, 2);
        QFile::remove(path);
        // A file that cannot be written: said, and the rows stay unsaved.
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        window->SetFileNameAsker([this](bool) { return state->path() + QStringLiteral("/no/such/folder/log.csv"); });
        // A usable name is still kept from before, so the failure expected here needs the new
        // asker to be called.
        QVERIFY(!window->Save(true));
        QVERIFY2(Messages().contains(QStringLiteral("not saved")), qPrintable(Messages()));
        QVERIFY(window->Editor().Unsaved());
    }

    // Compares the rows that the window takes from a file with the answers umbrant-series gives
    // for the same text, and the messages for the lines left out with its own.
    void anOpenedFileJoinsAsUmbrantSeriesReducesIt() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        const QString path = state->path() + QStringLiteral("/../opened.csv");
        const QString csv = QStringLiteral(
            "Date,Time,Longitude,Latitude,UTC offset,Shadow angle,Compass,comment\n"
            "2001-06-21,10:30,-122.2,37.45,-07:00,45,,first\n"
            "2001-06-21,10:40,-122.2,37.45,-07:00,47.5,12,\n"
            "2001-06-21,10:50,-122.2,37.45,-07:00,north,,\n"
            "2001-06-22,8:15:30,-122.2,37.45,-07:00,80,,next day\n"
            "2001-06-22,8:20,78.5,20.5,+05:30,80,,India\n");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(csv.toUtf8());
        }
        // An empty name stands for a cancelled question, so a save in this test would do nothing.
        window->SetFileNameAsker([&](bool saving) { return saving ? QString() : path; });
        Press(Qt::Key_O, Qt::ControlModifier);
        // The file is read while the event loop runs on, so the rows may be looked at only when
        // opening has ended.
        QTRY_VERIFY(!window->IsOpening());
        // umbrant-series' own answers and messages for the same file.
        QString err;
        const QStringList reduced = SeriesOutputOf(csv, {}, &err).split(QLatin1Char('\n'));
        QFile::remove(path);
        QVERIFY2(log().rowCount() == 1 + 3, qPrintable(Messages()));
        QCOMPARE(log().Row(1).series, 2);  // the file's rows begin series of their own
        QCOMPARE(log().Row(2).series, 2);
        QCOMPARE(log().Row(3).series, 3);
        QCOMPARE(log().Row(1).comment, QStringLiteral("first"));
        QCOMPARE(log().Row(2).compass, QStringLiteral("12"));
        // Written in the log's own form, with dots for the colons of 8:15:30.
        QCOMPARE(log().Row(3).inputs.time, QStringLiteral("8.15.30"));
        const QStringList header = reduced.front().split(QLatin1Char(','));
        const auto yColumn = header.indexOf(QStringLiteral("y"));
        const auto noteColumn = header.indexOf(QStringLiteral("note"));
        for (const auto& [row, line] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 4}}) {
            const QStringList fields = reduced[line].split(QLatin1Char(','));
            QCOMPARE(log().Row(row).y, fields[yColumn]);
            QCOMPARE(log().Row(row).note, fields[noteColumn]);
        }
        // Its messages in the window: the bad line as umbrant-series says it,
        // and the reading the log cannot hold.
        const QString bad = err.section(QLatin1Char('\n'), 0, 0).replace(QStringLiteral("FILE"), path);
        QVERIFY2(bad.contains(QStringLiteral(":4: ")), qPrintable(err));
        QVERIFY2(Messages().contains(bad), qPrintable(Messages()));
        QVERIFY2(Messages().contains(QStringLiteral(":6: not taken into the log")), qPrintable(Messages()));
        // Undone as one change.
        window->Editor().UndoStack().undo();
        QCOMPARE(log().rowCount(), 1);
        // A file that cannot be read leaves the log as it was.
        const QString before = log().RowsText({});
        window->Open(state->path() + QStringLiteral("/missing.csv"));
        QTRY_VERIFY(!window->IsOpening());
        QCOMPARE(log().RowsText({}), before);
        QVERIFY(Messages().contains(QStringLiteral("not read: the log is as it was")));
    }

    void aDroppedFileOpens() {
        const QString path = state->path() + QStringLiteral("/../dropped.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("longitude,latitude,hours_to_gmt,date,time,shadow_angle\n237.8,37.45,7,2001-06-21,10.30.0,45\n");
        }
        // The events keep just a pointer to this data, so it has to live until both have been
        // handled.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &enter);
        // A drop follows only when the drag was accepted on entering, so acceptance is checked as
        // a step of its own.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &drop);
        QTRY_VERIFY(!window->IsOpening());
        QFile::remove(path);
        QVERIFY2(log().rowCount() == 1, qPrintable(Messages()));
        QCOMPARE(log().Row(0).y, QStringLiteral("55.6"));  // as umbrant-series gives it
    }

    void aFileTooLargeForTheWindowIsRefusedBeforeItIsRead() {
        const QString path = state->path() + QStringLiteral("/../large.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("longitude,latitude,hours_to_gmt,date,time,shadow_angle\n");
            // 999 readings and the header make 1,000 lines. The minutes go round from 0 to 59, so
            // the times are valid, though many repeat.
            for (int i = 0; i < 999; ++i) {
                file.write(QStringLiteral("237.8,37.45,7,2001-06-21,10.%1.0,45\n").arg(i % 60).toUtf8());
            }
        }
        // 1,000 lines at 600 bytes: about 0.6 MiB, more than the 0.2 MiB allowed.
        qputenv("UMBRANT_LOG_MEMORY", "200K");
        window->Open(path);
        QTRY_VERIFY(!window->IsOpening());
        QCOMPARE(log().rowCount(), 0);
        QVERIFY2(Messages().contains(QStringLiteral("large.csv: not opened: its 1000 lines would take about 0.6 MiB in the "
                                                    "window, more than the 0.2 MiB it allows itself")),
                 qPrintable(Messages()));
        QVERIFY(Messages().contains(QStringLiteral("umbrant-series")));
        // Allowed more, the same file opens.
        qputenv("UMBRANT_LOG_MEMORY", "64M");
        window->Open(path);
        QTRY_VERIFY(!window->IsOpening());
        // The environment belongs to the whole process, so the limit is taken away again before
        // the tests that follow.
        qunsetenv("UMBRANT_LOG_MEMORY");
        QFile::remove(path);
        // The header is counted as a line for the limit but makes no row.
        QCOMPARE(log().rowCount(), 999);
    }

    void closingWithUnsavedRowsAsks() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        window->SetCloseAsker([] { return QMessageBox::Cancel; });
        // close returns false when the window refuses. It must then stay visible with its journal
        // in place, since the rows are still unsaved.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QVERIFY(!JournalFile().isEmpty());
        window->SetCloseAsker([] { return QMessageBox::Discard; });
        QVERIFY(window->close());
        // Discarding has to remove the journal too, or the next window would bring back rows that
        // the person chose to drop.
        QVERIFY(JournalFile().isEmpty());  // nothing kept for the next window
        window = OpenWindow();
        QCOMPARE(log().rowCount(), 0);
        // Save: the name asked, the log written, then the window closes.
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        const QString path = state->path() + QStringLiteral("/../closing.csv");
        window->SetFileNameAsker([&](bool) { return path; });
        window->SetCloseAsker([] { return QMessageBox::Save; });
        // Must write the file before the window goes, and returning true means that the save did
        // not hold up the closing.
        QVERIFY(window->close());
        QVERIFY(QFile::exists(path));
        QFile::remove(path);
    }

    void aWindowThatDiesComesBackWithItsRows() {
        // Another process of this program types three readings and is
        // killed with SIGKILL: its journal is all that is left.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // main looks for this variable and takes the child's path, so the same program serves as
        // test and as child.
        env.insert(QStringLiteral("UMBRANT_TEST_CHILD_JOURNAL"), state->path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        // Output may come in pieces, so it is gathered across the polls. Waiting for "ready" makes
        // sure that the rows and the edit were made before the kill.
        QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("ready\n"), 20000);
        child.kill();
        QVERIFY(child.waitForFinished());
        // What comes before "ready" is the log as the child had it, comment included.
        const QString rows = QString::fromUtf8(said.left(said.indexOf("ready\n")));
        // The window from init is still open while this one is built and has its own journal, so
        // the one free to be taken up is the child's.
        window = OpenWindow();
        QCOMPARE(log().rowCount(), 3);
        QCOMPARE(log().RowsText({}), rows);
        // The rows were never saved to a file by name, so after coming back they must still count
        // as unsaved.
        QVERIFY(window->Editor().Unsaved());
        QVERIFY(Messages().contains(QStringLiteral("back as it was")));
    }

    void aCutJournalLineIsReadUpToThatLine() {
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        TypeReading(QStringLiteral("46"), QStringLiteral("10.31.0"));
        const QString two = log().RowsText({});
        TypeReading(QStringLiteral("47"), QStringLiteral("10.32.0"));
        window.reset();  // gone without closing, as in a crash
        QFile journal(JournalFile());
        // Seven bytes are fewer than the last record has, so the third reading is torn while the
        // two before it stay whole.
        QVERIFY(journal.resize(journal.size() - 7));  // the last line torn
        window = OpenWindow();
        QCOMPARE(log().RowsText({}), two);
        QVERIFY2(Messages().contains(QStringLiteral("was cut off")), qPrintable(Messages()));
        TypePlace();
        // A reading can follow the cut one, and it makes three rows: the two that were read back
        // and this.
        TypeReading(QStringLiteral("48"), QStringLiteral("10.33.0"));  // and the log goes on
        QCOMPARE(log().rowCount(), 3);
    }

    void twoWindowsKeepTheirOwnLogs() {
        auto second = OpenWindow();
        // Rows go in through the editors because typed keys reach just the one active window.
        window->Editor().AddRow({QStringLiteral("237.8"), QStringLiteral("37.45"), QStringLiteral("7"),
                                 QStringLiteral("2001"), QStringLiteral("6"), QStringLiteral("21"),
                                 QStringLiteral("10.30.0"), QStringLiteral("45")});
        second->Editor().AddRow({QStringLiteral("10"), QStringLiteral("50"), QStringLiteral("-1"),
                                 QStringLiteral("2002"), QStringLiteral("7"), QStringLiteral("1"),
                                 QStringLiteral("11.0.0"), QStringLiteral("100")});
        QCOMPARE(window->Editor().Log().rowCount(), 1);
        QCOMPARE(second->Editor().Log().rowCount(), 1);
        QVERIFY(window->Editor().Journal().Path() != second->Editor().Journal().Path());
        const QStringList logs = {window->Editor().Log().RowsText({}), second->Editor().Log().RowsText({})};
        // Both gone without closing: two new windows take one journal each.
        window.reset();
        second.reset();
        window = OpenWindow();
        auto fourth = OpenWindow();
        QStringList back = {window->Editor().Log().RowsText({}), fourth->Editor().Log().RowsText({})};
        // Which window takes which journal is not fixed, so both lists are sorted and compared as
        // sets of logs.
        back.sort();
        QStringList expected = logs;
        expected.sort();
        QCOMPARE(back, expected);
    }

    void aJournalThatCannotBeWrittenIsSaidAndTheWindowGoesOn() {
        window.reset();
        QFile blocker(state->path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Built by hand because OpenWindow would use the state folder, where a journal can be
        // written. No file reader is set, as this test opens no file.
        window = std::make_unique<UmbrantWindow>(blocker.fileName());  // a file where the folder should be
        window->Form()->setLocale(QLocale::c());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY2(Messages().contains(QStringLiteral("not kept on the disk")), qPrintable(Messages()));
        TypePlace();
        TypeReading(QStringLiteral("45"), QStringLiteral("10.30.0"));
        // The answer and the row must come as usual, though nothing can be journalled.
        QCOMPARE(form()->AnswerEdit->text(), QStringLiteral("55.6"));
        QCOMPARE(log().rowCount(), 1);
        window->SetCloseAsker([] { return QMessageBox::Discard; });
    }

    void cellsMarksAndMessagesAreAnnounced() {
        TypeMorning();
        WaitForTheCheck();
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window->Table());
        QVERIFY(table != nullptr);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Log of readings"));
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells != nullptr);
        // The cell is asked for by row and column from 0, so this is the Y of the fifth, rejected
        // reading.
        QAccessibleInterface* y = cells->cellAt(4, ReadingLog::Y);
        QVERIFY(y != nullptr);
        QCOMPARE(y->text(QAccessible::Name), log().Row(4).y);
        // The name stays the plain value and the reason is in the description, so a screen reader
        // gives both.
        QVERIFY(y->text(QAccessible::Description).startsWith(QStringLiteral("rejected: ")));
        // The list's type is written out because the widgets are of different classes, from which
        // no common type can be deduced.
        for (QWidget* widget : std::initializer_list<QWidget*>{window->CheckView()->Text(), window->Messages(),
                                                                window->CheckView()->Plot()}) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(face != nullptr && !face->text(QAccessible::Name).isEmpty());
        }
        QVERIFY(!QAccessible::queryAccessibleInterface(window->CheckView()->Text())->text(QAccessible::Description).isEmpty());
    }

    // Run at QT_SCALE_FACTOR 1, 1.5 and 2: every part inside the window,
    // the form at its place and size, the lines of keys not cut.
    void everythingFitsItsFrame() {
        TypeMorning();
        WaitForTheCheck();
        // Geometry is in Qt's device-independent pixels, so the same numbers hold at each scale
        // factor.
        QCOMPARE(form()->geometry(), QRect(0, 0, 553, 403));
        for (QWidget* part : std::initializer_list<QWidget*>{window->Table(), window->CheckView(), window->Messages(),
                                                              window->KeyHints()}) {
            QVERIFY2(window->rect().contains(part->geometry()), qPrintable(part->objectName()));
            QVERIFY2(!part->geometry().intersects(form()->geometry()), qPrintable(part->objectName()));
        }
        QLabel* keys = window->KeyHints();
        // The hint text wraps, so the height it needs depends on its width. A label lower than
        // that would cut off its last line.
        QVERIFY(keys->height() >= keys->heightForWidth(keys->width()));
        // Leaves room for the column header and at least two rows at the default row height.
        QVERIFY(window->Table()->height() > 3 * window->Table()->verticalHeader()->defaultSectionSize());
        QVERIFY(window->CheckView()->Plot()->height() > 40);
    }
};

// The child of aWindowThatDiesComesBackWithItsRows: a window that types
// three readings, says its rows, and waits to be killed.
int RunChildWindow(int argc, char* argv[]) {
    // Set before the application is made, because Qt picks its platform plugin at that point. The
    // child then needs no screen and takes no focus from the window under test.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    UmbrantWindow window(qEnvironmentVariable("UMBRANT_TEST_CHILD_JOURNAL"));
    window.Form()->setLocale(QLocale::c());
    window.show();
    // Three rows that differ in the shadow angle alone, added through the editor, so the child
    // does not depend on focus or key presses.
    for (const char* shadow : {"45", "46", "47"}) {
        window.Editor().AddRow({QStringLiteral("237.8"), QStringLiteral("37.45"), QStringLiteral("7"),
                                QStringLiteral("2001"), QStringLiteral("6"), QStringLiteral("21"),
                                QStringLiteral("10.30.0"), QString::fromLatin1(shadow)});
    }
    // An edit after the rows, so the journal that the parent reads back has more in it than
    // additions.
    window.Editor().EditCell(1, ReadingLog::Comment, QStringLiteral("mark B"));
    const QByteArray rows = window.Editor().Log().RowsText({}).toUtf8();
    std::fwrite(rows.constData(), 1, static_cast<std::size_t>(rows.size()), stdout);
    std::fputs("ready\n", stdout);
    // Output to a pipe is held in a buffer, and SIGKILL would lose it. Without the flush the
    // parent would wait for "ready" until its time ran out.
    std::fflush(stdout);
    return QApplication::exec();  // until SIGKILL
}

int main(int argc, char* argv[]) {
    // Comes before the tests are set up. A child that went on to the suite would reach the same
    // test and start children of its own.
    if (qEnvironmentVariableIsSet("UMBRANT_TEST_CHILD_JOURNAL")) {
        return RunChildWindow(argc, argv);
    }
    QApplication app(argc, argv);
    UmbrantWindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "UmbrantWindowTest.moc"
