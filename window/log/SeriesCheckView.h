#pragma once
// The check of one series of the log, in the words and numbers of
// umbrant-series --summary, and its picture as --plot draws it.

#include <QWidget>

class PlotView;
class QLabel;
class QPlainTextEdit;

namespace series {
struct SeriesReport;
}

class SeriesCheckView : public QWidget {
    Q_OBJECT

public:
    explicit SeriesCheckView(QWidget* parent = nullptr);

    // report: the series shown, or nullptr (waiting for its check, or no
    // rows: text says which).
    void Show(const series::SeriesReport* report, const QString& decimalSeparator, const QString& text = {});

    // The title above the check ("Series check" unless set), also the
    // check's accessible name.
    void SetTitle(const QString& title);
    QString Title() const;

    QPlainTextEdit* Text() const { return text_; }
    PlotView* Plot() const { return plot_; }

private:
    QLabel* title_;
    QPlainTextEdit* text_;
    PlotView* plot_;
};
