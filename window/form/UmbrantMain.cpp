#include "window/form/UmbrantMain.h"

#include "convert/CalculationTexts.h"
#include "window/form/ErrorBox.h"
#include "window/form/FirstLineValidator.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace {

using convert::Field;

// Edit fields in declaration order: positions in pixels of the client area.
struct EditSpec {
    QLineEdit* TForm1::*member;
    const char* name;
    QRect geometry;
    const char* text;
};

constexpr int kEditHeight = 21;

const EditSpec kEdits[] = {
    {&TForm1::LonEdit, "LonEdit", {40, 32, 73, kEditHeight}, "0"},
    {&TForm1::HrsToUTZ, "HrsToUTZ", {40, 96, 73, kEditHeight}, "0"},
    {&TForm1::YearEdit, "YearEdit", {40, 152, 73, kEditHeight}, "2001"},
    {&TForm1::MonthEdit, "MonthEdit", {40, 184, 73, kEditHeight}, "1"},
    {&TForm1::DayEdit, "DayEdit", {40, 216, 73, kEditHeight}, "1"},
    {&TForm1::LatEdit, "LatEdit", {40, 64, 73, kEditHeight}, "0"},
    {&TForm1::TimeEdit, "TimeEdit", {272, 64, 121, kEditHeight}, "0.0.0"},
    {&TForm1::ShadowAngleEdit, "ShadowAngleEdit", {272, 32, 121, kEditHeight}, "0"},
    {&TForm1::AnswerEdit, "AnswerEdit", {272, 184, 121, kEditHeight}, "Your answer here"},
};

// Labels: single line, 13 pixels high, as wide as their text.
struct LabelSpec {
    QLabel* TForm1::*member;
    const char* name;
    QPoint position;
    const char* caption;
};

constexpr int kLabelHeight = 13;

const LabelSpec kLabels[] = {
    {&TForm1::Label1, "Label1", {40, 288}, "Calculate Quelm Y from Kelvo zariravass readings"},
    {&TForm1::Label2, "Label2", {40, 312},
     "Umbrant finds the Sun's azimuth from the place, the date and the clock time,"},
    {&TForm1::Label3, "Label3", {40, 336},
     "and turns each shadow angle reading of a sun compass into its Y angle."},
    {&TForm1::Label4, "Label4", {40, 352},
     "The Sun's position comes from a low-precision series about the year 2000."},
    {&TForm1::Label5, "Label5", {40, 376}, "Free software under the MIT licence."},
    {&TForm1::Label6, "Label6", {408, 192}, "Quelm Y"},
    {&TForm1::Label7, "Label7", {120, 40}, "Longitude (0 to360)"},
    {&TForm1::Label8, "Label8", {120, 72}, "Latitude (-90 to+90)"},
    {&TForm1::Label9, "Label9", {120, 104}, "Hours to GMT (0 to 24)"},
    {&TForm1::Label10, "Label10", {120, 160}, "Year (ex: 2001)"},
    {&TForm1::Label11, "Label11", {120, 192}, "Month (1 to 12)"},
    {&TForm1::Label12, "Label12", {120, 224}, "Day (1 to 31)"},
    {&TForm1::Label13, "Label13", {400, 72}, "Time     hr.min.sec"},
    {&TForm1::Label14, "Label14", {400, 40}, "Shadow angle (0 to 360)"},
    {&TForm1::Label15, "Label15", {400, 112}, "For faster entry:"},
    {&TForm1::Label16, "Label16", {400, 128}, "Shadow angle [Enter]"},
    {&TForm1::Label17, "Label17", {400, 144}, "Time [Enter]"},
};

// Each field's label: its buddy, and the name a screen reader gives the field.
struct BuddySpec {
    QLineEdit* TForm1::*edit;
    QLabel* TForm1::*label;
};

const BuddySpec kBuddies[] = {
    {&TForm1::LonEdit, &TForm1::Label7},        {&TForm1::LatEdit, &TForm1::Label8},
    {&TForm1::HrsToUTZ, &TForm1::Label9},       {&TForm1::YearEdit, &TForm1::Label10},
    {&TForm1::MonthEdit, &TForm1::Label11},     {&TForm1::DayEdit, &TForm1::Label12},
    {&TForm1::TimeEdit, &TForm1::Label13},      {&TForm1::ShadowAngleEdit, &TForm1::Label14},
    {&TForm1::AnswerEdit, &TForm1::Label6},
};

struct BevelSpec {
    QFrame* TForm1::*member;
    const char* name;
    QRect geometry;
};

const BevelSpec kBevels[] = {
    {&TForm1::Bevel1, "Bevel1", {24, 16, 217, 233}},   // place and date
    {&TForm1::Bevel2, "Bevel2", {256, 16, 273, 232}},  // reading, time, button, answer
};

// The input fields in the order a calculation reads them (convert::Field).
QLineEdit* TForm1::*const kFieldEdits[convert::kFieldCount] = {
    &TForm1::LonEdit,  &TForm1::LatEdit, &TForm1::ShadowAngleEdit, &TForm1::YearEdit,
    &TForm1::MonthEdit, &TForm1::DayEdit, &TForm1::TimeEdit,        &TForm1::HrsToUTZ,
};

// A write of the text a field already shows does nothing: no change
// reaction, and the cursor and undo history stay. True when it wrote.
bool WriteText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) {
        return false;
    }
    edit->setText(text);
    return true;
}

bool IsEnterKey(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Umbrant"));
    setWindowIcon(QIcon(QStringLiteral(":/umbrant/icons/umbrant-32.png")));
    // The face the layout was drawn for, then faces of its width that Linux
    // has (Liberation Sans is metric-compatible with the common Windows sans
    // serif), then any sans serif.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("sans-serif")});
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    resize(553, 403);
    move(192, 107);

    BuildControls();
    ConnectHandlers();
    formatSettings_ = convert::FormatSettingsFromLocale(locale());

    // The focus starts in the first field, its text selected.
    LonEdit->setFocus(Qt::OtherFocusReason);
    LonEdit->selectAll();
}

void TForm1::BuildControls() {
    for (const EditSpec& e : kEdits) {
        auto* edit = new QLineEdit(QString::fromLatin1(e.text), this);
        edit->setObjectName(QString::fromLatin1(e.name));
        edit->setGeometry(e.geometry);
        edit->setMaxLength(std::numeric_limits<int>::max());  // no length limit (Qt's is 32767)
        edit->setValidator(new window::FirstLineValidator(edit));
        this->*e.member = edit;
    }
    for (const LabelSpec& l : kLabels) {
        auto* label = new QLabel(QString::fromLatin1(l.caption), this);
        label->setObjectName(QString::fromLatin1(l.name));
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(QRect(l.position, QSize(label->sizeHint().width(), kLabelHeight)));
        this->*l.member = label;
    }
    CalcButt = new QPushButton(QStringLiteral("Calculate Y"), this);
    CalcButt->setObjectName(QStringLiteral("CalcButt"));
    CalcButt->setGeometry(296, 104, 75, 57);
    CalcButt->setFocusPolicy(Qt::StrongFocus);
    for (const BevelSpec& b : kBevels) {
        auto* bevel = new QFrame(this);
        bevel->setObjectName(QString::fromLatin1(b.name));
        bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
        bevel->setGeometry(b.geometry);
        bevel->lower();  // drawn beneath the fields it frames, never in their way
        this->*b.member = bevel;
    }

    // Labels carry no mnemonic: the captions stay exactly as they are.
    for (const BuddySpec& b : kBuddies) {
        QLabel* label = this->*b.label;
        QLineEdit* edit = this->*b.edit;
        label->setBuddy(edit);
        edit->setAccessibleName(label->text());
    }
    CalcButt->setAccessibleName(CalcButt->text());

    // The focus chain: Tab runs down it and wraps from the last to the first.
    // LatEdit comes after DayEdit, and TimeEdit before ShadowAngleEdit.
    QWidget* const tabOrder[] = {LonEdit,  HrsToUTZ, YearEdit,        MonthEdit,  DayEdit,
                                 LatEdit,  TimeEdit, ShadowAngleEdit, AnswerEdit, CalcButt};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void TForm1::ConnectHandlers() {
    for (QLineEdit* TForm1::*member : kFieldEdits) {
        QLineEdit* edit = this->*member;
        connect(edit, &QLineEdit::textChanged, this, &TForm1::LonEditChange);
        edit->installEventFilter(this);  // select-all on focus
    }
    AnswerEdit->installEventFilter(this);
    CalcButt->installEventFilter(this);  // Return and Enter click it
    connect(ShadowAngleEdit, &QLineEdit::returnPressed, this, &TForm1::ShadowAngleEditKeyPress);
    connect(TimeEdit, &QLineEdit::returnPressed, this, &TForm1::TimeEditKeyPress);
    connect(CalcButt, &QPushButton::clicked, this, &TForm1::CalcButtClick);
}

void TForm1::CalcButtClick() {
    window::RunGuarded(this, [this] {
        WriteText(AnswerEdit, convert::kWorkingText);
        convert::FieldTexts texts;
        for (int i = 0; i < convert::kFieldCount; ++i) {
            texts[i] = (this->*kFieldEdits[i])->text();
        }
        ApplyCalculation(convert::RunCalculation(texts, formatSettings_), texts);
    });
}

// Writes the marks one by one, so that each field's change reaction runs in
// turn, then the answer, and tells of it; or shows the error that ended the
// run.
void TForm1::ApplyCalculation(const convert::CalculationResult& result, const convert::FieldTexts& texts) {
    for (const Field field : result.marked) {
        QLineEdit* edit = FieldEdit(field);
        if (WriteText(edit, convert::kBadFieldText)) {
            edit->setCursorPosition(0);  // show the start of the mark, not its end
        }
    }
    switch (result.outcome) {
    case convert::CalculationResult::Outcome::Error:
        window::ShowErrorBox(this, result.errorMessage);
        break;
    case convert::CalculationResult::Outcome::InputBad:
        WriteText(AnswerEdit, result.answer);
        break;
    case convert::CalculationResult::Outcome::Answer:
        WriteText(AnswerEdit, result.answer);
        ShadowAngleEdit->setFocus(Qt::OtherFocusReason);
        ShadowAngleEdit->selectAll();  // ready for the next reading
        emit AnswerShown(texts);
        break;
    }
}

void TForm1::LonEditChange() {
    window::RunGuarded(this, [this] { WriteText(AnswerEdit, convert::kAnswerPromptText); });
}

void TForm1::ShadowAngleEditEnter() {
    window::RunGuarded(this, [this] { TimeEdit->setFocus(Qt::OtherFocusReason); });
}

void TForm1::ShadowAngleEditKeyPress() {
    window::RunGuarded(this, [this] { TimeEdit->setFocus(Qt::OtherFocusReason); });
}

void TForm1::TimeEditKeyPress() {
    CalcButtClick();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Focus from the keyboard or the program selects the whole text; a
        // mouse click places the cursor, and a window coming back to the
        // front keeps what was selected.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason) {
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                edit->selectAll();
            }
        }
        break;
    }
    case QEvent::FocusOut: {
        // Leaving the shadow angle field for another control of this window,
        // in any way, ends in the time field. The window losing activation or
        // a context menu opening is not leaving.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const QWidget* next = QApplication::focusWidget();
        if (watched == ShadowAngleEdit && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason && next != nullptr && next != TimeEdit &&
            isAncestorOf(next)) {
            ShadowAngleEditEnter();
        }
        break;
    }
    case QEvent::KeyPress:
        // Outside a dialog Qt ignores Return on a focused button; here it
        // clicks, as Space does.
        if (watched == CalcButt && IsEnterKey(event)) {
            CalcButt->click();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        window::RunGuarded(this, [this] {
            formatSettings_ = convert::FormatSettingsFromLocale(locale());
        });
    }
    QWidget::changeEvent(event);
}

QLineEdit* TForm1::FieldEdit(Field field) const {
    return this->*kFieldEdits[static_cast<int>(field)];
}
