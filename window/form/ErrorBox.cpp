#include "window/form/ErrorBox.h"

#include <QMessageBox>

namespace window {

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back().isLetter()) {
        return message + QLatin1Char('.');
    }
    return message;
}

void ShowErrorBox(QWidget* parent, const QString& message) noexcept {
    try {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Umbrant"), ErrorBoxText(message),
                        QMessageBox::Ok, parent);
        box.exec();
    } catch (...) {
        // Nothing is left to report with: the box itself failed (out of memory).
    }
}

}  // namespace window
