#pragma once
// The samples view: the notebooks and site sheets opened, one row per
// sample grouped by site, the options they are oriented by, the check and
// picture of the current row's site, the umbrant-series command that gives
// the same result, and its keys: Ctrl+C the selected samples' samples.txt
// rows, Ctrl+Shift+C every site's summary, Ctrl+E the MagIC tables and
// Ctrl+Shift+E the .sam localities written to a folder.

#include "window/samples/SamplesData.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QThread;
class SampleFilesPanel;
class SampleOptionsPanel;
class SamplesModel;
class SamplesTable;
class SeriesCheckView;

class SamplesView : public QWidget {
    Q_OBJECT

public:
    explicit SamplesView(QWidget* parent = nullptr);
    ~SamplesView() override;

    void SetFunctions(samples::SampleFunctions functions) { functions_ = std::move(functions); }
    // What asks for the folder of a write (a dialog unless set; empty: cancelled),
    // and what asks before files there are replaced (true: write).
    void SetFolderAsker(std::function<QString(const QString& title, const QString& start)> asker) {
        askFolder_ = std::move(asker);
    }
    void SetReplaceAsker(std::function<bool(const QString& question)> asker) { askReplace_ = std::move(asker); }

    // Files join the view, with the options given for every file, and
    // everything is oriented again.
    void AddFiles(const QStringList& files);
    const QStringList& Files() const { return files_; }
    // The options of every file open and of those opened later.
    void SetOptions(const samples::SampleOptions& options);
    // The current file's options.
    samples::SampleOptions Options() const;
    // One file's options (the options of every file when it is not open).
    samples::SampleOptions OptionsOf(const QString& file) const;
    void SetOptionsOf(const QString& file, const samples::SampleOptions& options);

    // Inputs at most this large are oriented on the interface thread.
    static constexpr qint64 kInlineBytes = 256 * 1024;
    bool IsReducing() const { return worker_ != nullptr; }

    SamplesTable* Table() const { return table_; }
    SamplesModel* Model() const { return model_; }
    SampleOptionsPanel* OptionsPanel() const { return options_; }
    SampleFilesPanel* FilesPanel() const { return filesPanel_; }
    SeriesCheckView* CheckView() const { return checkView_; }
    QLineEdit* Command() const { return command_; }
    QLabel* Disagreement() const { return disagreement_; }
    // The options, the command and the keys: placed by the window beside
    // its form, shown and hidden with the view.
    QWidget* OptionsArea() const { return optionsArea_; }

    // Whether the widget is one of the view's (or the options area's).
    bool Holds(const QWidget* widget) const;
    // Tab and Shift+Tab inside the view: the table, each option, the
    // command, and round again; the form's Tab order stays the form's.
    void MoveFocus(bool next);

    void CopyRows();
    void CopySummary();
    // Ctrl+E (sam false) and Ctrl+Shift+E.
    void Write(bool sam);

    // The view takes the height its row is given: a wrapped line in the
    // site's check must not make it taller than the room under the form.
    bool hasHeightForWidth() const override { return false; }

signals:
    void said(const QString& message);

    void reduced();  // a new result is shown

private:
    void Reduce();
    void OptionsChanged();
    void ShowFileOptions();
    void AskForClock(const samples::SamplesResult& result);
    void Show(std::shared_ptr<const samples::SamplesResult> result);
    void ShowCurrentSite();
    void FitColumns();
    QStringList FilesReplaced(const QString& folder, bool sam) const;

    QWidget* optionsArea_;
    samples::SampleFunctions functions_;
    std::function<QString(const QString&, const QString&)> askFolder_;
    std::function<bool(const QString&)> askReplace_;
    QStringList files_;
    QHash<QString, samples::SampleOptions> fileOptions_;
    samples::SampleOptions defaults_;  // of files opened later
    samples::SampleOptions shown_;     // as the options panel showed them before a change
    SampleFilesPanel* filesPanel_;
    SampleOptionsPanel* options_;
    SamplesModel* model_;
    SamplesTable* table_;
    SeriesCheckView* checkView_;
    QLabel* disagreement_;
    QLineEdit* command_;
    QThread* worker_ = nullptr;
    bool again_ = false;  // the inputs changed while the worker ran
    QString clockAskedFor_;  // the notebook whose clock was asked for last
    std::shared_ptr<samples::SamplesResult> workerResult_;
    std::shared_ptr<const samples::SamplesResult> retired_;
};
