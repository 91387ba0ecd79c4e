// The calculator window through its keyboard, mouse and focus, as a person
// uses it. Every test gets a fresh window, shown and active.

#include "convert/CalculationTexts.h"
#include "window/form/ErrorBox.h"
#include "window/form/ScaleFactor.h"
#include "window/form/UmbrantMain.h"
#include "window/UmbrantWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// What an error box showed before the test closed it.
struct SeenBox {
    // Stays false when the watcher gave up without a box, so a test checks it before it compares
    // the texts.
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Watches for the next modal message box, records it and presses its OK button.
void CloseNextBox(SeenBox* seen) {
    // The watcher has to be running before the action that opens the box: a modal box blocks that
    // call in its own event loop, and this timer still fires inside that loop. The record behind
    // seen must outlive the watch.
    auto* poll = new QTimer(qApp);
    // On the heap because the count has to survive from tick to tick after this function has
    // returned; the last tick deletes it.
    auto* tries = new int(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // At 10 ms a tick, 500 ticks give up after about five seconds, so a box that does not come
        // fails the test instead of hanging it. The counter goes up only on ticks without a box.
        if (box == nullptr && ++*tries < 500) {
            return;
        }
        // Stopped before the counter is deleted and before the click, so no later tick can use
        // freed memory or press a second box.
        poll->stop();
        // The timer is still emitting the signal that runs this lambda, so it may not be deleted
        // on the spot; the event loop does it later.
        poll->deleteLater();
        delete tries;
        if (box != nullptr) {
            // Everything is copied before the click, because the click ends the box and the code
            // that opened it may then destroy it.
            seen->seen = true;
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->buttons = box->standardButtons();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll->start(10);
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test function, and once per row where a
// matching _data slot fills a table, so no row sees texts or focus left by another. The helpers
// find controls by object name, which makes those names part of what the tests rely on.
class TForm1Test : public QObject {
    Q_OBJECT

private:
    // The form alone, or (UMBRANT_TEST_FORM_IN_WINDOW=1) inside the window
    // that keeps the log: every test holds for both.
    std::unique_ptr<QWidget> top;
    // Not owned: it is either the same object as top or a form that lives inside it, so it is
    // valid only between init() and cleanup().
    TForm1* form = nullptr;
    QTemporaryDir journal;

    // Does not return null, so callers may use the result directly. A wrong name ends the whole
    // run through qFatal, since QVERIFY contains a plain return and cannot stand in a function
    // with a result.
    QLineEdit* edit(const QString& name) const {
        auto* e = form->findChild<QLineEdit*>(name);
        if (e == nullptr) {
            qFatal("no field %s", qPrintable(name));
        }
        return e;
    }
    // Finds any kind of widget, buttons and frames included, but gives null for an unknown name;
    // use edit() where a missing field should stop the run.
    QWidget* control(const QString& name) const { return form->findChild<QWidget*>(name); }
    QString focusName() const {
        // With no focused widget the name is empty, so a comparison fails with a readable message
        // instead of a crash on a null pointer.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
    // Also true for an empty field, where both strings are empty.
    static bool allSelected(const QLineEdit* e) { return e->selectedText() == e->text(); }

    void activate() {
        top->activateWindow();
        // The wait matters because QApplication has a focus widget only while a window is active,
        // and type() and press() send their keys there. A failure here is recorded but leaves only
        // this helper, not the test that called it.
        QVERIFY(QTest::qWaitForWindowActive(top.get()));
    }
    // Keys go to whatever has the focus, as they do for a person.
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    void focusField(const QString& name) {
        edit(name)->setFocus(Qt::OtherFocusReason);
        // Asking for the focus does not guarantee it: leaving ShadowAngleEdit for another field
        // ends in TimeEdit. The check stops such a redirect from sending later keys to the wrong
        // field unnoticed.
        QCOMPARE(focusName(), name);
    }

private slots:
    void init() {
        if (qEnvironmentVariableIntValue("UMBRANT_TEST_FORM_IN_WINDOW") == 1) {
            auto window = std::make_unique<UmbrantWindow>(journal.path());
            // Gives the window its answer in advance, so that close() in cleanup() does not wait
            // for a person to choose.
            window->SetCloseAsker([] { return QMessageBox::Discard; });
            // Taken before the move below, which leaves the local pointer empty. Moving the owner
            // does not move the window, so the form's address stays good.
            form = window->Form();
            top = std::move(window);
        } else {
            auto alone = std::make_unique<TForm1>();
            form = alone.get();
            top = std::move(alone);
        }
        // Pins the full stop as decimal separator whatever the environment says; the expected
        // answers such as 92.0 and 55.6 depend on it.
        form->setLocale(QLocale::c());
        top->show();
        activate();
    }
    void cleanup() {
        // Cleared first, because the form goes away together with top.
        form = nullptr;
        top->close();  // a window with a log leaves no journal behind
        top.reset();
    }

    // One row per field, but the checks on focus, title, icon and font run again for each row,
    // since every row starts a new window.
    void startsWithItsInitialTextsAndFocus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addRow("longitude") << "LonEdit" << "0";
        QTest::addRow("latitude") << "LatEdit" << "0";
        QTest::addRow("hours to GMT") << "HrsToUTZ" << "0";
        QTest::addRow("year") << "YearEdit" << "2001";
        QTest::addRow("month") << "MonthEdit" << "1";
        QTest::addRow("day") << "DayEdit" << "1";
        QTest::addRow("shadow angle") << "ShadowAngleEdit" << "0";
        QTest::addRow("time") << "TimeEdit" << "0.0.0";
        QTest::addRow("answer") << "AnswerEdit" << "Your answer here";
    }
    void startsWithItsInitialTextsAndFocus() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(edit(name)->text(), text);
        QCOMPARE(focusName(), QStringLiteral("LonEdit"));
        QVERIFY(allSelected(edit(QStringLiteral("LonEdit"))));
        QCOMPARE(form->objectName(), QStringLiteral("Form1"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Umbrant"));
        QVERIFY(!form->windowIcon().isNull());
        // pixelSize() gives -1 for a font set in points, so this also holds the form to a size in
        // pixels.
        QCOMPARE(form->font().pixelSize(), 11);
        // family() returns the name that was asked for, not the font the system picked, so this
        // passes on machines without that font.
        QCOMPARE(form->font().family(), QStringLiteral("MS Sans Serif"));
    }

    // An empty caption on a label row means that its wording is not pinned, as for Label2 to
    // Label5; the label must still show some text.
    void placesEveryControl_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addRow("LonEdit") << "LonEdit" << QRect(40, 32, 73, 21) << "";
        QTest::addRow("HrsToUTZ") << "HrsToUTZ" << QRect(40, 96, 73, 21) << "";
        QTest::addRow("YearEdit") << "YearEdit" << QRect(40, 152, 73, 21) << "";
        QTest::addRow("MonthEdit") << "MonthEdit" << QRect(40, 184, 73, 21) << "";
        QTest::addRow("DayEdit") << "DayEdit" << QRect(40, 216, 73, 21) << "";
        QTest::addRow("LatEdit") << "LatEdit" << QRect(40, 64, 73, 21) << "";
        QTest::addRow("TimeEdit") << "TimeEdit" << QRect(272, 64, 121, 21) << "";
        QTest::addRow("ShadowAngleEdit") << "ShadowAngleEdit" << QRect(272, 32, 121, 21) << "";
        QTest::addRow("AnswerEdit") << "AnswerEdit" << QRect(272, 184, 121, 21) << "";
        QTest::addRow("CalcButt") << "CalcButt" << QRect(296, 104, 75, 57) << "Calculate Y";
        QTest::addRow("Bevel1") << "Bevel1" << QRect(24, 16, 217, 233) << "";
        QTest::addRow("Bevel2") << "Bevel2" << QRect(256, 16, 273, 232) << "";
        // Labels: only the top-left corner is fixed; the size follows the text.
        const QSize sized(-1, 13);
        // The width of -1 in sized is a filler that no check reads. For a label only the corner is
        // taken from the rectangle, and its height is compared with 13 directly.
        QTest::addRow("Label1") << "Label1" << QRect(QPoint(40, 288), sized)
                                << "Calculate Quelm Y from Kelvo zariravass readings";
        QTest::addRow("Label2") << "Label2" << QRect(QPoint(40, 312), sized) << "";
        QTest::addRow("Label3") << "Label3" << QRect(QPoint(40, 336), sized) << "";
        QTest::addRow("Label4") << "Label4" << QRect(QPoint(40, 352), sized) << "";
        QTest::addRow("Label5") << "Label5" << QRect(QPoint(40, 376), sized) << "";
        QTest::addRow("Label6") << "Label6" << QRect(QPoint(408, 192), sized) << "Quelm Y";
        QTest::addRow("Label7") << "Label7" << QRect(QPoint(120, 40), sized) << "Longitude (0 to360)";
        QTest::addRow("Label8") << "Label8" << QRect(QPoint(120, 72), sized) << "Latitude (-90 to+90)";
        QTest::addRow("Label9") << "Label9" << QRect(QPoint(120, 104), sized)
                                << "Hours to GMT (0 to 24)";
        QTest::addRow("Label10") << "Label10" << QRect(QPoint(120, 160), sized) << "Year (ex: 2001)";
        QTest::addRow("Label11") << "Label11" << QRect(QPoint(120, 192), sized) << "Month (1 to 12)";
        QTest::addRow("Label12") << "Label12" << QRect(QPoint(120, 224), sized) << "Day (1 to 31)";
        QTest::addRow("Label13") << "Label13" << QRect(QPoint(400, 72), sized)
                                 << "Time     hr.min.sec";
        QTest::addRow("Label14") << "Label14" << QRect(QPoint(400, 40), sized)
                                 << "Shadow angle (0 to 360)";
        QTest::addRow("Label15") << "Label15" << QRect(QPoint(400, 112), sized) << "For faster entry:";
        QTest::addRow("Label16") << "Label16" << QRect(QPoint(400, 128), sized)
                                 << "Shadow angle [Enter]";
        QTest::addRow("Label17") << "Label17" << QRect(QPoint(400, 144), sized) << "Time [Enter]";
    }
    void placesEveryControl() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        top->resize(900, 700);  // positions stay when the window is resized
        QWidget* w = control(name);
        QVERIFY(w != nullptr);
        // Labels have to be handled first and return: QLabel derives from QFrame, and their width
        // follows the font, so the exact geometry check below would not fit them.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->pos(), geometry.topLeft());
            QCOMPARE(label->height(), 13);
            // The lower bound keeps the text from being cut whichever font is in use, while a
            // wider label is accepted.
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
            QVERIFY(!label->text().isEmpty());
            if (!caption.isEmpty()) {
                QCOMPARE(label->text(), caption);
            }
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            return;
        }
        QCOMPARE(w->geometry(), geometry);
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            QCOMPARE(button->text(), caption);
            // In a dialog, a default or auto-default button takes a Return pressed in other
            // fields. Here Return outside the shadow angle, the time and the button itself must do
            // nothing.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            // Tests one bit, so a policy that also takes the focus by click or wheel passes.
            QVERIFY(button->focusPolicy() & Qt::TabFocus);
        } else if (qobject_cast<QLineEdit*>(w) == nullptr) {
            // What is neither label, button nor field must be one of the two bevels, which are
            // decoration and must stay out of the tab order.
            auto* frame = qobject_cast<QFrame*>(w);
            QVERIFY(frame != nullptr);
            QCOMPARE(frame->frameShape(), QFrame::Box);
            QCOMPARE(frame->frameShadow(), QFrame::Sunken);
            QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
        }
    }

    void resetsTheAnswerOnEveryEdit_data() {
        QTest::addColumn<QString>("name");
        // AnswerEdit is left out on purpose: typing there must stand, as
        // typingInTheAnswerChangesNothingElse checks.
        for (const char* name : {"LonEdit", "LatEdit", "HrsToUTZ", "YearEdit", "MonthEdit", "DayEdit",
                                 "TimeEdit", "ShadowAngleEdit"}) {
            QTest::addRow("%s", name) << QString::fromLatin1(name);
        }
    }
    void resetsTheAnswerOnEveryEdit() {
        QFETCH(QString, name);
        QLineEdit* answer = edit(QStringLiteral("AnswerEdit"));
        focusField(name);
        // A stale answer is put back before each of the three edits, so that the prompt seen
        // afterwards can only come from that edit. YearEdit, for example, goes from 2001 to 20015,
        // back to 2001 and then to 17.
        answer->setText(QStringLiteral("55.6"));
        // End drops the selection that came with the focus, so the 5 is appended and the Backspace
        // takes away just that character.
        press(Qt::Key_End);
        type(QStringLiteral("5"));
        QCOMPARE(answer->text(), convert::kAnswerPromptText);
        answer->setText(QStringLiteral("55.6"));
        press(Qt::Key_Backspace);
        QCOMPARE(answer->text(), convert::kAnswerPromptText);
        answer->setText(QStringLiteral("55.6"));
        // 17 differs from every starting text, which matters because QLineEdit reports textChanged
        // only when the text really changes.
        edit(name)->setText(QStringLiteral("17"));  // written by the program
        QCOMPARE(answer->text(), convert::kAnswerPromptText);
    }

    void typingInTheAnswerChangesNothingElse() {
        QList<QString> before;
        for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
            // The name is stored with the text because several fields hold the same "0"; LonEdit=0
            // and LatEdit=0 remain distinct entries.
            before << e->objectName() + QLatin1Char('=') + e->text();
        }
        focusField(QStringLiteral("AnswerEdit"));
        // The focus selected the whole prompt, so the first letter replaces it and the field ends
        // as "xyz" alone.
        type(QStringLiteral("xyz"));
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), QStringLiteral("xyz"));
        for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
            if (e->objectName() != QStringLiteral("AnswerEdit")) {
                QVERIFY(before.contains(e->objectName() + QLatin1Char('=') + e->text()));
            }
        }
    }

    void enterActsOnlyInShadowAngleAndTime_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<QString>("answer");
        const int ret = Qt::Key_Return;
        const int enter = Qt::Key_Enter;
        const QString prompt = convert::kAnswerPromptText;
        QTest::addRow("Return in shadow angle") << "ShadowAngleEdit" << ret << "TimeEdit" << prompt;
        QTest::addRow("keypad Enter in shadow angle") << "ShadowAngleEdit" << enter << "TimeEdit" << prompt;
        // 92.0 is the answer for the untouched starting texts. Return in the time field calculates
        // and goes back to the shadow angle, while Return in the shadow angle only moves on to the
        // time.
        QTest::addRow("Return in time") << "TimeEdit" << ret << "ShadowAngleEdit" << "92.0";
        QTest::addRow("keypad Enter in time") << "TimeEdit" << enter << "ShadowAngleEdit" << "92.0";
        for (const char* name : {"LonEdit", "LatEdit", "HrsToUTZ", "YearEdit", "MonthEdit", "DayEdit",
                                 "AnswerEdit"}) {
            // The field name stands in for both the start and the expected focus: the key must
            // neither move the focus nor start a run, so the prompt stays too.
            QTest::addRow("Return in %s", name) << name << ret << name << prompt;
            QTest::addRow("keypad Enter in %s", name) << name << enter << name << prompt;
        }
    }
    void enterActsOnlyInShadowAngleAndTime() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);
        QFETCH(QString, answer);
        focusField(field);
        const QString textBefore = edit(field)->text();
        // A real keypad Enter arrives with KeypadModifier, so the test sends it the same way; a
        // handler that compares modifiers exactly would otherwise pass here and fail for a person.
        press(Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(focusName(), focusAfter);
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), answer);
        // The key itself must not end up in the field or alter what was typed.
        QCOMPARE(edit(field)->text(), textBefore);
        QVERIFY(allSelected(edit(focusAfter)));  // ready to type over
    }

    void tabsInTheFocusOrder_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<QString>("to");
        // Latitude comes after the day here, although on the form it stands right below the
        // longitude.
        const char* order[] = {"LonEdit", "HrsToUTZ", "YearEdit", "MonthEdit", "DayEdit",
                               "LatEdit", "TimeEdit"};
        // Stops one short because each row needs a successor: seven names give six rows, the last
        // from LatEdit to TimeEdit.
        for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
            QTest::addRow("Tab in %s", order[i]) << order[i] << false << order[i + 1];
        }
        // Together with the next row this makes Tab go back and forth between the shadow angle and
        // the time, the two fields that change with each reading. AnswerEdit is reached backwards
        // from the button instead.
        QTest::addRow("Tab in ShadowAngleEdit: back to time") << "ShadowAngleEdit" << false << "TimeEdit";
        QTest::addRow("Tab in TimeEdit") << "TimeEdit" << false << "ShadowAngleEdit";
        QTest::addRow("Tab in AnswerEdit") << "AnswerEdit" << false << "CalcButt";
        QTest::addRow("Tab in CalcButt wraps") << "CalcButt" << false << "LonEdit";
        QTest::addRow("Shift+Tab in TimeEdit") << "TimeEdit" << true << "LatEdit";
        QTest::addRow("Shift+Tab in ShadowAngleEdit") << "ShadowAngleEdit" << true << "TimeEdit";
        QTest::addRow("Shift+Tab in LonEdit wraps") << "LonEdit" << true << "CalcButt";
        QTest::addRow("Shift+Tab in CalcButt") << "CalcButt" << true << "AnswerEdit";
        QTest::addRow("Shift+Tab in LatEdit") << "LatEdit" << true << "DayEdit";
    }
    void tabsInTheFocusOrder() {
        QFETCH(QString, from);
        QFETCH(bool, backwards);
        QFETCH(QString, to);
        // Set directly and not through focusField(), because CalcButt is among the starting points
        // and edit() would end the run on a button.
        control(from)->setFocus(Qt::OtherFocusReason);
        QCOMPARE(focusName(), from);
        // Qt's widgets treat Tab with Shift as a step backwards, so no separate Backtab key is
        // needed.
        press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(focusName(), to);
        // The target can be the button, which has no text to select.
        if (auto* e = qobject_cast<QLineEdit*>(control(to))) {
            QVERIFY(allSelected(e));
        }
    }

    // Any way out of the shadow angle field ends in the time field.
    void leavingShadowAngleGoesToTime_data() {
        QTest::addColumn<QString>("how");
        QTest::addRow("mouse click into LonEdit") << "click";
        QTest::addRow("focus moved by the program") << "program";
        QTest::addRow("Tab") << "tab";
    }
    void leavingShadowAngleGoesToTime() {
        QFETCH(QString, how);
        focusField(QStringLiteral("ShadowAngleEdit"));
        if (how == QStringLiteral("click")) {
            // The click would by itself put the focus and the cursor in LonEdit, so this shows
            // that the redirect wins over a mouse click as well.
            QTest::mouseClick(edit(QStringLiteral("LonEdit")), Qt::LeftButton);
        } else if (how == QStringLiteral("program")) {
            edit(QStringLiteral("LonEdit"))->setFocus(Qt::OtherFocusReason);
        } else {
            press(Qt::Key_Tab);
        }
        // Compared at once, without waiting: the redirect has to be finished when the click, the
        // call or the key press returns, or the next key would go to the wrong field.
        QCOMPARE(focusName(), QStringLiteral("TimeEdit"));
        QVERIFY(allSelected(edit(QStringLiteral("TimeEdit"))));
    }

    void clickOnCalculateFromShadowAngleAnswers() {
        focusField(QStringLiteral("ShadowAngleEdit"));
        QTest::mouseClick(control(QStringLiteral("CalcButt")), Qt::LeftButton);
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), QStringLiteral("92.0"));
        // A run started by mouse ends where one started by Return in the time field ends, with the
        // shadow angle selected and ready for the next reading.
        QCOMPARE(focusName(), QStringLiteral("ShadowAngleEdit"));
        QVERIFY(allSelected(edit(QStringLiteral("ShadowAngleEdit"))));
    }

    void mouseClickPlacesTheCursorWithoutSelecting() {
        QLineEdit* year = edit(QStringLiteral("YearEdit"));
        // Four pixels from the right edge and halfway down is inside the field. Arriving by mouse
        // must not select the text, unlike arriving by Tab or Enter.
        QTest::mouseClick(year, Qt::LeftButton, {}, QPoint(year->width() - 4, year->height() / 2));
        QCOMPARE(focusName(), QStringLiteral("YearEdit"));
        QVERIFY(!year->hasSelectedText());
    }

    // Another window coming to the front is not leaving the field.
    void activationLossKeepsTheShadowAngleFocus() {
        focusField(QStringLiteral("ShadowAngleEdit"));
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        // The other window must really become active before it closes; otherwise the form would
        // not have lost its activation and the test would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.close();
        activate();
        QCOMPARE(focusName(), QStringLiteral("ShadowAngleEdit"));
    }

    void contextMenuKeepsTheShadowAngleFocus() {
        QLineEdit* shadow = edit(QStringLiteral("ShadowAngleEdit"));
        focusField(QStringLiteral("ShadowAngleEdit"));
        // The event carries the same point twice, relative to the field and on the screen; the
        // menu opens at the screen position.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), shadow->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(shadow, &event);
        // The menu is open but not blocking at this point, so the test can find it as the active
        // popup and close it itself.
        QWidget* menu = QApplication::activePopupWidget();
        QVERIFY(qobject_cast<QMenu*>(menu) != nullptr);
        menu->close();
        // Retries for a while, since the focus may come back only after the event loop has dealt
        // with the closed popup.
        QTRY_COMPARE(focusName(), QStringLiteral("ShadowAngleEdit"));
    }

    void returnEnterAndSpaceClickTheFocusedButton_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::addRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    }
    void returnEnterAndSpaceClickTheFocusedButton() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Reaches the button as Tab does. Space is a Qt button's usual key, while Return and Enter
        // must work too although the button is neither default nor auto-default.
        control(QStringLiteral("CalcButt"))->setFocus(Qt::TabFocusReason);
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), QStringLiteral("92.0"));
        QCOMPARE(focusName(), QStringLiteral("ShadowAngleEdit"));
    }

    // Place and date once, then three readings: shadow angle, Enter, time, Enter.
    void seriesOfReadingsTypedAsAPersonTypesThem() {
        QLineEdit* answer = edit(QStringLiteral("AnswerEdit"));
        // Seven steps: hours, year, month, day, latitude, time, shadow angle.
        for (int i = 0; i < 7; ++i) {
            press(Qt::Key_Tab);  // from LonEdit down the tab order
        }
        QCOMPARE(focusName(), QStringLiteral("ShadowAngleEdit"));
        // No field is cleared in this test: each move by key selects the whole text, so the first
        // typed character replaces the old value.
        type(QStringLiteral("0"));
        press(Qt::Key_Return);
        type(QStringLiteral("0.0.0"));
        press(Qt::Key_Return);
        QCOMPARE(answer->text(), QStringLiteral("92.0"));

        // Back up the tab order to the place and date: latitude, day, month, ...
        press(Qt::Key_Tab, Qt::ShiftModifier);  // leaves the shadow angle: in time
        // The first step back ended in the time field, so this second one is needed to reach the
        // latitude.
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("LatEdit"));
        type(QStringLiteral("37.45"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        // Going backwards the day comes before the month, so this is day 21 and the next entry is
        // month 6.
        type(QStringLiteral("21"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        type(QStringLiteral("6"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        // Two steps in a row pass over the year and land in HrsToUTZ, which gets the 7.
        press(Qt::Key_Tab, Qt::ShiftModifier);  // the year stays 2001
        type(QStringLiteral("7"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(), QStringLiteral("LonEdit"));
        type(QStringLiteral("237.8"));
        // The 92.0 from the first run is gone because the place and date were edited, so an old
        // answer cannot be taken for the new place.
        QCOMPARE(answer->text(), convert::kAnswerPromptText);

        // Both readings share one time and place, so the answer follows the shadow angle one for
        // one: 45 gives 55.6 and 300 gives 310.6, each 10.6 more.
        const struct {
            const char* reading;
            const char* answer;
        } readings[] = {{"45", "55.6"}, {"300", "310.6"}};
        edit(QStringLiteral("ShadowAngleEdit"))->setFocus(Qt::OtherFocusReason);
        for (const auto& r : readings) {
            // Holds at the start of the second pass only because the run in the first one put the
            // focus back here with the text selected, so 300 replaces 45.
            QCOMPARE(focusName(), QStringLiteral("ShadowAngleEdit"));
            type(QString::fromLatin1(r.reading));
            press(Qt::Key_Return);
            QCOMPARE(focusName(), QStringLiteral("TimeEdit"));
            type(QStringLiteral("10.30.0"));
            press(Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(answer->text(), QString::fromLatin1(r.answer));
        }
        // A successful run leaves the inputs as typed, so the place, the date and the last reading
        // are still there for the next one.
        QCOMPARE(edit(QStringLiteral("ShadowAngleEdit"))->text(), QStringLiteral("300"));
        QCOMPARE(edit(QStringLiteral("HrsToUTZ"))->text(), QStringLiteral("7"));
    }

    // Marks in place, "Input bad" last; the second run marks again without a
    // change reaction, since the marked texts do not change.
    void badInputMarksFieldsOnEveryRun() {
        // Three kinds of bad input: letters in a number, a number with a trailing blank, and a
        // time with a colon in place of full stops.
        edit(QStringLiteral("LonEdit"))->setText(QStringLiteral("abc"));
        edit(QStringLiteral("YearEdit"))->setText(QStringLiteral("2001 "));
        edit(QStringLiteral("TimeEdit"))->setText(QStringLiteral("12:30"));
        focusField(QStringLiteral("TimeEdit"));
        QLineEdit* answer = edit(QStringLiteral("AnswerEdit"));
        // Marking a field changes its text, and that edit resets the answer to the prompt in the
        // middle of the run. Three fields are marked, yet the prompt is listed once, because
        // setting the same text again emits no textChanged. "Input bad" has to be written after
        // the marks or the prompt would replace it.
        const QStringList firstRun = {convert::kWorkingText, convert::kAnswerPromptText,
                                      convert::kInputBadText};
        const QStringList secondRun = {convert::kWorkingText, convert::kInputBadText};
        for (const QStringList& writes : {firstRun, secondRun}) {
            // New spies for each pass, set up before the key press, so each counts the writes of
            // one run.
            QSignalSpy answerWrites(answer, &QLineEdit::textChanged);
            QSignalSpy lonWrites(edit(QStringLiteral("LonEdit")), &QLineEdit::textChanged);
            press(Qt::Key_Return);
            QStringList seen;
            for (const QList<QVariant>& args : answerWrites) {
                seen << args.at(0).toString();
            }
            QCOMPARE(seen, writes);
            // The first run turns "abc" into the mark; in the second the mark is already there and
            // no change is reported.
            QCOMPARE(lonWrites.count(), writes == firstRun ? 1 : 0);
            for (const char* name : {"LonEdit", "YearEdit", "TimeEdit"}) {
                QCOMPARE(edit(QString::fromLatin1(name))->text(), convert::kBadFieldText);
            }
            // The good fields between and after the bad ones stay untouched, so a run looks at
            // every field and does not stop at the first bad one.
            for (const char* name : {"LatEdit", "MonthEdit", "DayEdit", "HrsToUTZ", "ShadowAngleEdit"}) {
                QVERIFY(edit(QString::fromLatin1(name))->text() != convert::kBadFieldText);
            }
            // After bad input the focus does not move on to the shadow angle as it does after an
            // answer.
            QCOMPARE(focusName(), QStringLiteral("TimeEdit"));
        }
    }

    void overflowShowsTheErrorBoxAndEndsTheRun_data() {
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("answer");
        // The run writes the working text first, and the overflow ends it before anything replaces
        // that text.
        QTest::addRow("no mark before it") << "0" << convert::kWorkingText;
        // The longitude is read before the latitude, so its mark is written first, and that edit
        // puts the prompt back before the overflow ends the run.
        QTest::addRow("a mark before it") << "abc" << convert::kAnswerPromptText;
    }
    void overflowShowsTheErrorBoxAndEndsTheRun() {
        QFETCH(QString, longitude);
        QFETCH(QString, answer);
        edit(QStringLiteral("LonEdit"))->setText(longitude);
        // A double reaches to about 1.8e308, so 1e400 is well-formed but too large. That raises an
        // error and does not mark the field.
        edit(QStringLiteral("LatEdit"))->setText(QStringLiteral("1e400"));
        // Would be marked as bad if it were read; it survives because the overflow in the latitude
        // ends the run first.
        edit(QStringLiteral("YearEdit"))->setText(QStringLiteral("later"));
        focusField(QStringLiteral("TimeEdit"));
        SeenBox box;
        // Must come before the key press, which does not return until the box has been closed.
        CloseNextBox(&box);
        press(Qt::Key_Return);
        QVERIFY(box.seen);
        QCOMPARE(box.text, QStringLiteral("Floating point overflow."));
        QCOMPARE(box.title, QStringLiteral("Umbrant"));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), answer);
        QCOMPARE(edit(QStringLiteral("YearEdit"))->text(), QStringLiteral("later"));  // not read
        QCOMPARE(edit(QStringLiteral("LonEdit"))->text(),
                 longitude == QStringLiteral("0") ? longitude : convert::kBadFieldText);

        // The window goes on working once the box is closed.
        activate();
        QCOMPARE(focusName(), QStringLiteral("TimeEdit"));
        // Back to the starting texts, for which the answer is 92.0 again; this shows that the
        // failed run left nothing behind that disturbs the next one.
        edit(QStringLiteral("LonEdit"))->setText(QStringLiteral("0"));
        edit(QStringLiteral("LatEdit"))->setText(QStringLiteral("0"));
        edit(QStringLiteral("YearEdit"))->setText(QStringLiteral("2001"));
        press(Qt::Key_Return);
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), QStringLiteral("92.0"));
    }

    void anEscapingErrorShowsTheBox() {
        SeenBox box;
        CloseNextBox(&box);
        // Goes through the guard directly with a function that throws at once, so no particular
        // input is needed. The exception must end in the box and not reach the test.
        window::RunGuarded(form, [] {
            throw std::runtime_error("Invalid floating point operation");
        });
        QVERIFY(box.seen);
        QCOMPARE(box.text, QStringLiteral("Invalid floating point operation."));
        QCOMPARE(box.title, QStringLiteral("Umbrant"));
    }

    void errorBoxAddsAFullStopAfterALetter_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rule goes by the last character: a letter gets a full stop, while a full stop, a
        // digit, a bracket or an empty text is left as it is.
        QTest::addRow("letter") << "Floating point overflow" << "Floating point overflow.";
        QTest::addRow("non-ASCII letter") << "Fehler: Überlauf" << "Fehler: Überlauf.";
        QTest::addRow("full stop") << "Done." << "Done.";
        QTest::addRow("digit") << "code 7" << "code 7";
        QTest::addRow("bracket") << "(none)" << "(none)";
        QTest::addRow("empty") << "" << "";
    }
    void errorBoxAddsAFullStopAfterALetter() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // Tests the wording by itself, without opening a box.
        QCOMPARE(window::ErrorBoxText(message), shown);
    }

    void commaLocaleReadsAndWritesCommas() {
        // The locale is changed on a form that is already open, so the form must pick up the new
        // separator without being built again.
        form->setLocale(QLocale(QLocale::German, QLocale::Germany));
        edit(QStringLiteral("LonEdit"))->setText(QStringLiteral("237,8"));
        edit(QStringLiteral("LatEdit"))->setText(QStringLiteral("37,45"));
        edit(QStringLiteral("HrsToUTZ"))->setText(QStringLiteral("7"));
        edit(QStringLiteral("MonthEdit"))->setText(QStringLiteral("6"));
        edit(QStringLiteral("DayEdit"))->setText(QStringLiteral("21"));
        edit(QStringLiteral("ShadowAngleEdit"))->setText(QStringLiteral("45"));
        edit(QStringLiteral("TimeEdit"))->setText(QStringLiteral("10.30.0"));  // still full stops
        focusField(QStringLiteral("TimeEdit"));
        press(Qt::Key_Return);
        // The same readings as in the typed series, where 45 gives 55.6; only the separator
        // differs, in what is read and in what is written.
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), QStringLiteral("55,6"));

        form->setLocale(QLocale::c());  // and back, on the locale change
        // The fields keep their texts when the locale changes, so the two with a decimal comma are
        // written again. The others have no decimal separator and read the same in both locales.
        edit(QStringLiteral("LonEdit"))->setText(QStringLiteral("237.8"));
        edit(QStringLiteral("LatEdit"))->setText(QStringLiteral("37.45"));
        focusField(QStringLiteral("TimeEdit"));
        press(Qt::Key_Return);
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), QStringLiteral("55.6"));
    }

    void screenReadersNameEveryControl_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("spoken");
        QTest::addRow("longitude") << "LonEdit" << "Label7" << "Longitude (0 to360)";
        QTest::addRow("latitude") << "LatEdit" << "Label8" << "Latitude (-90 to+90)";
        QTest::addRow("hours to GMT") << "HrsToUTZ" << "Label9" << "Hours to GMT (0 to 24)";
        QTest::addRow("year") << "YearEdit" << "Label10" << "Year (ex: 2001)";
        QTest::addRow("month") << "MonthEdit" << "Label11" << "Month (1 to 12)";
        QTest::addRow("day") << "DayEdit" << "Label12" << "Day (1 to 31)";
        QTest::addRow("time") << "TimeEdit" << "Label13" << "Time     hr.min.sec";
        QTest::addRow("shadow angle") << "ShadowAngleEdit" << "Label14" << "Shadow angle (0 to 360)";
        QTest::addRow("answer") << "AnswerEdit" << "Label6" << "Quelm Y";
        // The button has no label beside it and is announced by its own caption, so the label
        // column stays empty and the buddy check is skipped.
        QTest::addRow("button") << "CalcButt" << "" << "Calculate Y";
    }
    void screenReadersNameEveryControl() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, spoken);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control(name));
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
        if (!label.isEmpty()) {
            auto* l = form->findChild<QLabel*>(label);
            // Being the label's buddy is what lets Qt take the field's spoken name from the label
            // beside it.
            QCOMPARE(l->buddy(), control(name));
            QCOMPARE(l->text(), spoken);  // no mnemonic marker in the caption
        }
    }

    void aMarkShowsItsStart() {
        edit(QStringLiteral("LonEdit"))->setText(QStringLiteral("abc"));
        focusField(QStringLiteral("TimeEdit"));
        press(Qt::Key_Return);
        QLineEdit* lon = edit(QStringLiteral("LonEdit"));
        QCOMPARE(lon->text(), convert::kBadFieldText);
        // setText() leaves the cursor at the end, which can scroll a long text so that a narrow
        // field shows its tail. The cursor must be back at 0 for the start of the mark to be seen.
        QCOMPARE(lon->cursorPosition(), 0);
    }

    // Every label is as wide as its text, inside the window, and clear of
    // every other label, field and button; also with QT_SCALE_FACTOR=2 (ctest
    // runs it that way too) and the system's fallback font.
    void labelsAreNotClipped() {
        const QList<QLabel*> labels = form->findChildren<QLabel*>();
        // Pins the count, so the loop below cannot pass over an empty list and a new label has to
        // be entered here.
        QCOMPARE(labels.size(), 17);
        QList<QWidget*> others;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            // The bevels are left out because labels stand inside them by design and would count
            // as overlapping.
            if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w)) {
                others << w;
            }
        }
        for (QLabel* label : labels) {
            const QFontMetrics metrics = label->fontMetrics();
            QVERIFY2(label->width() >= metrics.horizontalAdvance(label->text()),
                     qPrintable(label->objectName()));
            // Asks only for the ascent, the part above the baseline: labels are 13 pixels high
            // whatever the font, and a full line of a fallback font may be taller.
            QVERIFY2(label->height() >= metrics.ascent(), qPrintable(label->objectName()));
            QVERIFY2(form->rect().contains(label->geometry()), qPrintable(label->objectName()));
            for (QWidget* other : others) {
                // A label overlaps itself, and labels are in the list too.
                if (other != label) {
                    QVERIFY2(!label->geometry().intersects(other->geometry()),
                             qPrintable(label->objectName() + QStringLiteral(" overlaps ") +
                                        other->objectName()));
                }
            }
        }
        QPushButton* button = form->findChild<QPushButton*>(QStringLiteral("CalcButt"));
        QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(button->text()));
    }

    // Every label that stands inside a frame ends at least two pixels inside
    // the frame's right edge, with the fonts the scripts install; ctest runs
    // it at QT_SCALE_FACTOR 1, 1.5 and 2.
    void labelsStayInsideTheirFrames() {
        const QList<QFrame*> frames = {form->findChild<QFrame*>(QStringLiteral("Bevel1")),
                                       form->findChild<QFrame*>(QStringLiteral("Bevel2"))};
        int inside = 0;
        for (QLabel* label : form->findChildren<QLabel*>()) {
            for (const QFrame* frame : frames) {
                // A label belongs to the frame that contains its top-left corner; Label1 to Label5
                // stand below both frames and are passed over.
                if (!frame->geometry().contains(label->pos())) {
                    continue;
                }
                ++inside;
                // Measured from the text and not from the label's width, since a label may be
                // wider than what it shows.
                const int end = label->x() + label->fontMetrics().horizontalAdvance(label->text());
                const int edge = frame->geometry().right();
                // right() is the last pixel inside: for Bevel1 24 + 217 - 1 = 240, so a label
                // starting at 120 has room for 118 pixels of text. For Bevel2 the edge is 528, and
                // a label starting at 400 has room for 126.
                QVERIFY2(end <= edge - 2,
                         qPrintable(QStringLiteral("%1 (%2, %3 px in %4) ends at %5, %6's edge is at %7")
                                        .arg(label->objectName(), label->text())
                                        .arg(label->fontMetrics().horizontalAdvance(label->text()))
                                        .arg(QFontInfo(label->font()).family())
                                        .arg(end)
                                        .arg(frame->objectName())
                                        .arg(edge)));
            }
        }
        // Without the count the test would pass if labels were moved out of the frames and none
        // was measured.
        QCOMPARE(inside, 12);  // six beside the place and date, six beside the reading
    }

    void pastingKeepsTheFirstLine_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");  // -1: the whole text selected
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("byKeys");  // Ctrl+V, else the context menu's paste()
        QTest::addColumn<QString>("after");
        QTest::addRow("a spreadsheet cell") << "0" << -1 << "45\n" << true << "45";
        // The selected 12345 is replaced by what stands before the CRLF; neither half of the line
        // break may remain.
        QTest::addRow("CRLF lines over a selection") << "12345" << -1 << "300\r\n310\n" << true << "300";
        // With the cursor after the 2, the 5 goes in between: 12, 5, 34.
        QTest::addRow("into the middle") << "1234" << 2 << "5\n6" << true << "12534";
        QTest::addRow("at the start, from the menu") << "45" << 0 << "4\n" << false << "445";
        // The first line is empty here, so nothing is inserted and the 7 stays.
        QTest::addRow("a bare line break") << "7" << 1 << "\n" << false << "7";
        QTest::addRow("no line break at all") << "1" << 1 << "2.5" << true << "12.5";
    }

    void pastingKeepsTheFirstLine() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, clipboard);
        QFETCH(bool, byKeys);
        QFETCH(QString, after);
        for (const char* name : {"LonEdit", "TimeEdit", "ShadowAngleEdit", "AnswerEdit"}) {
            QLineEdit* field = edit(QString::fromLatin1(name));
            field->setText(before);
            field->setFocus(Qt::MouseFocusReason);
            // Cursor and selection are set after the focus, because gaining the focus can change
            // them.
            if (cursor < 0) {
                field->selectAll();
            } else {
                field->setCursorPosition(cursor);
            }
            QGuiApplication::clipboard()->setText(clipboard);
            if (byKeys) {
                // The keys go to the field itself and not to the focused widget: on the way from
                // ShadowAngleEdit to AnswerEdit the focus is redirected to TimeEdit, and the paste
                // must still reach AnswerEdit.
                QTest::keySequence(field, QKeySequence::Paste);
            } else {
                field->paste();
            }
            QCOMPARE(field->text(), after);
        }
    }

    void middleClickPastesTheFirstLine() {
        // A clipboard filled by selecting text is a feature of some platforms, such as X11;
        // elsewhere there is nothing to test.
        if (!QGuiApplication::clipboard()->supportsSelection()) {
            QSKIP("this platform has no selection clipboard");
        }
        QLineEdit* field = edit(QStringLiteral("ShadowAngleEdit"));
        // Emptied first, so the result does not depend on where in the text the click falls.
        field->setText(QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("45\n"), QClipboard::Selection);
        QTest::mouseClick(field, Qt::MiddleButton, Qt::NoModifier, QPoint(5, field->height() / 2));
        QCOMPARE(field->text(), QStringLiteral("45"));
    }

    // No field cuts a long text: 40005 characters of leading zeros read as
    // the number they spell.
    void longTextsAreKept() {
        const QString longitude = QString(40000, QLatin1Char('0')) + QStringLiteral("237.8");
        QLineEdit* lon = edit(QStringLiteral("LonEdit"));
        lon->setText(longitude);
        // 40000 zeros plus the five characters of 237.8. QLineEdit by default cuts at 32767, so
        // this fails if a field keeps the default limit.
        QCOMPARE(lon->text().size(), 40005);
        edit(QStringLiteral("LatEdit"))->setText(QStringLiteral("37.45"));
        edit(QStringLiteral("HrsToUTZ"))->setText(QStringLiteral("7"));
        edit(QStringLiteral("MonthEdit"))->setText(QStringLiteral("6"));
        edit(QStringLiteral("DayEdit"))->setText(QStringLiteral("21"));
        edit(QStringLiteral("ShadowAngleEdit"))->setText(QStringLiteral("45"));
        edit(QStringLiteral("TimeEdit"))->setText(QStringLiteral("10.30.0"));
        focusField(QStringLiteral("TimeEdit"));
        press(Qt::Key_Return);
        // The same answer as for 237.8 typed plainly, so the zeros change neither the reading nor
        // the result.
        QCOMPARE(edit(QStringLiteral("AnswerEdit"))->text(), QStringLiteral("55.6"));
        for (QLineEdit* field : form->findChildren<QLineEdit*>()) {
            // Cleared first so that the length after the insertion is that of the inserted text
            // alone; AnswerEdit is held to the same rule as the input fields.
            field->setText(QString());
            field->insert(longitude);  // as typing or pasting inserts
            QCOMPARE(field->text().size(), 40005);
        }
    }

    // A second run that marks a field already showing the mark writes
    // nothing, so the person's cursor and selection in it stay.
    void aSecondMarkLeavesTheCursor() {
        QLineEdit* lon = edit(QStringLiteral("LonEdit"));
        lon->setText(QStringLiteral("abc"));
        focusField(QStringLiteral("TimeEdit"));
        press(Qt::Key_Return);
        QCOMPARE(lon->text(), convert::kBadFieldText);
        QCOMPARE(lon->cursorPosition(), 0);
        lon->setSelection(5, 3);  // "REE", cursor after it
        // Selecting text does not move the focus, so this key still goes to the time field and
        // starts the second run.
        press(Qt::Key_Return);
        QCOMPARE(lon->text(), convert::kBadFieldText);
        // Writing the mark again with setText() would have dropped this selection and moved the
        // cursor.
        QCOMPARE(lon->selectedText(), QStringLiteral("REE"));
        QCOMPARE(lon->cursorPosition(), 8);
    }

    // Run by ctest with LC_TIME alone set and the designators it must give.
    void designatorsFollowLcTime() {
        const QString expected = qEnvironmentVariable("UMBRANT_TEST_AM_TEXT");
        // In an ordinary run the variable is not set, and the test is skipped instead of guessing
        // what the machine's locale gives.
        if (expected.isEmpty()) {
            QSKIP("run with LC_TIME and UMBRANT_TEST_AM_TEXT set");
        }
        // A form of its own, because init() has already put the shared one on the C locale.
        TForm1 fresh;
        QCOMPARE(fresh.formatSettings().timeAmString, expected);
        // Only the time category was changed, so the decimal separator must still be the full
        // stop.
        QCOMPARE(fresh.formatSettings().decimalSeparator, QStringLiteral("."));
    }

    // Run by ctest with LC_ALL set and the separator that locale must give.
    void decimalSeparatorFollowsTheEnvironment() {
        const QString expected = qEnvironmentVariable("UMBRANT_TEST_DECIMAL_POINT");
        if (expected.isEmpty()) {
            QSKIP("run with LC_ALL and UMBRANT_TEST_DECIMAL_POINT set");
        }
        TForm1 fresh;  // follows the default locale, like the program's window
        QCOMPARE(fresh.formatSettings().decimalSeparator, expected);
    }

    void scaleFactorsQtCannotDrawAreDropped_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("usable");
        // A null array stands for a variable that is not set, which is fine: there is nothing to
        // drop.
        QTest::addRow("unset") << QByteArray() << true;
        QTest::addRow("1") << QByteArray("1") << true;
        // 0.1 and, in the next row, 20 are themselves accepted; the range includes both ends.
        QTest::addRow("least") << QByteArray("0.1") << true;
        QTest::addRow("greatest") << QByteArray("20") << true;
        QTest::addRow("1.5") << QByteArray("1.5") << true;
        QTest::addRow("200") << QByteArray("200") << false;
        QTest::addRow("zero") << QByteArray("0") << false;
        QTest::addRow("negative") << QByteArray("-2") << false;
        QTest::addRow("nan") << QByteArray("nan") << false;
        QTest::addRow("inf") << QByteArray("inf") << false;
        // The factor is read with a full stop, independent of the locale the calculator uses for
        // its fields.
        QTest::addRow("a comma") << QByteArray("1,5") << false;
        QTest::addRow("words") << QByteArray("big") << false;
    }
    void scaleFactorsQtCannotDrawAreDropped() {
        QFETCH(QByteArray, value);
        QFETCH(bool, usable);
        // constData() gives a pointer to an empty string even for a null array, so the unset case
        // has to be turned into a null pointer by hand.
        const auto reason = window::UnusableScaleFactor(value.isNull() ? nullptr : value.constData());
        // The function returns a reason when the value cannot be used and nothing when it can,
        // hence the negation.
        QCOMPARE(!reason.has_value(), usable);
        if (reason) {
            // Looks for the range inside the message, so the words around it may change freely.
            QVERIFY(reason->find("not a number from 0.1 to 20") != std::string::npos);
        }
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the private slots as
// tests. The class is declared in a .cpp file, so its generated moc code has to be included below
// it.
QTEST_MAIN(TForm1Test)
#include "TForm1Test.moc"
