/*
 * Shows the outcome of a series check as text above a picture. Show feeds both from the same
 * report, so they cannot disagree; without a report the given text stands alone and the picture is
 * emptied.
 */
#include "window/log/SeriesCheckView.h"

#include "check/SeriesSummary.h"
#include "window/log/PlotView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

SeriesCheckView::SeriesCheckView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SeriesCheckView"));
    title_ = new QLabel(QStringLiteral("Series check"), this);
    title_->setObjectName(QStringLiteral("SeriesCheckTitle"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("SeriesCheckText"));
    text_->setReadOnly(true);
    text_->setFocusPolicy(Qt::ClickFocus);  // outside the form's Tab order
    text_->setAccessibleName(QStringLiteral("Series check"));
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    title_->setBuddy(text_);
    plot_ = new PlotView(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(text_, 1);
    layout->addWidget(plot_, 2);
}

void SeriesCheckView::Show(const series::SeriesReport* report, const QString& decimalSeparator, const QString& text) {
    QString shown = text;
    // A report takes precedence: text is used when there is none.
    if (report != nullptr) {
        const std::string summary = series::HumanSummary(*report, decimalSeparator.toStdString());
        shown = QString::fromUtf8(summary.data(), static_cast<qsizetype>(summary.size())).trimmed();
    }
    // Setting the text again would lose the reader's selection and scroll position, so an
    // unchanged summary is left alone.
    if (text_->toPlainText() != shown) {
        text_->setPlainText(shown);
        text_->setAccessibleDescription(shown);
    }
    plot_->Show(report);
}

void SeriesCheckView::SetTitle(const QString& title) {
    title_->setText(title);
    // The text's accessible name follows the title, so a screen reader names the same series that
    // the label shows.
    text_->setAccessibleName(title);
}

QString SeriesCheckView::Title() const { return title_->text(); }
