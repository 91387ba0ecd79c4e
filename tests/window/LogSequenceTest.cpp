// Random sequences of what a person does with the window's log, by the
// keys: readings typed (some of them bad), new dates and marks, F6, arrows
// and Shift+arrows, Delete of any selection, undo and redo any number of
// times, comment and compass cells, saving, a file opened, and the window
// killed and started again from its journal. After every action the window
// is whole: a window made from its journal alone holds the same rows and
// series, each series' check is what umbrant-series --summary gives for the
// copied rows, and each mark stands on the row it names.
//
// Repeatable: UMBRANT_LOG_SEQUENCES sequences from UMBRANT_LOG_SEED (a
// failure prints its seed and its actions; that seed alone runs it again).

#include "ReadmeMorning.h"
#include "WindowDriving.h"
#include "app/LogFileReading.h"
#include "check/SeriesSummary.h"
#include "series/CsvWriter.h"
#include "window/log/LogCheck.h"
#include "window/log/LogTable.h"
#include "window/log/SeriesCheckView.h"
#include "window/form/UmbrantMain.h"
#include "window/UmbrantWindow.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>
#include <random>

namespace {

int EnvironmentNumber(const char* name, int otherwise) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : otherwise;
}

// A summary record as umbrant-series writes it for report, its lines moved by shift.
std::string SummaryRecord(series::SeriesReport report, std::int64_t shift) {
    report.firstLine += shift;
    report.lastLine += shift;
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&data, &size);
    {
        series::CsvWriter writer(memory, ',', "the summary");
        series::WriteSummaryRecord(writer, report, ".");
    }
    std::fclose(memory);
    std::string text(data, size);
    std::free(data);
    return text;
}

// A file of readings another day at another place, two series, as the
// window opens it.
constexpr char kFileOfReadings[] =
    "longitude,latitude,hours_to_gmt,year,month,day,time,shadow_angle,comment\n"
    "10,50,-2,2001,6,21,8.00.0,132.5,A1\n"
    "10,50,-2,2001,6,21,8.10.0,130.5,A2\n"
    "10,50,-2,2001,6,21,8.20.0,128.5,A3\n"
    "10,50,-2,2001,6,22,9.00.0,120,B1\n"
    "10,50,-2,2001,6,22,9.10.0,180,B2\n";

}  // namespace

class LogSequenceTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> state_, files_;
    std::unique_ptr<UmbrantWindow> window_;
    std::mt19937_64 random_;
    QStringList actions_;  // of the sequence so far
    QString failure_;      // what broke, and after which actions
    int minute_ = 0;       // of the next reading's time

    int Pick(int below) { return static_cast<int>(random_() % static_cast<std::uint64_t>(below)); }
    TForm1* Form() const { return window_->Form(); }
    const ReadingLog& Log() const { return window_->Editor().Log(); }

    void StartWindow() {
        window_ = std::make_unique<UmbrantWindow>(state_->path());
        window_->SetFileReader(series::ReadReadingsForLog);
        window_->SetFileNameAsker([this](bool saving) {
            return files_->path() + (saving ? QStringLiteral("/saved.csv") : QStringLiteral("/readings.csv"));
        });
        window_->SetCloseAsker([] { return QMessageBox::Discard; });
        window_->Form()->setLocale(QLocale::c());
        window_->show();
        window_->activateWindow();
        if (!QTest::qWaitForWindowActive(window_.get())) {
            qWarning("the window did not become active");
        }
        window_->EnsureLogViews();
    }

    void TypePlace(const QString& day) {
        Form()->TimeEdit->setFocus(Qt::OtherFocusReason);
        Form()->LonEdit->setFocus(Qt::OtherFocusReason);
        for (const QString& text : {QStringLiteral("237.8"), QStringLiteral("7"), QStringLiteral("2001"),
                                    QStringLiteral("6"), day, QStringLiteral("37.45")}) {
            Press(Qt::Key_A, Qt::ControlModifier);
            Type(text);
            Press(Qt::Key_Tab);
        }
    }
    void TypeReading(const QString& shadow, const QString& time) {
        Form()->ShadowAngleEdit->setFocus(Qt::OtherFocusReason);
        Type(shadow);
        Press(Qt::Key_Return);
        Type(time);
        Press(Qt::Key_Return);
    }
    void ToLog() {
        if (!window_->Table()->hasFocus()) {
            Press(Qt::Key_F6);
        }
    }

    // One action, by its name in actions_.
    void Act() {
        const int kind = Pick(100);
        const auto say = [this](const QString& what) { actions_ << what; };
        if (kind < 28) {
            // A reading of the mark at Y 100, dials read to half a degree; now and then one off.
            const int minute = (minute_ += 1 + Pick(4)) % 600;
            const double want = Pick(8) == 0 ? 100.0 + 4 + Pick(8) : 100.0 + 0.5 * (Pick(3) - 1);
            const QString time = QStringLiteral("%1.%2.0").arg(8 + minute / 60).arg(minute % 60);
            const QString shadow = ShadowFor(8 + minute / 60, minute % 60, want);
            say(QStringLiteral("reading %1 at %2").arg(shadow, time));
            TypeReading(shadow, time);
        } else if (kind < 31) {
            say(QStringLiteral("bad reading"));
            TypeReading(QStringLiteral("north"), QStringLiteral("9.00.0"));
        } else if (kind < 35) {
            const QString day = QString::number(21 + Pick(3));
            say(QStringLiteral("new date, day ") + day);
            TypePlace(day);
        } else if (kind < 40) {
            say(QStringLiteral("Ctrl+N"));
            Press(Qt::Key_N, Qt::ControlModifier);
        } else if (kind < 47) {
            say(QStringLiteral("F6"));
            Press(Qt::Key_F6);
        } else if (kind < 55) {
            constexpr Qt::Key kKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp};
            const Qt::Key key = kKeys[Pick(5)];
            const bool shift = Pick(2) == 0;
            const bool control = key == Qt::Key_Home || key == Qt::Key_End;
            say(QStringLiteral("to the log, %1%2%3")
                    .arg(control ? QStringLiteral("Ctrl+") : QString(), shift ? QStringLiteral("Shift+") : QString(),
                         QKeySequence(key).toString()));
            ToLog();
            Press(key, (shift ? Qt::ShiftModifier : Qt::NoModifier) | (control ? Qt::ControlModifier : Qt::NoModifier));
        } else if (kind < 67) {
            const int which = Pick(4);
            say(QStringList{QStringLiteral("Delete"), QStringLiteral("Ctrl+A, Delete"), QStringLiteral("Ctrl+End, Delete"),
                            QStringLiteral("the middle rows, Delete")}[which]);
            ToLog();
            if (which == 1) {
                Press(Qt::Key_A, Qt::ControlModifier);
            } else if (which == 2) {
                Press(Qt::Key_End, Qt::ControlModifier);
            } else if (which == 3) {
                Press(Qt::Key_Home, Qt::ControlModifier);
                for (int i = Pick(4); i > 0; --i) {
                    Press(Qt::Key_Down);
                }
                for (int i = Pick(3); i > 0; --i) {
                    Press(Qt::Key_Down, Qt::ShiftModifier);
                }
            }
            Press(Qt::Key_Delete);
        } else if (kind < 80) {
            const int times = 1 + Pick(4);
            say(QStringLiteral("Ctrl+Z x%1").arg(times));
            ToLog();
            for (int i = 0; i < times; ++i) {
                Press(Qt::Key_Z, Qt::ControlModifier);
            }
        } else if (kind < 87) {
            const int times = 1 + Pick(3);
            say(QStringLiteral("Ctrl+Shift+Z x%1").arg(times));
            ToLog();
            for (int i = 0; i < times; ++i) {
                Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            }
        } else if (kind < 93) {
            if (Log().rowCount() == 0) {
                say(QStringLiteral("(no cell to edit)"));
                return;
            }
            const int row = Pick(Log().rowCount());
            const bool compass = Pick(2) == 0;
            const QString value = compass ? QStringList{QString(), QStringLiteral("40"), QStringLiteral("41.5"),
                                                        QStringLiteral("east")}[Pick(4)]
                                          : QStringLiteral("mark %1").arg(Pick(10));
            say(QStringLiteral("%1 of row %2 typed as \"%3\"")
                    .arg(compass ? QStringLiteral("compass") : QStringLiteral("comment"))
                    .arg(row + 1)
                    .arg(value));
            // What the table's editor does when Enter ends an edit.
            QAbstractItemModel* shown = window_->Table()->model();
            shown->setData(shown->index(row, compass ? ReadingLog::Compass : ReadingLog::Comment), value);
        } else if (kind < 95) {
            say(QStringLiteral("Ctrl+S"));
            Press(Qt::Key_S, Qt::ControlModifier);
        } else if (kind < 97) {
            say(QStringLiteral("Ctrl+O"));
            Press(Qt::Key_O, Qt::ControlModifier);
            QTRY_VERIFY_WITH_TIMEOUT(!window_->IsOpening(), 20000);
        } else {
            say(QStringLiteral("the window killed and started again"));
            const QString before = Log().RowsText({});
            window_.reset();
            StartWindow();
            QCOMPARE(Log().RowsText({}), before);
        }
    }

    // Empty when the window is whole, else what is not.
    // The rejection note the summary of the copied rows gives each row.
    std::vector<QString> Rejected(const std::vector<series::SeriesReport>& summary) const {
        std::vector<QString> rejected(static_cast<std::size_t>(Log().rowCount()));
        for (const series::SeriesReport& report : summary) {
            for (std::size_t i = 0; i < report.points.size(); ++i) {
                if (report.points[i].rejected) {
                    rejected[static_cast<std::size_t>(report.LineOf(i) - 2)] = QString::fromStdString(
                        series::RejectionNote(report.points[i].distance, ".", report.declinations));
                }
            }
        }
        return rejected;
    }

    QString Broken() {
        LogCheck& check = window_->Check();
        const ReadingLog& log = Log();
        // Even before the series waiting are checked, no mark stands on a
        // row the summary does not reject so.
        {
            const std::vector<QString> rejected = Rejected(log.Reports());
            const QAbstractItemModel* shown = window_->Table()->model();
            for (int row = 0; row < log.rowCount(); ++row) {
                const QString tip = shown->index(row, ReadingLog::Y).data(Qt::ToolTipRole).toString();
                if (!tip.isEmpty() && tip != rejected[static_cast<std::size_t>(row)]) {
                    return QStringLiteral("before the check, row %1 is marked \"%2\", the summary says \"%3\"")
                        .arg(row + 1)
                        .arg(tip, rejected[static_cast<std::size_t>(row)]);
                }
            }
        }
        check.Refresh();
        // A window made from the journal alone holds the same rows and series.
        if (window_->Editor().Journal().IsOpen()) {
            QTemporaryDir copy;
            const QString journal = window_->Editor().Journal().Path();
            if (!QFile::copy(journal, copy.path() + QLatin1Char('/') + QFileInfo(journal).fileName())) {
                return QStringLiteral("the journal could not be copied");
            }
            LogEditor replayed(Form()->formatSettings());
            replayed.OpenJournal(copy.path());
            if (replayed.Log().RowsText({}) != log.RowsText({})) {
                return QStringLiteral("the journal makes another log:\n") + replayed.Log().RowsText({}) +
                       QStringLiteral("\ninstead of\n") + log.RowsText({});
            }
            if (replayed.Log().NewSeriesNext() != log.NewSeriesNext()) {
                return QStringLiteral("the journal loses the mark of a new series");
            }
        }
        // Each series' check is the summary of the copied rows.
        const std::vector<series::SeriesReport> summary = log.Reports();
        if (static_cast<int>(summary.size()) != check.SeriesCount()) {
            return QStringLiteral("%1 series checked, %2 in the summary").arg(check.SeriesCount()).arg(summary.size());
        }
        for (int s = 1; s <= check.SeriesCount(); ++s) {
            const series::SeriesReport* report = check.Report(s);
            if (report == nullptr) {
                return QStringLiteral("series %1 is not checked").arg(s);
            }
            // The check names the table's rows (from 1), the copied text its lines (from 2).
            const std::string shown = SummaryRecord(*report, 1);
            const std::string copied = SummaryRecord(summary[static_cast<std::size_t>(s - 1)], 0);
            if (shown != copied) {
                return QStringLiteral("series %1 checked as\n%2but the summary says\n%3")
                    .arg(s)
                    .arg(QString::fromStdString(shown), QString::fromStdString(copied));
            }
        }
        // Each mark on the row it names, and on no other.
        const std::vector<QString> rejected = Rejected(summary);
        const QAbstractItemModel* shown = window_->Table()->model();
        for (int row = 0; row < log.rowCount(); ++row) {
            const QString want = rejected[static_cast<std::size_t>(row)];
            const QString tip = shown->index(row, ReadingLog::Y).data(Qt::ToolTipRole).toString();
            const QString number = shown->headerData(row, Qt::Vertical, Qt::DisplayRole).toString();
            if (tip != want || (number != QString::number(row + 1)) != !want.isEmpty()) {
                return QStringLiteral("row %1 is marked \"%2\" (%3), the summary says \"%4\"").arg(row + 1).arg(tip, number, want);
            }
        }
        // The panel shows the current row's series, in the table's rows.
        const QModelIndex current = window_->Table()->currentIndex();
        const int row = current.isValid() ? current.row() : log.rowCount() - 1;
        if (row >= 0) {
            const std::string text = series::HumanSummary(*check.Report(check.SeriesOfRow(row)), ".");
            const QString want = QString::fromStdString(text).trimmed();
            const QString panel = window_->CheckView()->Text()->toPlainText();
            if (panel != want) {
                return QStringLiteral("the panel shows\n%1\ninstead of\n%2").arg(panel, want);
            }
        }
        return {};
    }

    // Runs sequence seed; false, with its seed and actions said, when the window broke.
    bool RunSequence(std::uint64_t seed) {
        random_.seed(seed);
        const int steps = 4 + Pick(30);
        actions_.clear();
        minute_ = 0;
        state_ = std::make_unique<QTemporaryDir>();
        StartWindow();
        TypePlace(QStringLiteral("21"));
        for (int step = 0; step < steps; ++step) {
            Act();
            const QString broken = QTest::currentTestFailed() ? QStringLiteral("a comparison failed") : Broken();
            if (!broken.isEmpty()) {
                failure_ = QStringLiteral("after:\n  %1\n%2").arg(actions_.join(QStringLiteral("\n  ")), broken);
                return false;
            }
        }
        // At the end, umbrant-series itself on the copied rows.
        const QString rows = Log().RowsText({}, ',');
        const QString summary = Log().SummaryText({}, ',');
        window_.reset();
        state_.reset();
        if (SummaryOf(rows) != summary) {
            failure_ = QStringLiteral("after:\n  %1\numbrant-series --summary gives\n%2instead of the log's\n%3")
                           .arg(actions_.join(QStringLiteral("\n  ")), SummaryOf(rows), summary);
            return false;
        }
        return true;
    }

private slots:
    void initTestCase() {
        files_ = std::make_unique<QTemporaryDir>();
        QFile file(files_->path() + QStringLiteral("/readings.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(kFileOfReadings) > 0);
    }

    void randomSequencesKeepTheLogWhole() {
        const int sequences = EnvironmentNumber("UMBRANT_LOG_SEQUENCES", 1000);
        const auto first = static_cast<std::uint64_t>(EnvironmentNumber("UMBRANT_LOG_SEED", 1));
        for (int k = 0; k < sequences; ++k) {
            const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
            QVERIFY2(RunSequence(seed), qPrintable(QStringLiteral("the sequence of seed %1 broke the log %2\n"
                                                                  "(UMBRANT_LOG_SEED=%1 UMBRANT_LOG_SEQUENCES=1 runs it alone)")
                                                       .arg(seed)
                                                       .arg(failure_)));
        }
    }
};

QTEST_MAIN(LogSequenceTest)
#include "LogSequenceTest.moc"
