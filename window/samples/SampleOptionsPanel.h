#pragma once
// The options of the samples view, as umbrant-series takes them: the clock,
// the declination, the orientation convention, the sample naming, the
// location and the shadow dial's direction. Each control has a label and an
// accessible name; every one is reached by Tab and its label's Alt key.

#include "window/samples/SamplesData.h"

#include <QWidget>

class QComboBox;
class QLineEdit;

class SampleOptionsPanel : public QWidget {
    Q_OBJECT

public:
    explicit SampleOptionsPanel(QWidget* parent = nullptr);

    samples::SampleOptions Options() const;
    void SetOptions(const samples::SampleOptions& options);  // no signal
    // What the user is yet to give: a clock or declination kind that takes
    // a value, chosen with its value still empty; else empty.
    QString MissingValue() const;

    QComboBox* Clock() const { return clock_; }
    QLineEdit* ClockValue() const { return clockValue_; }
    QComboBox* Declination() const { return declination_; }
    QLineEdit* DeclinationValue() const { return declinationValue_; }
    QComboBox* Convention() const { return convention_; }
    QLineEdit* Naming() const { return naming_; }
    QLineEdit* Location() const { return location_; }
    QComboBox* ShadowDial() const { return dial_; }

signals:
    // A control was changed by the user.
    void changed();

private:
    void UpdateEnabled();
    void ShowClockPlaceholder();

    QComboBox* clock_;
    QLineEdit* clockValue_;
    QComboBox* declination_;
    QLineEdit* declinationValue_;
    QComboBox* convention_;
    QLineEdit* naming_;
    QLineEdit* location_;
    QComboBox* dial_;
    bool setting_ = false;
};
