#pragma once
// The notebooks and site sheets open in the samples view, listed beside
// their options: the current file's options are the ones shown, and a
// change goes to that file, the selected files or all of them, as chosen.
// A file that gives nothing with its options is marked by a sign and its
// message (never colour alone).

#include <QHash>
#include <QWidget>

class QComboBox;
class QListWidget;

class SampleFilesPanel : public QWidget {
    Q_OBJECT

public:
    enum class Scope { ThisFile, Selected, All };

    explicit SampleFilesPanel(QWidget* parent = nullptr);

    // The files listed, the current one and the selection kept where they still are.
    void SetFiles(const QStringList& files);
    QString Current() const;  // empty: none
    void SetCurrent(const QString& file);
    // The files a change of options goes to, by the scope chosen.
    QStringList Targets() const;
    Scope CurrentScope() const;
    void SetScope(Scope scope);
    // file: why it gives nothing; files not named have no problem.
    void MarkProblems(const QHash<QString, QString>& problems);

    QListWidget* List() const { return list_; }
    QComboBox* ScopeBox() const { return scope_; }

    static QString ProblemSign();

signals:
    void currentFileChanged();

private:
    void UpdateItems();

    QListWidget* list_;
    QComboBox* scope_;
    QStringList files_;
    QHash<QString, QString> problems_;
};
