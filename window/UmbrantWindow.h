#pragma once
// The calculator's window: the form as it always was, and around it the
// log of the series: every answer a row, each series checked as
// umbrant-series checks it, kept in a journal so that nothing is lost,
// saved and opened as umbrant-series' files.

#include "series/FileReadings.h"
#include "convert/Calculation.h"
#include "window/log/LogEditor.h"
#include "window/samples/SamplesData.h"

#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class FileOpening;
class LogCheck;
class LogMarks;
class LogTable;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class SamplesView;
class SeriesCheckView;
class TForm1;

class UmbrantWindow : public QWidget {
    Q_OBJECT

public:
    // journalFolder: where the log's journal is kept (LogJournal::DefaultFolder()).
    explicit UmbrantWindow(const QString& journalFolder, QWidget* parent = nullptr);
    ~UmbrantWindow() override;

    TForm1* Form() const { return form_; }
    LogEditor& Editor() { return editor_; }
    LogCheck& Check() { return *check_; }
    // The log's views, built on the first turn of the event loop after the
    // window shows (or when first asked for).
    LogTable* Table() { EnsureLogViews(); return table_; }
    SeriesCheckView* CheckView() { EnsureLogViews(); return checkView_; }
    QPlainTextEdit* Messages() { EnsureLogViews(); return messages_; }
    QLabel* KeyHints() { EnsureLogViews(); return hints_; }
    QProgressBar* Progress() { EnsureLogViews(); return progress_; }
    void EnsureLogViews();

    // How a file is read for Ctrl+O and a drop (umbrant-series' reading).
    void SetFileReader(series::FileReader reader) { fileReader_ = std::move(reader); }
    // What asks for a file's name (saving: true) and what asks, on closing
    // with unsaved rows, to save, discard or cancel. Dialogs unless set.
    void SetFileNameAsker(std::function<QString(bool saving)> asker) { askFileName_ = std::move(asker); }
    void SetCloseAsker(std::function<QMessageBox::StandardButton()> asker) { askOnClose_ = std::move(asker); }

    // Ctrl+S (askName false: the name asked once, then kept) and
    // Ctrl+Shift+S; true when the log is saved.
    bool Save(bool askName);
    // How notebooks and site sheets are oriented and written.
    void SetSampleFunctions(samples::SampleFunctions functions) { sampleFunctions_ = std::move(functions); }
    // The samples view, made when first asked for (or a notebook opens).
    SamplesView* Samples();
    bool SamplesShown() const;
    // Ctrl+L: the samples in place of the log, or the log back.
    void ShowSamples(bool shown);

    // Ctrl+O and a drop: a file of readings is read into the log off the
    // interface thread; notebooks and site sheets join the samples view.
    void Open(const QString& path);
    void OpenFiles(const QStringList& paths);
    // A file that opens into the samples view: a notebook or a site sheet.
    static bool IsSamplesFile(const QString& path);
    bool IsOpening() const { return opening_ != nullptr; }

    // A line in the messages under the log, announced to a screen reader.
    void Say(const QString& message);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void BuildLayout();
    void BuildKeys();
    void AddAnswer(const convert::FieldTexts& texts);
    void ToggleLogFocus();
    int RowOnEntering() const;  // the row F6 makes current, -1 when there is none
    void LogFocusLeft();
    void CopyRows();
    void CopySummary();
    void DeleteSelected();
    void ShowCurrentSeries();
    int CurrentRow() const;  // the row whose series is shown: the current one, else the last
    void OpenNext();
    void FileRead();
    void UpdateTitle();

    TForm1* form_;
    QGridLayout* layout_ = nullptr;
    QStringList pendingMessages_;  // said before the views were built
    bool viewsAsked_ = false;
    LogEditor editor_;
    std::unique_ptr<LogCheck> check_;
    LogMarks* marks_ = nullptr;
    LogTable* table_ = nullptr;
    SeriesCheckView* checkView_ = nullptr;
    QPlainTextEdit* messages_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* hints_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QPointer<QWidget> lastFormField_;  // where F6 goes back to
    QPersistentModelIndex leftRow_;     // the log's current row when it last had the focus
    std::uint64_t newestWhenLeft_ = 0;  // the stamp of the newest row then
    QString savePath_;
    series::FileReader fileReader_;
    std::function<QString(bool)> askFileName_;
    std::function<QMessageBox::StandardButton()> askOnClose_;
    FileOpening* opening_ = nullptr;
    samples::SampleFunctions sampleFunctions_;
    SamplesView* samples_ = nullptr;
    QStringList waitingFiles_;  // dropped while another was read
};
