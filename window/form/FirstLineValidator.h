#pragma once
// Keeps the first line of a text pasted or dropped into a single-line field,
// as single-line fields on the desktop do: a cell copied from a spreadsheet
// arrives as "45\n" and stays "45"; "300\r\n310\n" pasted over a selection
// gives "300". Never rejects a text, so Enter and every edit work as before.

#include <QValidator>

class QLineEdit;

namespace window {

class FirstLineValidator : public QValidator {
    Q_OBJECT

public:
    // Takes the field's present text as the last one it accepted.
    explicit FirstLineValidator(QLineEdit* edit);

    // After an insertion the cursor stands at the end of the inserted text
    // and everything after it is the old text: the inserted part is what
    // lies between the old text's common start and the cursor.
    State validate(QString& input, int& pos) const override;

private:
    mutable QString accepted_;  // the field's text after its last change
};

}  // namespace window
