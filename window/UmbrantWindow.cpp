/*
 * Puts the measuring form and the log around it into one window and ties them to the undo stack,
 * the series check and the samples view. An answer shown by the form goes through AddAnswer to the
 * editor, whose log the table shows by way of marks_, while check_ reports back which series to
 * mark again. The constructor opens the journal before the check exists, and the log's views are
 * built later by EnsureLogViews, so messages said before then wait in pendingMessages_. Files take
 * one of two ways, told apart by their content: readings are queued and read one at a time into
 * the log, notebooks and site sheets go to the samples view. The log's views and the samples view
 * share the same cells of the layout, and ShowSamples swaps them.
 */
#include "window/UmbrantWindow.h"

#include "window/form/ErrorBox.h"
#include "window/log/LogCheck.h"
#include "window/log/LogFiles.h"
#include "window/log/LogTable.h"
#include "window/log/SeriesCheckView.h"
#include "window/form/UmbrantMain.h"
#include "window/samples/SamplesTable.h"
#include "window/samples/SamplesView.h"
#include "magic/Notebook.h"
#include "magic/SiteSheet.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>

#include <utility>

namespace {

// NativeText gives the names that the platform itself uses for its keys, so the hints and messages
// match the user's keyboard.
QString KeyName(const QKeySequence& keys) { return keys.toString(QKeySequence::NativeText); }

// The keys, named in the window itself.
QString KeyHintText() {
    const QString items[] = {
        KeyName(Qt::Key_F6) + QStringLiteral(" form / log"),
        KeyName(QKeySequence(Qt::CTRL | Qt::Key_N)) + QStringLiteral(" new series"),
        KeyName(QKeySequence(Qt::CTRL | Qt::Key_C)) + QStringLiteral(" copy rows"),
        KeyName(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)) + QStringLiteral(" copy summary"),
        KeyName(QKeySequence(Qt::CTRL | Qt::Key_A)) + QStringLiteral(" select all"),
        KeyName(Qt::Key_Delete) + QStringLiteral(" delete rows"),
        KeyName(QKeySequence(Qt::CTRL | Qt::Key_Z)) + QStringLiteral(" undo"),
        KeyName(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)) + QStringLiteral(" redo"),
        KeyName(QKeySequence(Qt::CTRL | Qt::Key_S)) + QStringLiteral(" save"),
        KeyName(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)) + QStringLiteral(" save as"),
        KeyName(QKeySequence(Qt::CTRL | Qt::Key_O)) + QStringLiteral(" open (or drop a file)"),
    };
    QStringList list;
    for (const QString& item : items) {
        list << item;
    }
    return list.join(QStringLiteral("  \u00b7  "));
}

// The field of the form that each input of a row is typed in.
LogInputs InputsOf(const convert::FieldTexts& texts) {
    // Looks a text up by the field's number, so the texts must be ordered as convert::Field is.
    const auto text = [&texts](convert::Field field) { return texts[static_cast<std::size_t>(field)]; };
    using convert::Field;
    // LogInputs is filled by position: this order must stay that of its members, or a value lands
    // under another input without an error.
    return {text(Field::Longitude), text(Field::Latitude), text(Field::HoursToGmt), text(Field::Year),
            text(Field::Month),     text(Field::Day),      text(Field::Time),       text(Field::ShadowAngle)};
}

}  // namespace

// The editor takes its format settings from the form, so form_ has to be initialised before
// editor_; the order of their declarations in the class decides that, not this list.
UmbrantWindow::UmbrantWindow(const QString& journalFolder, QWidget* parent)
    : QWidget(parent), form_(new TForm1(this)), editor_(form_->formatSettings()) {
    setObjectName(QStringLiteral("UmbrantWindow"));
    setWindowIcon(form_->windowIcon());
    setAcceptDrops(true);
    // The form keeps its own size and place: the log is built around it.
    form_->setFixedSize(form_->size());
    layout_ = new QGridLayout(this);
    layout_->setContentsMargins(0, 0, 8, 8);  // the form where it always was
    layout_->setSpacing(6);
    layout_->addWidget(form_, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    // Spare room goes to row 1 and column 1, so the table grows with the window, and the check
    // view beside the form in width, while the form's own cell keeps its size.
    layout_->setRowStretch(1, 1);
    layout_->setColumnStretch(1, 1);
    // Its first size, within the room the screen has for it (a frame and a
    // title bar aside), at a large scale factor on a small screen too; but
    // never so small that the log's table and check have no room beside
    // and under the form (they are built after the window shows).
    QSize first(1120, 760);
    // The floor is applied last and so wins over the screen. With 1024 by 728 available and a form
    // of 640 by 480, the first size is cut to 1008 by 680, then raised to the floor of 1020 by
    // 740.
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        const QSize floor(form_->width() + 380, form_->height() + 260);
        first = first.boundedTo(QSize(room.width() - 16, room.height() - 48)).expandedTo(floor);
    }
    resize(first);

    BuildKeys();
    // Connected before OpenJournal runs, so that a journal that cannot be written is reported; Say
    // keeps the text until there is a view for it.
    connect(&editor_, &LogEditor::journalProblem, this, &UmbrantWindow::Say);
    connect(form_, &TForm1::AnswerShown, this, &UmbrantWindow::AddAnswer);
    connect(&editor_.UndoStack(), &QUndoStack::indexChanged, this, &UmbrantWindow::UpdateTitle);

    // The journal first: no answer comes before the log is kept. The check
    // follows, finding the series of the log made again once, not after
    // each of its records.
    editor_.OpenJournal(journalFolder);
    check_ = std::make_unique<LogCheck>(editor_.Log());
    if (editor_.Log().rowCount() > 0) {
        Say(QStringLiteral("The log is back as it was: %1 rows%2.")
                .arg(editor_.Log().rowCount())
                .arg(editor_.Unsaved() ? QStringLiteral(", not yet saved") : QString()));
    }
    // Sets the first title: indexChanged comes only when the undo stack moves, which a log just
    // opened need not do.
    UpdateTitle();
}

void UmbrantWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // The form is drawn first, as fast as it always was; the log's views
    // follow on the next turn of the event loop.
    if (table_ == nullptr && !viewsAsked_) {
        // Several paints can come before the timer fires; the flag lets only the first of them ask
        // for the views. The timer has this window as its context, so nothing runs if the window
        // goes first.
        viewsAsked_ = true;
        QTimer::singleShot(0, this, [this] { window::RunGuarded(this, [this] { EnsureLogViews(); }); });
    }
}

// Whatever needs the views first builds them: the first paint, F6, a file being opened or the
// samples view. Later calls return at once, with table_ as the sign that the views exist. The
// order inside matters: the layout makes the objects that are connected next, and the check runs
// only once its signal has a receiver.
void UmbrantWindow::EnsureLogViews() {
    if (table_ != nullptr) {
        return;
    }
    setUpdatesEnabled(false);  // drawn once, when all of it is there
    BuildLayout();
    // The edit goes to the editor instead of straight into the model, so that it is journalled and
    // can be undone like other changes.
    connect(marks_, &LogMarks::editAsked, this, [this](int row, int column, const QString& value) {
        window::RunGuarded(this, [&] { editor_.EditCell(row, column, value); });
    });
    connect(check_.get(), &LogCheck::checked, this, [this](int first, int last) {
        // 0, 0: the series were found again, and any row's mark may have moved.
        const auto [firstRow, lastRow] = first == 0 ? std::pair(0, marks_->rowCount() - 1)
                                                    : check_->RowsOfSeries(first, last);
        marks_->Remark(firstRow, lastRow);
        // The check view is filled again only when its series is among those checked. With series
        // 3 to 5 reported and the current row in series 4 it is refreshed; with the current row in
        // series 7 it stays as it is.
        const int shown = check_->SeriesOfRow(CurrentRow());
        if (first == 0 || (shown >= first && shown <= last)) {
            ShowCurrentSeries();
        }
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &UmbrantWindow::ShowCurrentSeries);
    // The signal covers the whole application, so the handler picks out the moment when the table
    // itself loses the focus. The place is noted then because RowOnEntering needs it at the next
    // F6.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == table_ && now != table_) {
            LogFocusLeft();
        }
    });
    // Scrolls only when the inserted rows end the log. A reading added to 10 rows arrives as row
    // 10 of now 11 and is scrolled to; rows that an undo brings back in the middle leave the view
    // where it was.
    connect(&editor_.Log(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int, int last) {
        if (last == editor_.Log().rowCount() - 1) {
            table_->scrollToBottom();
        }
    });
    connect(table_, &LogTable::copyRows, this, [this] { window::RunGuarded(this, [this] { CopyRows(); }); });
    connect(table_, &LogTable::copySummary, this, [this] { window::RunGuarded(this, [this] { CopySummary(); }); });
    connect(table_, &LogTable::deleteRows, this, [this] { window::RunGuarded(this, [this] { DeleteSelected(); }); });
    connect(table_, &LogTable::undo, this, [this] { window::RunGuarded(this, [this] { editor_.UndoStack().undo(); }); });
    connect(table_, &LogTable::redo, this, [this] { window::RunGuarded(this, [this] { editor_.UndoStack().redo(); }); });
    // messages_ exists by now, so Say appends directly. The exchange empties the list first, so no
    // message is shown twice.
    for (const QString& message : std::exchange(pendingMessages_, {})) {
        Say(message);
    }
    check_->Refresh(10);  // a long log recovered is checked in slices
    table_->scrollToBottom();
    ShowCurrentSeries();
    setUpdatesEnabled(true);
}

// Qt would delete the child widgets only in the base class's destructor, after the members of this
// class are gone. The views read the editor's log and the check, both members, so they are deleted
// here by hand, the table before the model it shows. Deleting a view or file opening that was
// never made does nothing.
UmbrantWindow::~UmbrantWindow() {
    // The editor goes after the window's own members: what it says as it
    // goes (its undo stack cleared) reaches the window no more.
    QObject::disconnect(qApp, nullptr, this, nullptr);  // the focus leaving a table being deleted
    editor_.UndoStack().disconnect(this);
    editor_.Log().disconnect(this);
    editor_.disconnect(this);
    delete opening_;
    delete samples_;  // its worker waited for
    // The views go before the log and its check, which they read.
    delete table_;
    delete marks_;
}

void UmbrantWindow::BuildLayout() {
    // Needs check_, which marks_ takes by reference, so this must not run before the constructor
    // has made the check.
    checkView_ = new SeriesCheckView(this);
    table_ = new LogTable(this);
    marks_ = new LogMarks(editor_.Log(), *check_, this);
    table_->setModel(marks_);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->horizontalHeader()->setStretchLastSection(true);

    messages_ = new QPlainTextEdit(this);
    messages_->setObjectName(QStringLiteral("LogMessages"));
    messages_->setReadOnly(true);
    messages_->setFocusPolicy(Qt::ClickFocus);
    messages_->setAccessibleName(QStringLiteral("Messages"));
    // Beyond 1000 paragraphs the oldest messages drop out, so a long session does not make the
    // view grow without end.
    messages_->setMaximumBlockCount(1000);
    messages_->setFixedHeight(messages_->fontMetrics().lineSpacing() * 4 + 10);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("LogProgress"));
    progress_->setAccessibleName(QStringLiteral("Reading a file"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->hide();
    // The bar is polled ten times a second instead of being told of each step; its range of 1000
    // is that of Permille. The null check covers a tick with no file being read.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        if (opening_ != nullptr) {
            progress_->setValue(opening_->Permille());
        }
    });

    hints_ = new QLabel(KeyHintText(), this);
    hints_->setObjectName(QStringLiteral("LogKeys"));
    hints_->setWordWrap(true);
    hints_->setTextFormat(Qt::PlainText);
    hints_->setAccessibleName(QStringLiteral("Keys of the log"));

    layout_->addWidget(checkView_, 0, 1);
    layout_->addWidget(table_, 1, 0, 1, 2);
    layout_->addWidget(messages_, 2, 0, 1, 2);
    layout_->addWidget(progress_, 3, 0, 1, 2);
    layout_->addWidget(hints_, 4, 0, 1, 2);
    // Children are shown along with their parent only when the parent itself is shown. In a window
    // already on screen they have to be shown here. progress_ is left out on purpose: it stays
    // hidden until a file is read.
    if (isVisible()) {
        for (QWidget* part : std::initializer_list<QWidget*>{checkView_, table_, messages_, hints_}) {
            part->show();
        }
    }
    // Each column as wide as its name or a typical value, whichever is wider.
    const QFontMetrics metrics = table_->fontMetrics();
    // One text for each column, in the order of the log's columns. A column added without a text
    // here gets an empty one and is sized by its name alone.
    const QString typical[ReadingLog::ColumnCount] = {
        QStringLiteral("99"),      QStringLiteral("-122.2500"), QStringLiteral("-37.4500"),  QStringLiteral("-12"),
        QStringLiteral("2001-06-21"), QStringLiteral("10.30.00"), QStringLiteral("359.5"),  QStringLiteral("mark A, north end"),
        QStringLiteral("359.5"),   QStringLiteral("359.999"),   QStringLiteral("-89.999"),   QStringLiteral("359.9"),
        QStringLiteral("2001-06-21T17:30:00Z"), QStringLiteral("-179.999"), QStringLiteral("-179.999"),
        QStringLiteral("the Sun 2.5 degrees below the horizon")};
    for (int column = 0; column < ReadingLog::ColumnCount; ++column) {
        const QString name = QString::fromLatin1(ReadingLog::ColumnName(column));
        // With small icons of 16 pixels the sign takes 24. A typical text 40 wide under a name 10
        // wide then gives max(10, 40 + 24) + 20 = 84 pixels.
        const int mark = column == ReadingLog::Y ? table_->style()->pixelMetric(QStyle::PM_SmallIconSize) + 8 : 0;  // a rejected reading's sign
        table_->setColumnWidth(column,
                               std::max(metrics.horizontalAdvance(name), metrics.horizontalAdvance(typical[column]) + mark) + 20);
    }
}

// A QShortcut made this way works wherever the focus is within the window, in the form as well as
// in the log. Each handler is copied into its connection, so it may capture this but no local
// variable by reference.
void UmbrantWindow::BuildKeys() {
    const auto key = [this](const QKeySequence& keys, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, handler] { window::RunGuarded(this, handler); });
    };
    key(Qt::Key_F6, [this] { ToggleLogFocus(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (editor_.StartNewSeries()) {
            Say(QStringLiteral("The next reading begins a new series (%1 takes it back).")
                    .arg(KeyName(QKeySequence(Qt::CTRL | Qt::Key_Z))));
        } else {
            Say(QStringLiteral("The next reading begins a new series already."));
        }
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(false); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { Save(true); });
    key(QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        // When askFileName_ is set it stands in for the file dialogs: false asks for a file to
        // open, true for one to save. An empty path means that none was chosen, and nothing
        // happens; a cancelled dialog gives an empty list, with the same result.
        if (askFileName_) {
            const QString path = askFileName_(false);
            if (!path.isEmpty()) {
                OpenFiles({path});
            }
            return;
        }
        OpenFiles(QFileDialog::getOpenFileNames(
            this, QStringLiteral("Open readings, notebooks or site sheets"), {},
            QStringLiteral("Readings, notebooks and sheets (*.csv *.tsv *.txt);;All files (*)")));
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
        // Without a samples view there is nothing to switch to: the key does nothing until a
        // notebook or site sheet has been opened.
        if (samples_ != nullptr) {
            ShowSamples(!SamplesShown());
        }
    });
}

void UmbrantWindow::AddAnswer(const convert::FieldTexts& texts) {
    window::RunGuarded(this, [&] { editor_.AddRow(InputsOf(texts)); });
}

// Goes by where the focus is: from the form, or from nowhere, it moves to the log or to the
// samples view if that is shown; from anywhere else it returns to the form. lastFormField_
// remembers the field left, and the longitude field stands in when there is none.
void UmbrantWindow::ToggleLogFocus() {
    EnsureLogViews();
    QWidget* focus = QApplication::focusWidget();
    if (SamplesShown()) {
        if (focus == nullptr || form_->isAncestorOf(focus)) {
            lastFormField_ = focus;
            samples_->Table()->setFocus(Qt::ShortcutFocusReason);
        } else {
            QWidget* back = lastFormField_ ? lastFormField_.data() : form_->LonEdit;
            back->setFocus(Qt::ShortcutFocusReason);
        }
        return;
    }
    if (focus == nullptr || form_->isAncestorOf(focus)) {
        lastFormField_ = focus;
        // The row to stand on is made current before the table has the
        // focus, which would otherwise make the first row current.
        // Back where it was, its selection kept; on the newest row, with no
        // selection that Delete or Ctrl+C would take instead.
        const int row = RowOnEntering();
        if (row >= 0) {
            // Left at row 4, column 7 with no reading since, the log is entered there again and
            // the selection is untouched. If row 9 has joined meanwhile, it is entered at row 9 in
            // column Y with the selection cleared.
            const bool back = leftRow_.isValid() && row == leftRow_.row();
            table_->selectionModel()->setCurrentIndex(
                marks_->index(row, back ? leftRow_.column() : ReadingLog::Y),
                back ? QItemSelectionModel::NoUpdate : QItemSelectionModel::Clear);
        }
        table_->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QWidget* back = lastFormField_ ? lastFormField_.data() : form_->LonEdit;
    back->setFocus(Qt::ShortcutFocusReason);
}

// Gives -1 for an empty log, which the caller must not turn into an index. The stamp of the last
// row is compared instead of the number of rows, because the number is the same again when one row
// is deleted and another added.
int UmbrantWindow::RowOnEntering() const {
    const int rows = marks_->rowCount();
    if (rows == 0) {
        return -1;
    }
    // The row the log stood on when it last had the focus, unless a row
    // has joined the log since: then the newest, which a person who just
    // typed a reading means.
    const std::uint64_t newest = editor_.Log().StampOf(rows - 1);
    if (leftRow_.isValid() && newest == newestWhenLeft_) {
        return leftRow_.row();
    }
    return rows - 1;
}

void UmbrantWindow::LogFocusLeft() {
    const QModelIndex current = table_->currentIndex();
    leftRow_ = current;
    const int rows = editor_.Log().rowCount();
    // The 0 for an empty log is never taken for a match: no row was current then, so leftRow_ is
    // invalid and RowOnEntering goes to the newest row.
    newestWhenLeft_ = rows > 0 ? editor_.Log().StampOf(rows - 1) : 0;
}

void UmbrantWindow::CopyRows() {
    const std::vector<int> rows = table_ != nullptr ? table_->SelectedRows() : std::vector<int>();
    QApplication::clipboard()->setText(editor_.Log().RowsText(rows));
    // An empty selection stands for the whole log: with 12 rows and none selected, the message
    // counts 12.
    const int count = rows.empty() ? editor_.Log().rowCount() : static_cast<int>(rows.size());
    Say(QStringLiteral("Copied %1 row%2, tab-separated.").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")));
}

void UmbrantWindow::CopySummary() {
    QApplication::clipboard()->setText(editor_.Log().SummaryText());
    Say(QStringLiteral("Copied the summary of every series, tab-separated."));
}

void UmbrantWindow::DeleteSelected() {
    std::vector<int> rows = table_->SelectedRows();
    // With nothing selected, Delete takes the current row. That is why ToggleLogFocus clears an
    // old selection when it enters at a new row: the old rows would be deleted instead.
    if (rows.empty() && table_->currentIndex().isValid()) {
        rows.push_back(table_->currentIndex().row());
    }
    if (rows.empty()) {
        return;
    }
    editor_.DeleteRows(rows);
    Say(QStringLiteral("Deleted %1 row%2 (%3 brings %4 back).")
            .arg(rows.size())
            .arg(rows.size() == 1 ? QString() : QStringLiteral("s"))
            .arg(KeyName(QKeySequence(Qt::CTRL | Qt::Key_Z)))
            .arg(rows.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
}

void UmbrantWindow::ShowCurrentSeries() {
    // Returns when the views are not built yet. EnsureLogViews calls this at its end, so nothing
    // is lost.
    if (checkView_ == nullptr) {
        return;
    }
    const ReadingLog& log = editor_.Log();
    if (log.rowCount() == 0) {
        checkView_->Show(nullptr, log.DecimalSeparator(),
                         QStringLiteral("No reading in the log yet: each answer comes here, and its series "
                                        "is checked as umbrant-series --summary checks it."));
        return;
    }
    const int series = check_->SeriesOfRow(CurrentRow());
    // A null report means that the series still waits for its check. The text shown meanwhile is
    // replaced when the checked signal for that series calls this again.
    const series::SeriesReport* report = check_->Report(series);
    checkView_->Show(report, log.DecimalSeparator(),
                     report != nullptr ? QString() : QStringLiteral("Series %1 is being checked.").arg(series));
}

// Falls back to the newest row when none is current, so the check view follows the readings as
// they are typed. For an empty log the result is -1.
int UmbrantWindow::CurrentRow() const {
    const QModelIndex current = table_ != nullptr ? table_->currentIndex() : QModelIndex();
    return current.isValid() ? current.row() : editor_.Log().rowCount() - 1;
}

// True only when the log was written. closeEvent relies on this: a cancelled file name or a failed
// write both give false and keep the window open.
bool UmbrantWindow::Save(bool askName) {
    if (askName || savePath_.isEmpty()) {
        const QString path = askFileName_ ? askFileName_(true)
                                          : QFileDialog::getSaveFileName(this, QStringLiteral("Save the log"), savePath_,
                                                                         QStringLiteral("CSV files (*.csv)"));
        if (path.isEmpty()) {
            return false;
        }
        savePath_ = path;
    }
    const QString error = SaveLog(editor_.Log(), savePath_);
    if (!error.isEmpty()) {
        Say(savePath_ + QStringLiteral(": not saved: ") + error);
        return false;
    }
    // Must come after SaveLog has succeeded, since it marks the log as saved and begins the
    // journal again. The title is updated separately because a new file name changes it even when
    // the undo stack does not move.
    editor_.MarkSaved();
    Say(QStringLiteral("Saved %1 rows to %2.").arg(editor_.Log().rowCount()).arg(savePath_));
    UpdateTitle();
    return true;
}

bool UmbrantWindow::IsSamplesFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;  // the log's reading says why
    }
    // The kind of file is judged by its first 64 KiB, not by its extension, so a large file is not
    // read whole just for this. The view below points into start, which has to outlive it.
    const QByteArray start = file.read(64 * 1024);
    const std::string_view text(start.constData(), static_cast<std::size_t>(start.size()));
    return magic::LooksLikeNotebook(text) || magic::LooksLikeSiteSheet(text);
}

SamplesView* UmbrantWindow::Samples() {
    if (samples_ == nullptr) {
        // The samples view is placed in the log's layout and is the counterpart of its views, so
        // those must exist first. Both of its parts are hidden before they join the layout, so
        // they do not appear over the log's views in the same cells.
        EnsureLogViews();
        samples_ = new SamplesView(this);
        samples_->SetFunctions(sampleFunctions_);
        samples_->hide();
        samples_->OptionsArea()->hide();
        layout_->addWidget(samples_->OptionsArea(), 0, 1);
        layout_->addWidget(samples_, 1, 0, 1, 2);
        connect(samples_, &SamplesView::said, this, &UmbrantWindow::Say);
    }
    return samples_;
}

// Asks isHidden, not isVisible: the answer then depends on what ShowSamples chose and not on
// whether the window itself is on screen.
bool UmbrantWindow::SamplesShown() const { return samples_ != nullptr && !samples_->isHidden(); }

// Messages and progress stay visible in both states, as both views report there. The focus is set
// last, because a widget still hidden cannot take it.
void UmbrantWindow::ShowSamples(bool shown) {
    Samples();
    table_->setVisible(!shown);
    checkView_->setVisible(!shown);
    hints_->setVisible(!shown);  // the samples view names its own keys
    samples_->setVisible(shown);
    samples_->OptionsArea()->setVisible(shown);
    (shown ? static_cast<QWidget*>(samples_->Table()) : static_cast<QWidget*>(table_))->setFocus(Qt::OtherFocusReason);
}

// Files of readings are queued in the order given, while notebooks and sheets are collected and
// handed over together. For a reading file, a notebook and a second reading file, both reading
// files are queued first, then the samples view opens with the notebook.
void UmbrantWindow::OpenFiles(const QStringList& paths) {
    QStringList notebooks;
    for (const QString& path : paths) {
        if (IsSamplesFile(path)) {
            notebooks << path;
        } else {
            Open(path);
        }
    }
    if (!notebooks.isEmpty()) {
        ShowSamples(true);
        samples_->AddFiles(notebooks);
    }
}

void UmbrantWindow::Open(const QString& path) {
    // Lets a caller pass a file of either kind. The two methods do not call each other in circles,
    // as OpenFiles sends back here only files that are not for the samples view.
    if (IsSamplesFile(path)) {
        OpenFiles({path});
        return;
    }
    if (!fileReader_) {
        Say(path + QStringLiteral(": cannot be opened here: this window has no reader of files"));
        return;
    }
    waitingFiles_ << path;
    OpenNext();
}

void UmbrantWindow::OpenNext() {
    // One file is read at a time. While opening_ is set the others wait in waitingFiles_, and
    // FileRead calls this again when it is done.
    if (opening_ != nullptr || waitingFiles_.isEmpty()) {
        return;
    }
    const QString path = waitingFiles_.takeFirst();
    opening_ = new FileOpening(fileReader_, form_->formatSettings(), path, editor_.Log().rowCount());
    connect(opening_, &FileOpening::finished, this, &UmbrantWindow::FileRead);
    Say(QStringLiteral("Reading %1 ...").arg(path));
    // progress_ is made together with the log's views, so they must exist before it is used below.
    EnsureLogViews();
    progress_->setValue(0);
    progress_->show();
    progressTimer_->start();
    opening_->Start();
}

void UmbrantWindow::FileRead() {
    window::RunGuarded(this, [this] {
        std::unique_ptr<FileOpening> done(opening_);
        // Cleared at once, as OpenNext starts nothing while opening_ is set; done owns the
        // finished opening from here on.
        opening_ = nullptr;
        progressTimer_->stop();
        progress_->hide();
        LogFileRows file = done->TakeRows();
        for (const QString& message : file.messages) {
            Say(message);
        }
        if (!done->Readable()) {
            Say(done->Path() + QStringLiteral(": not read: the log is as it was."));
        } else if (file.rows.empty()) {
            Say(done->Path() + QStringLiteral(": no reading to join the log."));
        } else {
            // Both values are taken before the rows join: the old row count is the index of the
            // first new row, and file is moved from below. With 12 rows in the log and 30 in the
            // file, the new rows are 12 to 41, and the message names the series of those two.
            const int first = editor_.Log().rowCount();
            const std::size_t count = file.rows.size();
            editor_.AddFileRows(std::move(file));
            const ReadingLog& log = editor_.Log();
            Say(QStringLiteral("%1: %2 reading%3 joined the log as series %4 to %5.")
                    .arg(done->Path())
                    .arg(count)
                    .arg(count == 1 ? QString() : QStringLiteral("s"))
                    .arg(log.SeriesOf(first))
                    .arg(log.SeriesOf(log.rowCount() - 1)));
        }
        done.reset();
        OpenNext();
    });
}

void UmbrantWindow::Say(const QString& message) {
    if (messages_ == nullptr) {
        pendingMessages_ << message;  // shown with the log's views
        return;
    }
    messages_->appendPlainText(message);
    // The alert lets a screen reader speak the message although the focus is elsewhere, usually in
    // the form.
    QAccessibleEvent event(messages_, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

void UmbrantWindow::UpdateTitle() {
    const QString name = savePath_.isEmpty() ? QString() : QFileInfo(savePath_).fileName() + QStringLiteral(" - ");
    // Qt shows the [*] as an asterisk only while the window is marked as modified, and removes it
    // otherwise. A log without rows does not count as unsaved, the same rule by which closeEvent
    // decides whether to ask.
    setWindowTitle(name + QStringLiteral("Umbrant[*]"));
    setWindowModified(editor_.Unsaved() && editor_.Log().rowCount() > 0);
}

void UmbrantWindow::closeEvent(QCloseEvent* event) {
    if (editor_.Unsaved() && editor_.Log().rowCount() > 0) {
        const QMessageBox::StandardButton answer =
            askOnClose_ ? askOnClose_()
                        : QMessageBox::question(this, QStringLiteral("Umbrant"),
                                                QStringLiteral("The log has %1 rows not saved. Save them before closing?")
                                                    .arg(editor_.Log().rowCount()),
                                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                                QMessageBox::Save);
        // Discard falls through to the closing below. Cancel, or a save that did not happen, stops
        // it before the journal is removed, so the unsaved rows remain in both log and journal.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save(false))) {
            event->ignore();
            return;
        }
    }
    delete opening_;
    // Set to null because the destructor deletes opening_ as well.
    opening_ = nullptr;
    // Closed with nothing left to keep: the next window starts a log of its own.
    editor_.Journal().Remove();
    event->accept();
}

void UmbrantWindow::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // The test for an empty list is needed because all_of is true for one. A local file dragged
    // together with a web link is refused as a whole.
    if (!urls.isEmpty() && std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
        event->acceptProposedAction();
    }
}

void UmbrantWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        paths << url.toLocalFile();
    }
    window::RunGuarded(this, [&] { OpenFiles(paths); });
    event->acceptProposedAction();
}

// Until the samples view exists, Tab moves as Qt has it. Afterwards its widgets are part of the
// window's tab order too, so they need the separate handling below.
bool UmbrantWindow::focusNextPrevChild(bool next) {
    if (samples_ == nullptr) {
        return QWidget::focusNextPrevChild(next);
    }
    // Tab in the samples view stays there; Tab in the form runs down the
    // form's own order as it always did, past the samples view.
    if (samples_->Holds(QApplication::focusWidget())) {
        samples_->MoveFocus(next);
        return true;
    }
    // Steps on until the focus is outside the samples view. The limit of 256 steps ends the search
    // if no such widget turns up, since the tab order is a ring and would go round for ever.
    for (int step = 0; step < 256; ++step) {
        if (!QWidget::focusNextPrevChild(next)) {
            return false;
        }
        if (!samples_->Holds(QApplication::focusWidget())) {
            return true;
        }
    }
    return true;
}
