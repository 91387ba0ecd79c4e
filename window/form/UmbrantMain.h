#pragma once
// The calculator window: eight input fields, the answer field, the
// "Calculate Y" button and their labels, with the keyboard flow for a series
// of readings (shadow angle, Enter, time, Enter, answer).

#include "convert/Calculation.h"
#include "convert/FormatSettings.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);

    // The controls, in declaration order; each one's objectName is its name.
    QLineEdit* LonEdit;
    QLineEdit* HrsToUTZ;
    QLineEdit* YearEdit;
    QLineEdit* MonthEdit;
    QLineEdit* DayEdit;
    QLineEdit* LatEdit;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* TimeEdit;
    QLineEdit* ShadowAngleEdit;
    QLineEdit* AnswerEdit;
    QLabel* Label6;
    QPushButton* CalcButt;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label17;
    QFrame* Bevel1;
    QFrame* Bevel2;

    // The format settings the calculation uses, from the window's locale.
    const convert::FormatSettings& formatSettings() const { return formatSettings_; }

signals:
    // An answer was shown: the eight fields as they were typed for it
    // (indexed by convert::Field).
    void AnswerShown(const convert::FieldTexts& texts);

public slots:
    // The calculation: reads the eight fields, marks the bad ones or writes
    // the Y angle and puts the focus into the shadow angle field.
    void CalcButtClick();

private slots:
    void LonEditChange();            // text of any input field changed
    void ShadowAngleEditEnter();     // the shadow angle field was left
    void ShadowAngleEditKeyPress();  // Enter in the shadow angle field
    void TimeEditKeyPress();         // Enter in the time field

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void ApplyCalculation(const convert::CalculationResult& result, const convert::FieldTexts& texts);
    QLineEdit* FieldEdit(convert::Field field) const;

    convert::FormatSettings formatSettings_;
};
