/*
 * Keeps the list of open files with the options of each, has them oriented, and shows the samples,
 * the current site's check and the matching command. Changes of files or options end in Reduce,
 * which works at once on small input and on a worker thread on large input; both ways lead to
 * Show, which hands the result to the model and refreshes the rest. Copying and writing take the
 * model's result, not the option fields. One worker runs at a time, and worker_, again_ and
 * workerResult_ are touched on the interface thread alone.
 */
#include "window/samples/SamplesView.h"

#include "window/form/ErrorBox.h"
#include "window/log/PlotView.h"
#include "window/log/SeriesCheckView.h"
#include "window/samples/SampleFilesPanel.h"
#include "window/samples/SampleOptionsPanel.h"
#include "window/samples/SamplesBatch.h"
#include "window/samples/SamplesModel.h"
#include "window/samples/SamplesTable.h"
#include "window/samples/StagedWrite.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QShortcut>
#include <QThread>

#include <algorithm>

namespace {

QString KeyName(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }

// This is text alone. The keys are bound elsewhere, such as Ctrl+E in the constructor and Ctrl+C
// in SamplesTable, so a changed binding must be changed here too.
QString KeyHints() {
    return QStringList{KeyName(Qt::Key_F6) + QStringLiteral(" form / samples"),
                       KeyName(QKeySequence(Qt::CTRL | Qt::Key_C)) + QStringLiteral(" copy samples"),
                       KeyName(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)) + QStringLiteral(" copy site summaries"),
                       KeyName(QKeySequence(Qt::CTRL | Qt::Key_E)) + QStringLiteral(" write MagIC tables"),
                       KeyName(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)) + QStringLiteral(" write .sam localities"),
                       KeyName(QKeySequence(Qt::CTRL | Qt::Key_L)) + QStringLiteral(" log / samples")}
        .join(QStringLiteral("  \u00b7  "));
}

const QString kFolderKey = QStringLiteral("samples/writeFolder");

}  // namespace

// Builds the widgets, lays them out in two separate areas, then connects them. The options area
// starts as a child of this view but has no place in the view's own layout, so it can be put
// elsewhere; Holds and the destructor allow for that.
SamplesView::SamplesView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SamplesView"));
    filesPanel_ = new SampleFilesPanel(this);
    options_ = new SampleOptionsPanel(this);
    model_ = new SamplesModel(this);
    table_ = new SamplesTable(this);
    // Must come before the connections below: setModel creates the selection model whose
    // currentRowChanged they use, and another model set later would bring a new one without that
    // connection.
    table_->setModel(model_);
    checkView_ = new SeriesCheckView(this);
    checkView_->setObjectName(QStringLiteral("SiteCheck"));
    checkView_->SetTitle(QStringLiteral("Site check"));
    // The site's picture stays readable in a small window (its points and
    // axes need about this much room); the check's text gives way first,
    // down to two lines, which scroll.
    checkView_->Plot()->setMinimumSize(fontMetrics().averageCharWidth() * 36, fontMetrics().height() * 6);
    checkView_->Text()->setMinimumHeight(fontMetrics().lineSpacing() * 2 + 2 * checkView_->Text()->frameWidth() + 8);
    disagreement_ = new QLabel(this);
    disagreement_->setObjectName(QStringLiteral("SiteDisagreement"));
    disagreement_->setWordWrap(true);
    disagreement_->setTextFormat(Qt::PlainText);
    disagreement_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    disagreement_->setAccessibleName(QStringLiteral("The site against the model"));
    command_ = new QLineEdit(this);
    command_->setObjectName(QStringLiteral("SamplesCommand"));
    command_->setReadOnly(true);
    command_->setAccessibleName(QStringLiteral("The umbrant-series command that gives this result"));
    auto* commandLabel = new QLabel(QStringLiteral("Comm&and:"), this);
    commandLabel->setBuddy(command_);
    auto* hints = new QLabel(KeyHints(), this);
    hints->setObjectName(QStringLiteral("SamplesKeys"));
    hints->setWordWrap(true);
    hints->setTextFormat(Qt::PlainText);
    hints->setAccessibleName(QStringLiteral("Keys of the samples"));

    // The options beside the form; the table and the site's check under it.
    optionsArea_ = new QWidget(this);
    optionsArea_->setObjectName(QStringLiteral("SamplesOptionsArea"));
    auto* areaLayout = new QGridLayout(optionsArea_);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    auto* filesAndOptions = new QHBoxLayout;
    filesAndOptions->addWidget(filesPanel_);
    filesAndOptions->addWidget(options_, 1);
    areaLayout->addLayout(filesAndOptions, 0, 0, 1, 2);
    areaLayout->addWidget(commandLabel, 1, 0);
    areaLayout->addWidget(command_, 1, 1);
    areaLayout->addWidget(hints, 2, 0, 1, 2);
    areaLayout->setRowStretch(3, 1);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 0, 0);
    auto* side = new QWidget(this);
    auto* sideLayout = new QGridLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(checkView_, 0, 0);
    sideLayout->addWidget(disagreement_, 1, 0);
    sideLayout->setRowStretch(0, 1);
    layout->addWidget(side, 0, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);

    connect(options_, &SampleOptionsPanel::changed, this, [this] { window::RunGuarded(this, [this] { OptionsChanged(); }); });
    connect(filesPanel_, &SampleFilesPanel::currentFileChanged, this,
            [this] { window::RunGuarded(this, [this] { ShowFileOptions(); }); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { window::RunGuarded(this, [this] { ShowCurrentSite(); }); });
    connect(table_, &SamplesTable::copyRows, this, [this] { window::RunGuarded(this, [this] { CopyRows(); }); });
    connect(table_, &SamplesTable::copySummary, this, [this] { window::RunGuarded(this, [this] { CopySummary(); }); });
    const auto key = [this](const QKeySequence& keys, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        // Window-wide, because the focus may be in the options area, which can sit outside this
        // view. Ctrl+C is left to the table's own key handling, so that a text field keeps its own
        // copy.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, handler] { window::RunGuarded(this, handler); });
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { Write(false); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), [this] { Write(true); });
}

SamplesView::~SamplesView() {
    if (worker_ != nullptr) {
        // Disconnecting first keeps the finished handler from reaching a view that is being
        // destroyed. The wait is needed because a running QThread must not be deleted, so closing
        // during a large run lasts until that run ends.
        worker_->disconnect(this);
        worker_->wait();
        delete worker_;
    }
    // Once given another parent, the area is no longer destroyed with this view's children, so it
    // is deleted here.
    if (optionsArea_->parent() != this) {
        delete optionsArea_;  // placed in the window's layout
    }
}

// The options area is asked separately, since once placed elsewhere it is no descendant of this
// view.
bool SamplesView::Holds(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget) || optionsArea_->isAncestorOf(widget));
}

void SamplesView::MoveFocus(bool next) {
    const QList<QWidget*> ring{table_,
                               filesPanel_->List(),
                               filesPanel_->ScopeBox(),
                               options_->Clock(),
                               options_->ClockValue(),
                               options_->Declination(),
                               options_->DeclinationValue(),
                               options_->Convention(),
                               options_->Naming(),
                               options_->Location(),
                               options_->ShadowDial(),
                               command_};
    const QWidget* focus = QApplication::focusWidget();
    qsizetype at = 0;
    for (qsizetype i = 0; i < ring.size(); ++i) {
        // A compound control may give the focus to a widget inside it, hence the ancestor test.
        // With the focus outside the ring, at stays 0 and the search starts from the table's
        // place.
        if (ring[i] == focus || ring[i]->isAncestorOf(focus)) {
            at = i;
        }
    }
    for (qsizetype step = 1; step <= ring.size(); ++step) {
        // Going back adds ring.size() - step, which keeps the sum from turning negative: with 12
        // controls, step 1 back from place 0 gives 11, the command line. Disabled and hidden
        // controls are passed over, and the last step returns to the starting place, so the loop
        // ends even when nothing else can take the focus.
        QWidget* candidate = ring[(at + (next ? step : ring.size() - step)) % ring.size()];
        if (candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void SamplesView::AddFiles(const QStringList& files) {
    for (const QString& file : files) {
        // A file already listed is skipped and keeps its options; a new one starts with the
        // defaults. Reduce below runs either way.
        if (!files_.contains(file)) {
            files_ << file;
            fileOptions_.insert(file, defaults_);
        }
    }
    filesPanel_->SetFiles(files_);
    Reduce();
}

// Gives all files the same options: those open lose any of their own, and files added later start
// with these.
void SamplesView::SetOptions(const samples::SampleOptions& options) {
    options_->SetOptions(options);
    defaults_ = options_->Options();  // as the panel reads them back
    shown_ = defaults_;
    for (const QString& file : files_) {
        fileOptions_.insert(file, defaults_);
    }
    if (!files_.isEmpty()) {
        Reduce();
    }
}

samples::SampleOptions SamplesView::Options() const { return options_->Options(); }

samples::SampleOptions SamplesView::OptionsOf(const QString& file) const { return fileOptions_.value(file, defaults_); }

void SamplesView::SetOptionsOf(const QString& file, const samples::SampleOptions& options) {
    // A file not in the list is ignored, so fileOptions_ gains no entry for it.
    if (!files_.contains(file)) {
        return;
    }
    fileOptions_.insert(file, options);
    if (file == filesPanel_->Current()) {
        ShowFileOptions();
    }
    Reduce();
}

// Without a current file in the list the defaults are shown. shown_ is read back from the panel
// rather than copied from the file, because OptionsChanged compares it with the panel's next
// reading; a difference made by the panel itself would otherwise count as a change.
void SamplesView::ShowFileOptions() {
    options_->SetOptions(OptionsOf(filesPanel_->Current()));
    shown_ = options_->Options();
}

void SamplesView::OptionsChanged() {
    // A kind chosen without its value yet: the samples stay as they are
    // until it is given, and are then oriented with both.
    if (const QString missing = options_->MissingValue(); !missing.isEmpty()) {
        // shown_ is left as it was, so the kind still counts as changed when its value arrives,
        // and both reach the files in one step.
        emit said(missing);
        return;
    }
    // The fields changed go to the files chosen, each keeping its other options.
    const samples::SampleOptions now = options_->Options();
    for (const QString& file : filesPanel_->Targets()) {
        // Example: two files with different namings are chosen and the declination is changed in
        // the panel. Both get the new declination and each keeps its own naming.
        fileOptions_.insert(file, samples::WithChanges(OptionsOf(file), shown_, now));
    }
    // With all files in scope the change also goes into the defaults, so that files opened later
    // start with it.
    if (filesPanel_->CurrentScope() == SampleFilesPanel::Scope::All) {
        defaults_ = samples::WithChanges(defaults_, shown_, now);
    }
    // Moved on only now: the calls above need the old reading to tell what changed.
    shown_ = now;
    if (!files_.isEmpty()) {
        Reduce();
    }
}

// Orients the listed files with their current options. While a worker runs, a call only notes that
// another run is due, so ten changes during one run lead to a single further run, with the last
// options.
void SamplesView::Reduce() {
    if (!functions_.reduce) {
        emit said(QStringLiteral("Notebooks cannot be oriented here: this window has no reader of them."));
        return;
    }
    if (worker_ != nullptr) {
        again_ = true;  // the newest options are oriented when this run ends
        return;
    }
    qint64 bytes = 0;
    for (const QString& file : files_) {
        bytes += QFileInfo(file).size();
    }
    const std::vector<samples::FileGroup> groups = samples::GroupsOf(files_, fileOptions_);
    // Runs whose files and options are unchanged are taken as they are.
    std::vector<samples::SamplesPart> previous;
    if (model_->Result() != nullptr) {
        previous = model_->Result()->parts;
    }
    // The size of all files together decides, and a total of exactly kInlineBytes is still done at
    // once.
    if (bytes <= kInlineBytes) {
        Show(std::make_shared<const samples::SamplesResult>(samples::ReduceGroups(functions_.reduce, groups, previous)));
        return;
    }
    // A large input is oriented off the interface thread; the view keeps
    // the last result until the new one is there.
    auto result = std::make_shared<samples::SamplesResult>();
    // The thread writes through its own pointer to this object, and the view does not read
    // workerResult_ until finished is handled, so no lock is needed.
    workerResult_ = result;
    // The function, the groups and the earlier parts are captured by value, so the thread never
    // reads the view's members, which may change meanwhile. The lambda is mutable because it
    // empties retired.
    worker_ = QThread::create([reduce = functions_.reduce, groups, previous, result,
                               retired = std::exchange(retired_, nullptr)]() mutable {
        retired.reset();  // the result shown before the last, let go here rather than on the interface thread
        try {
            *result = samples::ReduceGroups(reduce, groups, previous);
        } catch (...) {  // the functions promise not to throw; nothing leaves the thread if one does
            result->messages = {QStringLiteral("The files could not be oriented.")};
            result->status = 2;
        }
    });
    // The signal comes from the worker thread; with this view as context the handler is queued to
    // the interface thread, where widgets may be touched.
    connect(worker_, &QThread::finished, this, [this] {
        window::RunGuarded(this, [this] {
            // worker_ must be null before Reduce is called below, or that call would only set
            // again_ and return.
            QThread* done = std::exchange(worker_, nullptr);
            done->deleteLater();
            Show(std::move(workerResult_));
            if (std::exchange(again_, false)) {
                Reduce();
            }
        });
    });
    emit said(QStringLiteral("Orienting %1 file%2 ...").arg(files_.size()).arg(files_.size() == 1 ? QString() : QStringLiteral("s")));
    worker_->start();
}

// Puts a finished result on show. The order matters: the current cell is read before the model's
// reset clears it, and the old result goes to retired_ before it is replaced.
void SamplesView::Show(std::shared_ptr<const samples::SamplesResult> result) {
    const int row = table_->currentIndex().isValid() ? table_->currentIndex().row() : 0;
    const int column = table_->currentIndex().isValid() ? table_->currentIndex().column() : samples::kSample;
    const bool first = model_->Result() == nullptr;
    // The messages said at once, the first few hundred: each is in its
    // sample's row as well, and the command prints them all.
    constexpr qsizetype kSaid = 200;
    // Example: of 250 messages the first 200 are said, then a line that 50 more are in the rows.
    if (!result->messages.isEmpty()) {
        QString text = result->messages.mid(0, kSaid).join(QLatin1Char('\n'));
        if (result->messages.size() > kSaid) {
            text += QStringLiteral("\n... and %1 more messages: each sample's are in its row.").arg(result->messages.size() - kSaid);
        }
        emit said(text);
    }
    // Each file that gives nothing with its options is marked with its messages.
    QHash<QString, QString> problems;
    for (const samples::SamplesPart& part : result->parts) {
        // The messages belong to the run, so each file of its group carries all of them.
        if (part.status == 2) {
            for (const QString& file : part.group.files) {
                problems.insert(file, part.messages.join(QLatin1Char('\n')));
            }
        }
    }
    filesPanel_->MarkProblems(problems);
    if (functions_.command) {
        command_->setText(samples::CommandOf(functions_.command, *result));
    }
    retired_ = model_->Result();  // a large result is let go by the next worker
    model_->SetResult(std::move(result));
    // result has been moved from, so from here on the result is read from the model.
    AskForClock(*model_->Result());
    // Widths are fitted to the first result alone, so that columns the user has dragged keep their
    // width.
    if (first) {
        FitColumns();
    }
    const int rows = model_->rowCount();
    if (rows > 0) {
        // The current cell goes back to its row, or to the last one when there are now fewer: row
        // index 40 in a table of 30 rows becomes 29. NoUpdate moves it without selecting, so a
        // copy with nothing chosen still means every sample.
        table_->selectionModel()->setCurrentIndex(model_->index(std::min(row, rows - 1), column),
                                                  QItemSelectionModel::NoUpdate);
    }
    // Called directly as well, because an empty result sets no current row and the texts must
    // still be refreshed.
    ShowCurrentSite();
    const auto& shown = *model_->Result();
    emit said(QStringLiteral("%1 sample%2 of %3 site%4 from %5 file%6.")
                  .arg(rows)
                  .arg(rows == 1 ? QString() : QStringLiteral("s"))
                  .arg(shown.sites.size())
                  .arg(shown.sites.size() == 1 ? QString() : QStringLiteral("s"))
                  .arg(files_.size())
                  .arg(files_.size() == 1 ? QString() : QStringLiteral("s")));
    emit reduced();
}

void SamplesView::AskForClock(const samples::SamplesResult& result) {
    // A notebook with shadow angles and no clock: the clock is asked for,
    // saying why, once (not again at each change of another option).
    const auto needing = std::find_if(result.parts.begin(), result.parts.end(), [](const samples::SamplesPart& part) {
        // The test reads the wording of a message: if the reader's text no longer held "offset
        // from GMT", the clock would not be asked for. Files whose clock is set to anything but
        // Own are passed over.
        return part.status == 2 && part.group.options.clock == samples::SampleOptions::Clock::Own &&
               part.messages.join(QLatin1Char('\n')).contains(QStringLiteral("offset from GMT"));
    });
    if (needing == result.parts.end()) {
        // Forgetting the file once no notebook lacks its clock lets the question come again if the
        // same file needs it later.
        clockAskedFor_.clear();
        return;
    }
    const QString file = needing->group.files.first();
    if (file == clockAskedFor_) {
        return;
    }
    clockAskedFor_ = file;
    QString which = QStringLiteral("the notebook has");
    if (files_.size() > 1) {
        // The clock chosen goes to this file alone: the others may have their own.
        filesPanel_->SetCurrent(file);
        filesPanel_->SetScope(SampleFilesPanel::Scope::ThisFile);
        which = file + QStringLiteral(" has");
    }
    emit said(QStringLiteral("Choose the clock's offset under Clock: %1 shadow angles and does not say it, and the "
                             "Sun's place depends on it.")
                  .arg(which));
    options_->Clock()->setFocus(Qt::OtherFocusReason);
}

void SamplesView::FitColumns() {
    // Each column as wide as its name or a typical value, whichever is
    // wider: measured once, not over thousands of rows.
    static const char* const typical[samples::kColumnCount] = {
        "GW3-",  "ns034a", "359.5",  "14:36 (GMT +5 h)", "2006-07-14", "-47.01668, -191.66029", "359.5", "89.5",
        "359 / 89", "359.9", "359.9", "\u26a0 -179.9", "-12.3", "magnetic compass, IGRF-14 declination -12.3", ""};
    const QFontMetrics metrics = table_->fontMetrics();
    // The last column is left out, as it stretches to fill the table. The typical texts are read
    // as UTF-8 for the sign among them.
    for (int column = 0; column + 1 < samples::kColumnCount; ++column) {
        table_->setColumnWidth(column, std::max(metrics.horizontalAdvance(QString::fromLatin1(samples::ColumnName(column))),
                                                metrics.horizontalAdvance(QString::fromUtf8(typical[column]))) + 20);
    }
}

void SamplesView::ShowCurrentSite() {
    // Without a current cell the index is invalid and its row is -1, for which RowAt gives null.
    // That tells "no sample" from a sample whose site number lies outside the sites, which is
    // shown as not checked.
    const samples::SampleRow* row = model_->RowAt(table_->currentIndex().row());
    const auto& result = model_->Result();
    if (row == nullptr || result == nullptr || row->site < 0 || row->site >= static_cast<int>(result->sites.size())) {
        checkView_->Show(nullptr, QStringLiteral("."),
                         row == nullptr ? QStringLiteral("No sample yet.")
                                        : QStringLiteral("This sample's site is not checked: it has no sun and magnetic azimuths together."));
        disagreement_->clear();
        checkView_->SetTitle(QStringLiteral("Site check"));
        return;
    }
    const samples::SiteCheck& site = result->sites[static_cast<std::size_t>(row->site)];
    checkView_->SetTitle(site.name.isEmpty() ? QStringLiteral("Site check")
                                             : QStringLiteral("Site check: %1").arg(site.name));
    // The summary is passed as text only when the site has no report to show.
    checkView_->Show(site.report.get(), QStringLiteral("."), site.report ? QString() : site.summary);
    disagreement_->setText(site.disagreement);
}

void SamplesView::CopyRows() {
    const auto& result = model_->Result();
    if (!functions_.copyRows || result == nullptr) {
        return;
    }
    std::vector<const samples::SampleRow*> chosen;
    for (const int row : table_->SelectedRows()) {
        if (const samples::SampleRow* r = model_->RowAt(row)) {
            chosen.push_back(r);
        }
    }
    QApplication::clipboard()->setText(samples::RowsOf(functions_.copyRows, *result, chosen));
    // An empty choice stands for all rows, so the message then counts the whole result.
    const std::size_t count = chosen.empty() ? result->rows.size() : chosen.size();
    emit said(QStringLiteral("Copied %1 sample%2 as samples.txt rows, tab-separated.")
                  .arg(count)
                  .arg(count == 1 ? QString() : QStringLiteral("s")));
}

void SamplesView::CopySummary() {
    const auto& result = model_->Result();
    if (result == nullptr) {
        return;
    }
    // The summary is the whole result's; the rows selected play no part.
    QApplication::clipboard()->setText(result->summary);
    emit said(QStringLiteral("Copied every site's summary as umbrant-series --summary writes it."));
}

// Lists what the question before a write is based on. For .sam the list can hold files that the
// write does not touch, which is why Write gives their number and not their names.
QStringList SamplesView::FilesReplaced(const QString& folder, bool sam) const {
    const QDir dir(folder);
    if (!sam) {
        QStringList there;
        for (const QString& table : {QStringLiteral("samples.txt"), QStringLiteral("sites.txt"), QStringLiteral("locations.txt")}) {
            if (dir.exists(table)) {
                there << table;
            }
        }
        return there;
    }
    // The localities' files are named by their sites and samples, each
    // locality a folder: any file there may be one of them.
    QStringList there;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        there << dir.relativeFilePath(it.next());
    }
    return there;
}

// Writes what is shown: the groups come from the model's result, with the options that gave it.
// Without files, a write function or a result it returns and says nothing.
void SamplesView::Write(bool sam) {
    if (files_.isEmpty() || !functions_.write || model_->Result() == nullptr) {
        return;
    }
    // While a worker runs, the result on show may belong to older options, so nothing is written
    // from it.
    if (IsReducing()) {
        emit said(QStringLiteral("The files are being oriented with new options: write again when they are shown."));
        return;
    }
    // What the command shown writes: the runs that gave samples.
    const std::vector<samples::FileGroup> groups = samples::GroupsShown(*model_->Result());
    const QStringList left = samples::FilesLeftOut(*model_->Result());
    const QString what = sam ? QStringLiteral(".sam localities") : QStringLiteral("MagIC tables");
    QSettings settings;
    const QString start = settings.value(kFolderKey).toString();
    const QString title = QStringLiteral("Write the %1 to a folder").arg(what);
    // askFolder_ and, further down, askReplace_ take the place of the dialogs when they are set.
    // An empty folder means that the choice was cancelled.
    const QString folder = askFolder_ ? askFolder_(title, start) : QFileDialog::getExistingDirectory(this, title, start);
    if (folder.isEmpty()) {
        return;
    }
    // Stored before the question about replacing, so the folder is offered next time even when
    // that question is refused. Both kinds of write share the key.
    settings.setValue(kFolderKey, folder);
    const QStringList there = FilesReplaced(folder, sam);
    if (!there.isEmpty()) {
        const QString question =
            sam ? QStringLiteral("%1 holds %2 file%3 already. Sample files of these samples there are written again "
                                 "with every measurement line kept. Write the %4?")
                      .arg(folder)
                      .arg(there.size())
                      .arg(there.size() == 1 ? QString() : QStringLiteral("s"))
                      .arg(what)
                : QStringLiteral("%1 holds %2 already: each is replaced as umbrant-series --magic replaces it. "
                                 "Write the %3?")
                      .arg(folder, there.join(QStringLiteral(", ")), what);
        const bool yes = askReplace_ ? askReplace_(question)
                                     : QMessageBox::question(this, QStringLiteral("Umbrant"), question,
                                                             QMessageBox::Save | QMessageBox::Cancel,
                                                             QMessageBox::Save) == QMessageBox::Save;
        if (!yes) {
            emit said(QStringLiteral("Nothing written to %1.").arg(folder));
            return;
        }
    }
    const samples::WriteOutcome outcome =
        groups.size() == 1 ? functions_.write(groups.front().files, groups.front().options, folder, sam)
                           : samples::WriteGroups(functions_.write, groups, folder, sam);
    for (const QString& message : outcome.messages) {
        emit said(message);
    }
    // Either sign ends the write here: status 2, or an empty list of files written. The outcome's
    // own messages have been said by then.
    if (outcome.status == 2 || outcome.written.isEmpty()) {
        emit said(QStringLiteral("Nothing written to %1.").arg(folder));
        return;
    }
    // Said only when fewer groups were written than the result has runs: with three runs of which
    // one gave nothing, two groups are written and the files left out are named.
    if (!left.isEmpty() && groups.size() < model_->Result()->parts.size()) {
        emit said(QStringLiteral("Left out, nothing oriented with its options: %1.").arg(left.join(QStringLiteral(", "))));
    }
    emit said(QStringLiteral("Wrote %1 file%2 to %3: %4.")
                  .arg(outcome.written.size())
                  .arg(outcome.written.size() == 1 ? QString() : QStringLiteral("s"))
                  .arg(folder)
                  .arg(outcome.written.join(QStringLiteral(", "))));
}
