/*
 * Turns a set of controls into samples::SampleOptions and back. SetOptions fills the controls with
 * setting_ raised, so that the handlers connected in the constructor still adjust the hint and the
 * enabled fields but send no changed(); an edit by the user passes through the same handlers and
 * does send it. Options reads the controls afresh at each call, and MissingValue tells whether a
 * chosen kind still lacks its value. The clock, declination and dial boxes are read by index, so
 * the order of their entries carries meaning.
 */
#include "window/samples/SampleOptionsPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Adding items to the empty box makes the first one current, so the first item given is the
// starting choice.
QComboBox* Choice(QWidget* parent, const QString& name, const QStringList& items) {
    auto* box = new QComboBox(parent);
    box->addItems(items);
    box->setAccessibleName(name);
    return box;
}

QLineEdit* Field(QWidget* parent, const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

}  // namespace

SampleOptionsPanel::SampleOptionsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SampleOptions"));
    // The entries follow SampleOptions::Clock (Own, HoursToGmt, UtcOffset, TimeZone), as the index
    // is cast to that enum and back.
    clock_ = Choice(this, QStringLiteral("Clock"),
                    {QStringLiteral("each file's own"), QStringLiteral("hours to GMT"), QStringLiteral("UTC offset"),
                     QStringLiteral("time zone")});
    clockValue_ = Field(this, QStringLiteral("Clock value"), QStringLiteral("7, -7, +5:30 or America/Denver"));
    // Only index 1 uses the value field. Options, SetOptions, MissingValue and UpdateEnabled all
    // count on these positions.
    declination_ = Choice(this, QStringLiteral("Declination"),
                          {QStringLiteral("model"), QStringLiteral("a value"), QStringLiteral("site"), QStringLiteral("none")});
    declinationValue_ = Field(this, QStringLiteral("Declination in degrees east"), QStringLiteral("degrees east"));
    // There is no 7, so index 6 is "8": the entry's text gives the convention, not its index.
    convention_ = Choice(this, QStringLiteral("Orientation convention"),
                         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8")});
    naming_ = Field(this, QStringLiteral("Sample naming"), QStringLiteral("1, 2, 3, 4-Z, 5 or 7-Z"));
    location_ = Field(this, QStringLiteral("Location"), QStringLiteral("the files' own"));
    dial_ = Choice(this, QStringLiteral("Shadow dial"), {QStringLiteral("counterclockwise"), QStringLiteral("clockwise")});

    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto pair = [this](QWidget* a, QWidget* b) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(a);
        layout->addWidget(b, 1);
        return row;
    };
    const auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(QStringLiteral("C&lock:"), clock_), pair(clock_, clockValue_));
    form->addRow(label(QStringLiteral("&Declination:"), declination_), pair(declination_, declinationValue_));
    form->addRow(label(QStringLiteral("Co&nvention:"), convention_), convention_);
    form->addRow(label(QStringLiteral("Sample na&ming:"), naming_), naming_);
    form->addRow(label(QStringLiteral("Locat&ion:"), location_), location_);
    form->addRow(label(QStringLiteral("S&hadow dial:"), dial_), dial_);

    // A value of one kind of clock is no value of another (7 hours to GMT
    // is a UTC offset of -7): a new kind starts with an empty value.
    connect(clock_, &QComboBox::currentIndexChanged, this, [this] {
        // This handler is connected before changedByUser, and slots run in the order they were
        // connected. The old value is therefore gone before changed() goes out, and a receiver
        // that calls Options() does not read it with the new kind.
        if (!setting_) {
            clockValue_->clear();
        }
        // Outside the test, so that SetOptions too brings the hint in line with the kind.
        ShowClockPlaceholder();
    });
    const auto changedByUser = [this] {
        UpdateEnabled();
        if (!setting_) {
            emit changed();
        }
    };
    for (QComboBox* box : {clock_, declination_, convention_, dial_}) {
        connect(box, &QComboBox::currentIndexChanged, this, changedByUser);
    }
    for (QLineEdit* edit : {clockValue_, declinationValue_, naming_, location_}) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, changedByUser] {
            // The signal can come on Return and again when the field loses focus. The modified
            // flag makes one edit give one changed(); it is lowered first, so that a receiver that
            // moves the focus does not set off a second.
            if (edit->isModified()) {
                edit->setModified(false);
                changedByUser();
            }
        });
    }
    // Both boxes stand at index 0 here, so both value fields start disabled.
    UpdateEnabled();
}

void SampleOptionsPanel::ShowClockPlaceholder() {
    switch (static_cast<samples::SampleOptions::Clock>(clock_->currentIndex())) {
    case samples::SampleOptions::Clock::HoursToGmt: clockValue_->setPlaceholderText(QStringLiteral("hours added to the clock to give GMT, as 7")); break;
    case samples::SampleOptions::Clock::UtcOffset: clockValue_->setPlaceholderText(QStringLiteral("the clock's offset from UTC, as -7 or +5:30")); break;
    case samples::SampleOptions::Clock::TimeZone: clockValue_->setPlaceholderText(QStringLiteral("a time zone, as America/Denver")); break;
    default: clockValue_->setPlaceholderText(QStringLiteral("7, -7, +5:30 or America/Denver")); break;
    }
}

QString SampleOptionsPanel::MissingValue() const {
    // The clock comes first, so with both values empty only its message is given. Blanks count as
    // empty, but the form of a value is not checked: "abc" passes.
    if (clock_->currentIndex() != 0 && clockValue_->text().trimmed().isEmpty()) {
        return QStringLiteral("Give the %1 beside Clock: the samples are oriented again once it is given.")
            .arg(clock_->currentText());
    }
    if (declination_->currentIndex() == 1 && declinationValue_->text().trimmed().isEmpty()) {
        return QStringLiteral("Give the declination in degrees east beside Declination: the samples are oriented again "
                              "once it is given.");
    }
    return {};
}

void SampleOptionsPanel::UpdateEnabled() {
    clockValue_->setEnabled(clock_->currentIndex() != 0);
    declinationValue_->setEnabled(declination_->currentIndex() == 1);
}

samples::SampleOptions SampleOptionsPanel::Options() const {
    samples::SampleOptions options;
    options.clock = static_cast<samples::SampleOptions::Clock>(clock_->currentIndex());
    // A value goes out only with a kind that takes one; text left over with Own would make two
    // equal choices compare unequal.
    options.clockValue = options.clock == samples::SampleOptions::Clock::Own ? QString() : clockValue_->text().trimmed();
    switch (declination_->currentIndex()) {
    // With nothing typed yet this is empty, the same as for the model; MissingValue tells the two
    // apart.
    case 1: options.declination = declinationValue_->text().trimmed(); break;
    case 2: options.declination = QStringLiteral("site"); break;
    case 3: options.declination = QStringLiteral("none"); break;
    default: break;  // the model: the default
    }
    // Index 0, convention 1, is left empty as the default.
    if (convention_->currentIndex() > 0) {
        options.convention = convention_->currentText();
    }
    options.naming = naming_->text().trimmed();
    options.location = location_->text().trimmed();
    if (dial_->currentIndex() == 1) {
        options.shadowDial = QStringLiteral("clockwise");
    }
    return options;
}

void SampleOptionsPanel::SetOptions(const samples::SampleOptions& options) {
    // Raised before the first control changes, since setCurrentIndex runs the handlers at once:
    // changed() would otherwise go out with the controls half filled.
    setting_ = true;
    clock_->setCurrentIndex(static_cast<int>(options.clock));
    clockValue_->setText(options.clockValue);
    const QString& d = options.declination;
    // A text other than empty, model, site or none is taken as a value: "12.5" selects index 1 and
    // goes into the field below, from where Options reads it back. "model" comes back as empty.
    declination_->setCurrentIndex(d.isEmpty() || d == QStringLiteral("model") ? 0
                                  : d == QStringLiteral("site")               ? 2
                                  : d == QStringLiteral("none")               ? 3
                                                                              : 1);
    declinationValue_->setText(declination_->currentIndex() == 1 ? d : QString());
    const int convention = convention_->findText(options.convention);
    // A convention the box does not hold, the empty default included, falls back to index 0.
    convention_->setCurrentIndex(convention < 0 ? 0 : convention);
    naming_->setText(options.naming);
    location_->setText(options.location);
    dial_->setCurrentIndex(options.shadowDial == QStringLiteral("clockwise") ? 1 : 0);
    setting_ = false;
    UpdateEnabled();
}
