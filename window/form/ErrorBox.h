#pragma once
// The error box for an error that escapes an event handler, and the guard
// that every handler runs through, so that no exception reaches Qt.

#include <QString>

#include <exception>

class QWidget;

namespace window {

// The message as the box shows it: a full stop added when it ends in a letter.
QString ErrorBoxText(const QString& message);

// A modal box titled "Umbrant" with the message and an OK button.
void ShowErrorBox(QWidget* parent, const QString& message) noexcept;

// Runs a handler; an exception that escapes it is shown in the error box,
// after which the window goes on working.
template <typename Handler>
void RunGuarded(QWidget* parent, Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(parent, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowErrorBox(parent, QStringLiteral("Unknown error"));
    }
}

}  // namespace window
