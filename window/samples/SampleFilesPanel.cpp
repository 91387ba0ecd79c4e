/*
 * Keeps a list widget and a list of paths in step, row for row, and works out from them which
 * files a change of options reaches. SetFiles replaces both together and has UpdateItems write the
 * texts; MarkProblems stores new messages and has the texts written again. Current, SetCurrent and
 * Targets turn rows into paths or back by position alone, so items must not be added, removed or
 * moved without files_ changing alike. A new current row, chosen by hand or by SetCurrent, goes
 * out as currentFileChanged.
 */
#include "window/samples/SampleFilesPanel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

SampleFilesPanel::SampleFilesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SampleFiles"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SampleFileList"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setAccessibleName(QStringLiteral("Open notebooks and sheets"));
    list_->setAccessibleDescription(
        QStringLiteral("The options shown are the current file's; Shift and Ctrl with the arrows select several."));
    scope_ = new QComboBox(this);
    scope_->setObjectName(QStringLiteral("SampleOptionsScope"));
    // The entries stand in the order of Scope, for CurrentScope and SetScope cast between index
    // and enum: index 1 is Scope::Selected.
    scope_->addItems({QStringLiteral("this file"), QStringLiteral("the selected files"), QStringLiteral("all files")});
    scope_->setCurrentIndex(static_cast<int>(Scope::All));
    scope_->setAccessibleName(QStringLiteral("Options apply to"));

    auto* filesLabel = new QLabel(QStringLiteral("&Files:"), this);
    filesLabel->setBuddy(list_);
    auto* scopeLabel = new QLabel(QStringLiteral("A&pply to:"), this);
    scopeLabel->setBuddy(scope_);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filesLabel, 0, 0, 1, 2);
    layout->addWidget(list_, 1, 0, 1, 2);
    layout->addWidget(scopeLabel, 2, 0);
    layout->addWidget(scope_, 2, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(1, 1);
    // About twenty characters of a file's name.
    list_->setMinimumWidth(fontMetrics().averageCharWidth() * 20);
    setMaximumWidth(fontMetrics().averageCharWidth() * 36);

    connect(list_, &QListWidget::currentRowChanged, this, [this] { emit currentFileChanged(); });
}

QString SampleFilesPanel::ProblemSign() { return QStringLiteral("\u26a0"); }

void SampleFilesPanel::SetFiles(const QStringList& files) {
    // The current file and the selection are read as paths while files_ still matches the rows;
    // after the assignment below the old row numbers would name other files.
    const QString current = Current();
    QStringList selected;
    for (const QListWidgetItem* item : list_->selectedItems()) {
        selected << files_.value(list_->row(item));
    }
    files_ = files;
    // Clearing and refilling moves the current row. Those signals are held back, and
    // currentFileChanged is sent by hand below, only when the former current file is no longer
    // listed.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (int i = 0; i < files_.size(); ++i) {
        list_->addItem(QString());
    }
    UpdateItems();
    const qsizetype at = files_.indexOf(current);
    // NoUpdate moves the current row without selecting it, as the loop below restores the
    // selection by path. With b current, a new list b, c makes row 0 current and sends no signal;
    // with a new list a, c, row 0 is a and the signal goes out.
    list_->setCurrentRow(static_cast<int>(at < 0 ? 0 : at), QItemSelectionModel::NoUpdate);
    for (int i = 0; i < files_.size(); ++i) {
        list_->item(i)->setSelected(selected.contains(files_[i]));
    }
    if (at < 0) {
        emit currentFileChanged();
    }
}

void SampleFilesPanel::UpdateItems() {
    // A file by its name; by its path where two open files share a name.
    QHash<QString, int> named;
    for (const QString& file : files_) {
        ++named[QFileInfo(file).fileName()];
    }
    for (int i = 0; i < files_.size(); ++i) {
        const QString& file = files_[i];
        const QString name = QFileInfo(file).fileName();
        // With /x/log.txt and /y/log.txt open the name counts 2 and both show their paths.
        const QString shown = named.value(name) > 1 ? file : name;
        QListWidgetItem* item = list_->item(i);
        const QString problem = problems_.value(file);
        item->setText(problem.isEmpty() ? shown : ProblemSign() + QLatin1Char(' ') + shown);
        item->setToolTip(problem.isEmpty() ? file : file + QLatin1Char('\n') + problem);
        // The accessible text leaves the sign out; the problem is told in words by the
        // description.
        item->setData(Qt::AccessibleTextRole, shown);
        item->setData(Qt::AccessibleDescriptionRole,
                      problem.isEmpty() ? QString() : QStringLiteral("Nothing oriented: ") + problem);
    }
}

// Without a current row the index is -1, for which value() gives an empty string.
QString SampleFilesPanel::Current() const { return files_.value(list_->currentRow()); }

void SampleFilesPanel::SetCurrent(const QString& file) {
    const qsizetype at = files_.indexOf(file);
    if (at >= 0) {
        list_->setCurrentRow(static_cast<int>(at), QItemSelectionModel::ClearAndSelect);
    }
}

QStringList SampleFilesPanel::Targets() const {
    switch (CurrentScope()) {
    case Scope::All: return files_;
    case Scope::Selected: {
        QStringList chosen;
        // Walked by row, so the files come in list order, whatever order they were selected in.
        for (int i = 0; i < files_.size(); ++i) {
            if (list_->item(i)->isSelected()) {
                chosen << files_[i];
            }
        }
        if (!chosen.isEmpty()) {
            return chosen;
        }
        break;  // none selected: the current one
    }
    case Scope::ThisFile: break;
    }
    const QString current = Current();
    return current.isEmpty() ? QStringList() : QStringList{current};
}

SampleFilesPanel::Scope SampleFilesPanel::CurrentScope() const { return static_cast<Scope>(scope_->currentIndex()); }

void SampleFilesPanel::SetScope(Scope scope) { scope_->setCurrentIndex(static_cast<int>(scope)); }

void SampleFilesPanel::MarkProblems(const QHash<QString, QString>& problems) {
    if (problems == problems_) {
        return;
    }
    problems_ = problems;
    UpdateItems();
}
