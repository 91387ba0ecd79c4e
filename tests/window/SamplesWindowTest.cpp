// The window on the lab's files: field notebooks and site sheets opened by
// argument, by Ctrl+O and by a drop into the samples view, each site
// checked beside them, the options changed and everything following, and
// folders written that are umbrant-series' own, byte for byte.

#include "app/LogFileReading.h"
#include "app/SampleCalls.h"
#include "app/SeriesRun.h"
#include "app/WindowArguments.h"
#include "WindowDriving.h"
#include "window/log/PlotView.h"
#include "window/log/SeriesCheckView.h"
#include "window/form/UmbrantMain.h"
#include "window/samples/SampleFilesPanel.h"
#include "window/samples/SampleOptionsPanel.h"
#include "window/samples/SamplesModel.h"
#include "window/samples/SamplesTable.h"
#include "window/samples/SamplesView.h"
#include "window/UmbrantWindow.h"

#include <QApplication>
#include <QProcess>
#include <QClipboard>
#include <QComboBox>
#include <QDirIterator>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The North Shore notebook's readings (14 July 2006, five hours behind UTC)
// with the offset in a column of its own, and ns034e's compass read 60
// degrees off, as beside a lightning-struck outcrop.
const char* const kNotebook =
    "tab\tNorth Shore\n"
    "sample_name\tsite_name\tdate\tlat\tlong\tutc_offset\tmag_azimuth\tfield_dip\tshadow_angle\thhmm\t"
    "bedding_dip_direction\tbedding_dip\n"
    "ns034a\tns34\t7/14/06\t47.01668\t-91.66029\t-5\t354\t18\t325\t14:16\t138\t12\n"
    "ns034b\tns34\t7/14/06\t47.01668\t-91.66029\t-5\t4\t31\t331\t14:23\t138\t12\n"
    "ns034c\tns34\t7/14/06\t47.01668\t-91.66029\t-5\t15\t26\t343\t14:25\t138\t12\n"
    "ns034d\tns34\t7/14/06\t47.01668\t-91.66029\t-5\t156\t53\t118\t14:29\t138\t12\n"
    "ns034e\tns34\t7/14/06\t47.01668\t-91.66029\t-5\t212\t32\t232\t14:36\t138\t12\n"
    "ns034f\tns34\t7/14/06\t47.01668\t-91.66029\t-5\t343\t62\t301\t14:40\t138\t12\n"
    "ns034g\tns34\t7/14/06\t47.01668\t-91.66029\t-5\t299\t49\t256\t14:42\t138\t12\n";

// A site sheet as the lab tool's template saves it.
QByteArray Sheet(const char* site, const char* rows) {
    return QByteArray(",site_info,,,,\nsite_id,") + site +
           ",,,\nsite_name,Teel basalt,,,\nsite_lat,-31.974709,(ºN),,\nsite_long,18.740605,(ºE),,\n"
           "site_elevation,,(meters),,\n"
           "sample_name,comment,strat_level,magnetic_core_strike,core_dip,bedding_strike,bedding_dip,"
           "correct_bedding_using_local_dec,shadow_angle,GMT_offset,year,month,days,hours,minutes,mass,runs,"
           "sun_core_strike,calculated_IGRF,IGRF_local_dec,calculated_mag_dec,core_strike,corrected_bedding_strike\n" +
           rows;
}
const char* const kSheetRows =
    "1,,0,173,37,,,no,374,2,2025,5,31,15,52,1,NRM 9;,,,,,,\n"
    "2,,0,120,19,,,no,321,2,2025,5,31,15,57,1,NRM 8;,,,,,,\n"
    "3,,0,150,25,,,no,349,2,2025,5,31,16,01,1,,,,,,,\n";

// Every file under a folder, by its path there, with its bytes.
QMap<QString, QByteArray> FolderBytes(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files[QDir(folder).relativeFilePath(path)] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
    }
    return files;
}

// umbrant-series --magic or --sam on the files with the options, as a
// person types it.
int RunCommand(const QStringList& files, const samples::SampleOptions& o, const QString& folder, bool sam,
               QString* err = nullptr) {
    series::RunOptions options;
    for (const QString& file : files) {
        options.inputs.push_back(file.toStdString());
    }
    (sam ? options.sam : options.magic) = folder.toStdString();
    const auto given = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
    };
    using Clock = samples::SampleOptions::Clock;
    if (o.clock == Clock::HoursToGmt) options.quantities.hoursToGmt = o.clockValue.toStdString();
    if (o.clock == Clock::UtcOffset) options.quantities.utcOffset = o.clockValue.toStdString();
    if (o.clock == Clock::TimeZone) options.quantities.timeZone = o.clockValue.toStdString();
    options.declination = given(o.declination);
    options.orientationConvention = given(o.convention);
    options.sampleNaming = given(o.naming);
    options.location = given(o.location);
    options.shadowDial = given(o.shadowDial);
    char* errData = nullptr;
    std::size_t errSize = 0;
    std::FILE* errStream = open_memstream(&errData, &errSize);
    const int status = series::RunSeries(options, {.in = stdin, .out = stdout, .err = errStream, .interrupted = {}});
    std::fclose(errStream);
    if (err != nullptr) {
        *err = QString::fromUtf8(errData, static_cast<qsizetype>(errSize));
    }
    std::free(errData);
    return status;
}

}  // namespace

class SamplesWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> scratch;
    std::unique_ptr<UmbrantWindow> window;
    QString notebook, clockless, sheet3, sheet4;
    QString folderAnswer;  // what the folder dialog answers
    int replaceAsked = 0;
    bool replaceAnswer = true;

    QString Path(const QString& name) const { return scratch->path() + QLatin1Char('/') + name; }
    void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    SamplesView* view() const { return window->Samples(); }
    SamplesModel* model() const { return view()->Model(); }
    QString Messages() const { return window->Messages()->toPlainText(); }
    int RowOfSample(const QString& name) const {
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (model()->Text(row, samples::kSample) == name) {
                return row;
            }
        }
        return -1;
    }
    QStringList RowTexts(int row) const {
        QStringList texts;
        for (int column = 0; column < samples::kColumnCount; ++column) {
            texts << model()->Text(row, column);
        }
        return texts;
    }
    QString Cell(const QString& sample, int column) const {
        const int row = RowOfSample(sample);
        return row < 0 ? QStringLiteral("(no %1)").arg(sample) : model()->Text(row, column);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        scratch = std::make_unique<QTemporaryDir>();
        notebook = Path(QStringLiteral("orient.txt"));
        sheet3 = Path(QStringLiteral("GW3-.csv"));
        sheet4 = Path(QStringLiteral("GW4-.csv"));
        WriteFile(notebook, kNotebook);
        clockless = Path(QStringLiteral("clockless/orient.txt"));
        QByteArray withoutClock;
        for (const QByteArray& line : QByteArray(kNotebook).split('\n')) {
            QList<QByteArray> cells = line.split('\t');
            if (cells.size() > 5 && !line.startsWith("tab")) {
                cells.removeAt(5);  // utc_offset
            }
            withoutClock += cells.join('\t') + '\n';
        }
        WriteFile(clockless, withoutClock.chopped(1));
        WriteFile(sheet3, Sheet("GW3-", kSheetRows));
        WriteFile(sheet4, Sheet("GW4-", kSheetRows));
        window = std::make_unique<UmbrantWindow>(Path(QStringLiteral("state")));
        window->SetFileReader(series::ReadReadingsForLog);
        window->SetSampleFunctions(series::SampleFunctionsForWindow());
        window->SetCloseAsker([] { return QMessageBox::Discard; });
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        view()->SetFolderAsker([this](const QString&, const QString&) { return folderAnswer; });
        replaceAsked = 0;
        replaceAnswer = true;
        view()->SetReplaceAsker([this](const QString&) {
            ++replaceAsked;
            return replaceAnswer;
        });
    }

    void cleanup() {
        window.reset();
        scratch.reset();
    }

    // By argument (as main opens them), by Ctrl+O and by a drop: the same
    // samples, grouped by site, with the focus in their table.
    void aNotebookAndTwoSheetsOpenByArgumentCtrlOAndDrop_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("argument") << 0;
        QTest::newRow("Ctrl+O") << 1;
        QTest::newRow("drop") << 2;
    }
    void aNotebookAndTwoSheetsOpenByArgumentCtrlOAndDrop() {
        QFETCH(int, how);
        const QStringList files{notebook, sheet3, sheet4};
        if (how == 0) {
            window->OpenFiles(files);
        } else if (how == 1) {
            for (const QString& file : files) {
                window->SetFileNameAsker([file](bool) { return file; });
                window->Form()->LonEdit->setFocus();
                Press(Qt::Key_O, Qt::ControlModifier);
            }
        } else {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(notebook), QUrl::fromLocalFile(sheet3), QUrl::fromLocalFile(sheet4)});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(window.get(), &drop);
        }
        QTRY_VERIFY(!view()->IsReducing());
        QVERIFY(window->SamplesShown());
        QCOMPARE(view()->Files(), files);
        QCOMPARE(model()->rowCount(), 7 + 3 + 3);
        QCOMPARE(window->Editor().Log().rowCount(), 0);  // nothing joined the log
        // Grouped by site: each site's rows together.
        QStringList sitesSeen;
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QString site = model()->Text(row, samples::kSite);
            if (sitesSeen.isEmpty() || sitesSeen.last() != site) {
                QVERIFY2(!sitesSeen.contains(site), qPrintable(site));
                sitesSeen << site;
            }
        }
        QCOMPARE(sitesSeen, (QStringList{QStringLiteral("ns34"), QStringLiteral("GW3-"), QStringLiteral("GW4-")}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()->Table()));
        // F6 to the form and back.
        Press(Qt::Key_F6);
        QVERIFY(window->Form()->isAncestorOf(QApplication::focusWidget()));
        Press(Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()->Table()));
        // Only the keys of the part shown are named: the samples' line, not the log's.
        QVERIFY(window->KeyHints()->isHidden());
        Press(Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!window->SamplesShown());
        QVERIFY(!window->KeyHints()->isHidden());
        Press(Qt::Key_L, Qt::ControlModifier);
        QVERIFY(window->KeyHints()->isHidden());
    }

    // The reading as read, the window's answer, and the compass that stands
    // out marked by a sign and a tooltip.
    void eachSampleShowsItsReadingAnswerAndDisturbedCompass() {
        window->OpenFiles({notebook});
        QCOMPARE(Cell(QStringLiteral("ns034a"), samples::kShadowAngle), QStringLiteral("325"));
        QCOMPARE(Cell(QStringLiteral("ns034a"), samples::kDate), QStringLiteral("2006-07-14"));
        QCOMPARE(Cell(QStringLiteral("ns034a"), samples::kMagAzimuth), QStringLiteral("354"));
        // The independent ephemeris gives 357.24 for ns034a's field arrow.
        QCOMPARE(Cell(QStringLiteral("ns034a"), samples::kSunAzimuth), QStringLiteral("357.2"));
        const int disturbed = RowOfSample(QStringLiteral("ns034e"));
        QVERIFY2(model()->RowAt(disturbed)->disturbed,
                 qPrintable(RowTexts(disturbed).join(QLatin1Char('|')) + Messages()));
        const QModelIndex sign = model()->index(disturbed, samples::kSunLessMagnetic);
        QVERIFY(model()->data(sign, Qt::DisplayRole).toString().startsWith(SamplesModel::DisturbedSign()));
        QVERIFY(!model()->data(sign, Qt::ToolTipRole).toString().isEmpty());
        for (const char* calm : {"ns034a", "ns034b", "ns034c", "ns034d", "ns034f", "ns034g"}) {
            QVERIFY2(!model()->RowAt(RowOfSample(QString::fromLatin1(calm)))->disturbed, calm);
        }
        // The current row's site: its check and picture, as --summary has it.
        view()->Table()->setCurrentIndex(model()->index(disturbed, samples::kSample));
        QVERIFY(view()->CheckView()->Text()->toPlainText().contains(QStringLiteral("ns34")));
    }

    // Ctrl+Shift+C: every site's summary as --summary writes it.
    void everySitesSummaryIsCopiedAsTheCommandWritesIt() {
        samples::SampleOptions location;
        location.location = QStringLiteral("Teel");  // the sheet names none, and --magic needs one
        view()->SetOptions(location);
        window->OpenFiles({notebook, sheet3});
        Press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        series::RunOptions options;
        options.inputs = {notebook.toStdString(), sheet3.toStdString()};
        options.magic = Path(QStringLiteral("magic")).toStdString();
        options.location = "Teel";
        const QString summary = Path(QStringLiteral("summary.csv"));
        options.summary = summary.toStdString();
        char* errData = nullptr;
        std::size_t errSize = 0;
        std::FILE* errStream = open_memstream(&errData, &errSize);
        series::RunSeries(options, {.in = stdin, .out = stdout, .err = errStream, .interrupted = {}});
        std::fclose(errStream);
        const QString err = QString::fromUtf8(errData, static_cast<qsizetype>(errSize));
        std::free(errData);
        QFile written(summary);
        QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(err));
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(written.readAll()));

        // The command shown, pasted into a shell, prints the same summary.
        const QString shown = view()->Command()->text();
        QVERIFY(shown.startsWith(QStringLiteral("umbrant-series ")));
        QProcess shell;
        QDir().mkpath(Path(QStringLiteral("shell")));
        shell.setWorkingDirectory(Path(QStringLiteral("shell")));
        shell.start(QStringLiteral("sh"),
                    {QStringLiteral("-c"), QStringLiteral("\"$0\"") + shown.mid(14),
                     QStringLiteral(UMBRANT_SERIES_PROGRAM)});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QApplication::clipboard()->text());
    }

    // An option changed: the rows, the check and the copy follow at once,
    // and the command shown is the one that gives them.
    void anOptionChangedAndTheViewCheckAndCopyFollow() {
        window->OpenFiles({notebook});
        const QString before = Cell(QStringLiteral("ns034a"), samples::kCorrectedAzimuth);
        Press(Qt::Key_C, Qt::ControlModifier);
        const QString copiedBefore = QApplication::clipboard()->text();
        QVERIFY(copiedBefore.startsWith(QStringLiteral("sample\t")) || copiedBefore.contains(QStringLiteral("\tsample\t")));
        QVERIFY(!view()->Command()->text().contains(QStringLiteral("--declination")));

        SampleOptionsPanel* panel = view()->OptionsPanel();
        panel->Declination()->setCurrentIndex(1);  // a value
        panel->DeclinationValue()->setFocus();
        Type(QStringLiteral("10"));
        Press(Qt::Key_Return);
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(Cell(QStringLiteral("ns034a"), samples::kCorrectedAzimuth), QStringLiteral("4.0"));  // 354 + 10
        QVERIFY(before != Cell(QStringLiteral("ns034a"), samples::kCorrectedAzimuth));
        QVERIFY2(view()->Command()->text().contains(QStringLiteral("--declination 10")), qPrintable(view()->Command()->text()));
        view()->Table()->setFocus();
        Press(Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QApplication::clipboard()->text() != copiedBefore);
        // One selected sample: the header and its rows alone.
        view()->Table()->selectRow(RowOfSample(QStringLiteral("ns034b")));
        Press(Qt::Key_C, Qt::ControlModifier);
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        for (int i = 1; i < lines.size(); ++i) {
            QVERIFY2(lines[i].contains(QStringLiteral("ns034b")), qPrintable(lines[i]));
        }
    }

    // Ctrl+E and Ctrl+Shift+E write what umbrant-series writes for the same
    // files and options, byte for byte.
    void writtenFoldersAreTheCommandsByteForByte_data() {
        QTest::addColumn<bool>("ownClocks");
        QTest::addColumn<int>("clock");
        QTest::addColumn<QString>("clockValue");
        QTest::addColumn<QString>("declination");
        QTest::addColumn<QString>("convention");
        QTest::newRow("the files' own clocks") << true << 0 << QString() << QString() << QString();
        QTest::newRow("site declination") << true << 0 << QString() << QStringLiteral("site") << QString();
        QTest::newRow("a value, convention 2") << true << 0 << QString() << QStringLiteral("-3.5") << QStringLiteral("2");
        QTest::newRow("a UTC offset for a notebook without") << false << 2 << QStringLiteral("-5") << QStringLiteral("none") << QString();
    }
    void writtenFoldersAreTheCommandsByteForByte() {
        QFETCH(bool, ownClocks);
        QFETCH(int, clock);
        QFETCH(QString, clockValue);
        QFETCH(QString, declination);
        QFETCH(QString, convention);
        samples::SampleOptions options;
        options.clock = static_cast<samples::SampleOptions::Clock>(clock);
        options.clockValue = clockValue;
        options.declination = declination;
        options.convention = convention;
        options.location = QStringLiteral("Teel");  // the sheets name none
        // The clock is given once: by the files' columns or by the option.
        const QStringList files = ownClocks ? QStringList{notebook, sheet3, sheet4} : QStringList{clockless};
        view()->SetOptions(options);
        window->OpenFiles(files);
        QTRY_VERIFY(!view()->IsReducing());
        for (const bool sam : {false, true}) {
            const QString mine = Path(sam ? QStringLiteral("window-sam") : QStringLiteral("window-magic"));
            const QString theirs = Path(sam ? QStringLiteral("command-sam") : QStringLiteral("command-magic"));
            folderAnswer = mine;
            QDir().mkpath(mine);
            view()->Table()->setFocus();
            Press(Qt::Key_E, sam ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            QString err;
            RunCommand(files, options, theirs, sam, &err);
            const auto written = FolderBytes(mine);
            QVERIFY2(!written.isEmpty(), qPrintable(Messages()));
            QCOMPARE(written, FolderBytes(theirs));
        }
        QCOMPARE(replaceAsked, 0);  // empty folders: nothing to replace
    }

    // A sample file that the magnetometer has added measurements to keeps
    // every one of them; the window asks once before it replaces files, and
    // Escape leaves them all as they were.
    void aSampleFilesMeasurementsAreKeptThroughAWrite() {
        window->OpenFiles({sheet3});
        QTRY_VERIFY(!view()->IsReducing());
        const QString folder = Path(QStringLiteral("sam"));
        const QByteArray measured = "GW3-1        old\r\n    0.0 100.0  37.0  90.0   0.0   1.0\r\nNRM    136.6  20.0\r\n"
                                    "AF 10    130.1  21.5\r\n";
        WriteFile(folder + QStringLiteral("/GW3-/GW3-1"), measured);
        folderAnswer = folder;
        replaceAnswer = false;
        view()->Write(true);
        QCOMPARE(replaceAsked, 1);
        QCOMPARE(FolderBytes(folder).size(), 1);  // nothing written
        replaceAnswer = true;
        view()->Write(true);
        QCOMPARE(replaceAsked, 2);
        const QByteArray after = FolderBytes(folder).value(QStringLiteral("GW3-/GW3-1"));
        QVERIFY2(after.endsWith("NRM    136.6  20.0\r\nAF 10    130.1  21.5\r\n"), after.constData());
        QVERIFY(after.startsWith("GW3-1        sun compass\r\n"));
        QVERIFY(Messages().contains(QStringLiteral("Wrote")));
    }

    // A dial whose degrees run clockwise, read as such, gives its
    // counterclockwise twin's samples.
    void aClockwiseDialsNotebookEqualsItsCounterclockwiseTwin() {
        window->OpenFiles({notebook});
        QTRY_VERIFY(!view()->IsReducing());
        QStringList twin;
        for (int row = 0; row < model()->rowCount(); ++row) {
            twin << model()->Text(row, samples::kSunAzimuth);
        }
        // Each shadow angle r written as 360 - r.
        QByteArray clockwise;
        const QList<QByteArray> lines = QByteArray(kNotebook).split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            QList<QByteArray> cells = lines[i].split('\t');
            if (i >= 2 && cells.size() > 8) {
                cells[8] = QByteArray::number(360 - cells[8].toInt());
            }
            clockwise += cells.join('\t') + (i + 1 < lines.size() ? "\n" : "");
        }
        const QString path = Path(QStringLiteral("clockwise/orient.txt"));
        WriteFile(path, clockwise);
        auto other = std::make_unique<UmbrantWindow>(Path(QStringLiteral("state2")));
        other->SetSampleFunctions(series::SampleFunctionsForWindow());
        other->Samples()->OptionsPanel()->ShadowDial()->setCurrentIndex(1);
        other->OpenFiles({path});
        QTRY_VERIFY(!other->Samples()->IsReducing());
        QStringList read;
        for (int row = 0; row < other->Samples()->Model()->rowCount(); ++row) {
            read << other->Samples()->Model()->Text(row, samples::kSunAzimuth);
        }
        QCOMPARE(read, twin);
        QVERIFY(other->Samples()->Command()->text().contains(QStringLiteral("--shadow-dial clockwise")));
    }

    // A notebook with shadow angles and no clock: the clock is asked for.
    void aNotebookWithoutAClockAsksForIt() {
        window->OpenFiles({clockless});
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(model()->rowCount(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()->OptionsPanel()->Clock()));
        QVERIFY(Messages().contains(QStringLiteral("offset from GMT")));
        // Asked once: another option changed leaves the focus where it is.
        view()->OptionsPanel()->Declination()->setFocus();
        view()->OptionsPanel()->Declination()->setCurrentIndex(2);
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()->OptionsPanel()->Declination()));
        // The kind first, as a person chooses it: nothing is oriented until
        // its value is given, and the value is then typed into an empty field.
        view()->OptionsPanel()->ClockValue()->setText(QStringLiteral("7"));
        view()->OptionsPanel()->Clock()->setCurrentIndex(2);  // UTC offset
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(model()->rowCount(), 0);
        QCOMPARE(view()->OptionsPanel()->ClockValue()->text(), QString());
        QVERIFY(Messages().contains(QStringLiteral("Give the UTC offset beside Clock")));
        QVERIFY(!view()->Command()->text().contains(QStringLiteral("''")));
        view()->OptionsPanel()->ClockValue()->setFocus();
        QTest::keyClicks(view()->OptionsPanel()->ClockValue(), QStringLiteral("-5"));
        QTest::keyClick(view()->OptionsPanel()->ClockValue(), Qt::Key_Return);
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(model()->rowCount(), 7);
        QVERIFY(view()->Command()->text().contains(QStringLiteral("--utc-offset -5")));
    }

    // Tab runs round the samples view; in the form it runs down the form's
    // own order and wraps, the samples view open or not.
    void tabStaysInItsPart() {
        window->OpenFiles({notebook});
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()->Table()));
        QSet<QWidget*> reached;
        for (int i = 0; i < 12; ++i) {
            Press(Qt::Key_Tab);
            QVERIFY2(view()->Holds(QApplication::focusWidget()), qPrintable(FocusName()));
            reached << QApplication::focusWidget();
        }
        QVERIFY(reached.contains(view()->OptionsPanel()->ShadowDial()));
        QVERIFY(reached.contains(view()->Command()));
        window->Form()->CalcButt->setFocus();
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->Form()->LonEdit));
        Press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->Form()->CalcButt));
    }

    // A notebook whose clock the user gives and a sheet with its own
    // GMT_offset, opened together as `umbrant --utc-offset -5 orient.txt
    // GW3-.csv` opens them: the sheet refuses the second clock, as the
    // command does, and is marked with its message while the notebook is
    // shown; the sheet given its own clock by keys joins it, and the
    // commands shown write the folder the window writes.
    void aNotebookWithAUtcOffsetAndASheetWithItsOwnOpenTogether() {
        samples::SampleOptions offset;
        offset.clock = samples::SampleOptions::Clock::UtcOffset;
        offset.clockValue = QStringLiteral("-5");
        view()->SetOptions(offset);
        window->OpenFiles({clockless, sheet3});
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(model()->rowCount(), 7);  // the notebook's, not emptied by the sheet
        QListWidget* list = view()->FilesPanel()->List();
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(1)->text().startsWith(SampleFilesPanel::ProblemSign()));
        QVERIFY2(list->item(1)->toolTip().contains(QStringLiteral("given twice")), qPrintable(list->item(1)->toolTip()));
        QVERIFY(!list->item(0)->text().startsWith(SampleFilesPanel::ProblemSign()));
        QVERIFY(Messages().contains(QStringLiteral("given twice")));
        QVERIFY2(view()->Command()->text().contains(QStringLiteral("# left out")), qPrintable(view()->Command()->text()));

        // By keys: the file list, the sheet, "this file", its own clock.
        view()->Table()->setFocus();
        Press(Qt::Key_F, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
        Press(Qt::Key_End);
        QCOMPARE(view()->FilesPanel()->Current(), sheet3);
        QCOMPARE(view()->OptionsPanel()->Clock()->currentIndex(), 2);  // the sheet's options shown
        Press(Qt::Key_P, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()->FilesPanel()->ScopeBox()));
        Press(Qt::Key_Home);
        QCOMPARE(view()->FilesPanel()->CurrentScope(), SampleFilesPanel::Scope::ThisFile);
        Press(Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view()->OptionsPanel()->Clock()));
        Press(Qt::Key_Home);  // each file's own
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(model()->rowCount(), 7 + 3);
        QCOMPARE(view()->OptionsOf(clockless).clock, samples::SampleOptions::Clock::UtcOffset);
        QCOMPARE(view()->OptionsOf(sheet3).clock, samples::SampleOptions::Clock::Own);
        QVERIFY(!list->item(1)->text().startsWith(SampleFilesPanel::ProblemSign()));
        const QString shown = view()->Command()->text();
        QCOMPARE(shown.count(QStringLiteral(" && ")), 1);
        QCOMPARE(shown.count(QStringLiteral("--utc-offset -5")), 1);
        QVERIFY(!shown.contains(QLatin1Char('#')));

        // The sheet names no location, which MagIC's tables need: the
        // notebook's tables are not written without the sheet's.
        const QString mine = Path(QStringLiteral("window-magic"));
        folderAnswer = mine;
        view()->Write(false);
        QVERIFY(QDir(mine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
        QVERIFY(Messages().contains(QStringLiteral("Nothing written")));
        // A location for all files, given in the sheet's options: each keeps its clock.
        view()->FilesPanel()->SetScope(SampleFilesPanel::Scope::All);
        view()->OptionsPanel()->Location()->setFocus();
        Type(QStringLiteral("Teel"));
        Press(Qt::Key_Return);
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(view()->OptionsOf(clockless).location, QStringLiteral("Teel"));
        QCOMPARE(view()->OptionsOf(clockless).clock, samples::SampleOptions::Clock::UtcOffset);
        QCOMPARE(view()->OptionsOf(sheet3).clock, samples::SampleOptions::Clock::Own);

        // The commands shown, pasted into a shell, write the folder Ctrl+E writes.
        view()->Table()->setFocus();
        Press(Qt::Key_E, Qt::ControlModifier);
        const auto written = FolderBytes(mine);
        QVERIFY2(written.contains(QStringLiteral("samples.txt")), qPrintable(Messages()));
        const QString bin = Path(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QVERIFY(QFile::link(QStringLiteral(UMBRANT_SERIES_PROGRAM), bin + QStringLiteral("/umbrant-series")));
        QDir().mkpath(Path(QStringLiteral("shell")));
        QProcess shell;
        shell.setWorkingDirectory(Path(QStringLiteral("shell")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
        shell.setProcessEnvironment(environment);
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), view()->Command()->text()});
        QVERIFY(shell.waitForFinished(60000));
        QVERIFY2(shell.exitCode() <= 1, shell.readAllStandardError().constData());
        QCOMPARE(written, FolderBytes(Path(QStringLiteral("shell/magic"))));
        // And the .sam localities, run after run as the commands write them.
        const QString samMine = Path(QStringLiteral("window-sam"));
        folderAnswer = samMine;
        Press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        const QString samTheirs = Path(QStringLiteral("command-sam"));
        RunCommand({clockless}, view()->OptionsOf(clockless), samTheirs, true);
        RunCommand({sheet3}, view()->OptionsOf(sheet3), samTheirs, true);
        QVERIFY(!FolderBytes(samMine).isEmpty());
        QCOMPARE(FolderBytes(samMine), FolderBytes(samTheirs));
        // Ctrl+C copies both runs' rows under one header.
        view()->Table()->clearSelection();
        view()->CopyRows();
        const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        QVERIFY2(lines.first().split(QLatin1Char('\t')).contains(QStringLiteral("sample")), qPrintable(lines.first()));
        QCOMPARE(lines.count(lines.first()), 1);
        QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("ns034a")));
        QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("GW3-1")));
    }

    // An option changed for one file orients that file again and no
    // other: the others' rows stay as they were.
    void aPerFileOptionChangeReducesOnlyThatFile() {
        samples::SampleFunctions functions = series::SampleFunctionsForWindow();
        auto calls = std::make_shared<QList<QStringList>>();
        functions.reduce = [calls, reduce = functions.reduce](const QStringList& files, const samples::SampleOptions& o) {
            calls->append(files);
            return reduce(files, o);
        };
        view()->SetFunctions(functions);
        window->OpenFiles({notebook, sheet3, sheet4});
        QTRY_VERIFY(!view()->IsReducing());
        const QString notebookBefore = Cell(QStringLiteral("ns034a"), samples::kCorrectedAzimuth);
        QStringList sheetsBefore;
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (model()->Text(row, samples::kSite) != QStringLiteral("ns34")) {
                sheetsBefore << model()->Text(row, samples::kCorrectedAzimuth);
            }
        }
        view()->FilesPanel()->SetCurrent(sheet4);
        view()->FilesPanel()->SetScope(SampleFilesPanel::Scope::ThisFile);
        calls->clear();
        view()->OptionsPanel()->Declination()->setCurrentIndex(3);  // none
        QTRY_VERIFY(!view()->IsReducing());
        // The files apart now: each group a run of its own.
        QCOMPARE(*calls, (QList<QStringList>{{notebook, sheet3}, {sheet4}}));
        QCOMPARE(Cell(QStringLiteral("ns034a"), samples::kCorrectedAzimuth), notebookBefore);
        QStringList sheetsAfter;
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (model()->Text(row, samples::kSite) == QStringLiteral("GW3-")) {
                sheetsAfter << model()->Text(row, samples::kCorrectedAzimuth);
            }
        }
        QCOMPARE(sheetsAfter, sheetsBefore.mid(0, 3));  // GW3- as it was
        QCOMPARE(view()->OptionsOf(sheet4).declination, QStringLiteral("none"));
        QVERIFY(view()->OptionsOf(sheet3).declination.isEmpty());
        const QString shown = view()->Command()->text();
        QCOMPARE(shown.count(QStringLiteral(" && ")), 1);
        QVERIFY2(shown.section(QStringLiteral(" && "), 1).contains(QStringLiteral("--declination none")), qPrintable(shown));
        QVERIFY(!shown.section(QStringLiteral(" && "), 0, 0).contains(QStringLiteral("--declination")));
        // Changed again, the sheet alone is oriented again: the others' run is taken as it was.
        calls->clear();
        view()->OptionsPanel()->Convention()->setCurrentIndex(1);  // 2
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(*calls, (QList<QStringList>{{sheet4}}));
        QCOMPARE(Cell(QStringLiteral("ns034a"), samples::kCorrectedAzimuth), notebookBefore);
        QCOMPARE(view()->OptionsOf(sheet4).convention, QStringLiteral("2"));
        QVERIFY(view()->OptionsOf(notebook).convention.isEmpty());
        // The selected files: both sheets, the notebook left as it is.
        view()->FilesPanel()->SetScope(SampleFilesPanel::Scope::Selected);
        view()->FilesPanel()->List()->item(1)->setSelected(true);
        view()->FilesPanel()->List()->item(2)->setSelected(true);
        view()->FilesPanel()->List()->item(0)->setSelected(false);
        view()->OptionsPanel()->Declination()->setCurrentIndex(2);  // site
        QTRY_VERIFY(!view()->IsReducing());
        QCOMPARE(view()->OptionsOf(sheet3).declination, QStringLiteral("site"));
        QCOMPARE(view()->OptionsOf(sheet4).declination, QStringLiteral("site"));
        QVERIFY(view()->OptionsOf(notebook).declination.isEmpty());
    }

    // The file list and the scope are reached by Tab and by their Alt
    // keys, named for a screen reader, and no two labels of the window
    // share an Alt key.
    void theFileListAndScopeAreReachedByKeys() {
        window->OpenFiles({notebook, sheet3});
        QTRY_VERIFY(!view()->IsReducing());
        QSet<QWidget*> reached;
        for (int i = 0; i < 14; ++i) {
            Press(Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        QVERIFY(reached.contains(view()->FilesPanel()->List()));
        QVERIFY(reached.contains(view()->FilesPanel()->ScopeBox()));
        QVERIFY(!view()->FilesPanel()->List()->accessibleName().isEmpty());
        QVERIFY(!view()->FilesPanel()->ScopeBox()->accessibleName().isEmpty());
        QCOMPARE(view()->FilesPanel()->List()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QMap<QChar, QString> mnemonics;
        for (QLabel* label : window->findChildren<QLabel*>()) {
            const QString text = label->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size() || text[amp + 1] == QLatin1Char('&')) {
                continue;
            }
            const QChar key = text[amp + 1].toLower();
            QVERIFY2(!mnemonics.contains(key), qPrintable(mnemonics.value(key) + QStringLiteral(" and ") + text));
            mnemonics.insert(key, text);
            QVERIFY2(label->buddy() != nullptr, qPrintable(text));
        }
        QVERIFY(mnemonics.contains(QLatin1Char('f')) && mnemonics.contains(QLatin1Char('p')));
    }

    // umbrant takes umbrant-series' options for the files it opens.
    void theCommandLineTakesTheSeriesOptions() {
        const auto args = series::ParseWindowArguments(
            {QStringLiteral("umbrant"), QStringLiteral("--utc-offset"), QStringLiteral("-7"), QStringLiteral("orient.txt")});
        QVERIFY2(args.error.isEmpty(), qPrintable(args.error));
        QCOMPARE(args.files, QStringList{QStringLiteral("orient.txt")});
        QCOMPARE(args.options.clock, samples::SampleOptions::Clock::UtcOffset);
        QCOMPARE(args.options.clockValue, QStringLiteral("-7"));
        QVERIFY(args.optionsGiven);
        const auto two = series::ParseWindowArguments(
            {QStringLiteral("umbrant"), QStringLiteral("--utc-offset=-7"), QStringLiteral("--hours-to-gmt=7")});
        QVERIFY(!two.error.isEmpty());
        const auto none = series::ParseWindowArguments({QStringLiteral("umbrant")});
        QVERIFY(none.error.isEmpty() && none.files.isEmpty() && !none.optionsGiven);
    }

    // As main opens them, before the window is first shown and active: the
    // focus is in the samples table when it is, or at the clock that a
    // clockless notebook needs.
    void filesOpenedAtStartHaveTheFocus_data() {
        QTest::addColumn<bool>("clock");
        QTest::newRow("a notebook") << true;
        QTest::newRow("a notebook without a clock") << false;
    }
    void filesOpenedAtStartHaveTheFocus() {
        QFETCH(bool, clock);
        window.reset();
        window = std::make_unique<UmbrantWindow>(Path(QStringLiteral("state4")));
        window->SetSampleFunctions(series::SampleFunctionsForWindow());
        window->show();
        window->OpenFiles({clock ? notebook : clockless});
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(50);
        QWidget* expected = clock ? static_cast<QWidget*>(view()->Table()) : view()->OptionsPanel()->Clock();
        QTRY_COMPARE(QApplication::focusWidget(), expected);
    }

    // umbrant's --longitude, --latitude, --date, clock and shadow dial reach
    // the CSV readings named with them: the log's answers are umbrant-series'
    // for the same readings with those values in columns; a file opened
    // later is read with none, and a notebook is told they are not its.
    void theCommandLinesOptionsReachTheCsvReadingsItOpens() {
        const QString readings = Path(QStringLiteral("morning.csv"));
        WriteFile(readings, "shadow_angle,time\n45,10.30.0\n300,10.30.0\n359.5,12.30.0\n");
        const auto args = series::ParseWindowArguments(
            {QStringLiteral("umbrant"), QStringLiteral("--longitude=237.8"), QStringLiteral("--latitude=37.45"),
             QStringLiteral("--date=2001-06-21"), QStringLiteral("--hours-to-gmt=7"), QStringLiteral("--shadow-dial"),
             QStringLiteral("clockwise"), readings, notebook});
        QVERIFY2(args.error.isEmpty(), qPrintable(args.error));
        window->SetFileReader(series::ReaderOfOpenedFiles(args));
        window->OpenFiles({readings});
        QTRY_VERIFY(!window->IsOpening());
        QTRY_COMPARE(window->Editor().Log().rowCount(), 3);
        // The same readings, their place, date and clock in columns and each
        // angle read counterclockwise: 360 less it.
        QString err;
        const QString twin = SeriesOutputOf(
            QStringLiteral("longitude,latitude,date,hours_to_gmt,shadow_angle,time\n"
                           "237.8,37.45,2001-06-21,7,315,10.30.0\n237.8,37.45,2001-06-21,7,60,10.30.0\n"
                           "237.8,37.45,2001-06-21,7,0.5,12.30.0\n"),
            {}, &err);
        const QStringList lines = twin.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        const int yField = static_cast<int>(lines[0].split(QLatin1Char(',')).indexOf(QStringLiteral("y")));
        QVERIFY2(yField >= 0, qPrintable(lines[0] + err));
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(window->Editor().Log().Row(row).y, lines[row + 1].split(QLatin1Char(',')).value(yField));
        }
        // Named on the command line or not, only its files take the options.
        const QString later = Path(QStringLiteral("later.csv"));
        WriteFile(later, "shadow_angle,time\n45,10.30.0\n");
        window->OpenFiles({later});
        QTRY_VERIFY(!window->IsOpening());
        QCOMPARE(window->Editor().Log().rowCount(), 3);
        QVERIFY2(Messages().contains(QStringLiteral("later.csv")), qPrintable(Messages()));
        // The place and date are not a notebook's; its clock and dial are.
        const QStringList said = series::OptionsNotApplied(args, {notebook}, {readings});
        QCOMPARE(said.size(), 1);
        QVERIFY(said[0].startsWith(QStringLiteral("--longitude, --latitude, --date: for CSV readings only")));
        QVERIFY(said[0].contains(notebook));
        QCOMPARE(args.options.clock, samples::SampleOptions::Clock::HoursToGmt);
        QCOMPARE(args.options.shadowDial, QStringLiteral("clockwise"));
        const auto onlyNotebookOptions = series::ParseWindowArguments(
            {QStringLiteral("umbrant"), QStringLiteral("--declination=site"), readings});
        QCOMPARE(series::OptionsNotApplied(onlyNotebookOptions, {}, {readings}).size(), 1);
    }

    // At every scale the samples view's parts lie inside the window, beside
    // and under the form, none over it, and no option's label is cut.
    void theSamplesViewFitsItsFrame() {
        window->OpenFiles({notebook, sheet3});
        QTRY_VERIFY(!view()->IsReducing());
        QApplication::processEvents();
        const QRect form = window->Form()->geometry();
        for (QWidget* part : {static_cast<QWidget*>(view()), view()->OptionsArea()}) {
            QTRY_VERIFY2(!part->geometry().intersects(form), qPrintable(part->objectName()));
            QVERIFY2(window->rect().contains(part->geometry()), qPrintable(part->objectName()));
        }
        for (QLabel* label : view()->OptionsArea()->findChildren<QLabel*>()) {
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));
            if (!label->wordWrap()) {
                QVERIFY2(label->height() >= label->sizeHint().height(), qPrintable(label->text()));
            }
        }
        QVERIFY(view()->Table()->height() > 3 * view()->Table()->verticalHeader()->defaultSectionSize());
        QVERIFY(view()->CheckView()->Plot()->height() > 40);
        // The site's picture keeps a readable size; its title names the site.
        QVERIFY(view()->CheckView()->Plot()->height() >= view()->fontMetrics().height() * 6);
        QVERIFY(view()->CheckView()->Plot()->width() >= view()->fontMetrics().averageCharWidth() * 36);
        QVERIFY2(view()->CheckView()->Title().startsWith(QStringLiteral("Site check: North Shore / ")),
                 qPrintable(view()->CheckView()->Title()));
        // The window's first size is within the screen's room, unless the
        // screen is too small for the form and the log under it.
        const QRect room = window->screen()->availableGeometry();
        const QSize floor(window->Form()->width() + 380, window->Form()->height() + 260);
        auto fresh = std::make_unique<UmbrantWindow>(Path(QStringLiteral("state3")));
        QVERIFY(fresh->width() <= std::max(room.width(), floor.width()));
        QVERIFY(fresh->height() <= std::max(room.height(), floor.height()));
        if (room.width() >= 1200 && room.height() >= 900) {
            QCOMPARE(fresh->size(), QSize(1120, 760));  // as it always was where there is room
        }
        // The form keeps its place and size whatever the samples view holds.
        QCOMPARE(window->Form()->geometry().topLeft(), QPoint(0, 0));
    }

    // The options are reached by keys and named for a screen reader.
    void theOptionsHaveLabelsAndAccessibleNames() {
        window->OpenFiles({notebook});
        SampleOptionsPanel* panel = view()->OptionsPanel();
        for (QWidget* control : panel->findChildren<QWidget*>()) {
            if (qobject_cast<QComboBox*>(control) != nullptr || qobject_cast<QLineEdit*>(control) != nullptr) {
                if (qobject_cast<QComboBox*>(control->parentWidget()) != nullptr) {
                    continue;  // a combo box's own editor
                }
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
                QVERIFY(control->focusPolicy() & Qt::TabFocus);
            }
        }
        QVERIFY(!view()->Command()->accessibleName().isEmpty());
    }
};

QTEST_MAIN(SamplesWindowTest)
#include "SamplesWindowTest.moc"
