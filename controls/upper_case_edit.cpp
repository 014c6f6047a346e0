/*
 * Hooks each edit's textChanged signal so it rewrites the content in upper case and then puts the
 * caret back. Both versions return early when the text is already upper case. That early return is
 * what ends the second textChanged raised by their own rewrite.
 */
#include "controls/upper_case_edit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

void KeepUpperCase(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText puts a QLineEdit's caret at the end, so the position is saved first.
        const int caret = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(caret);
    });
}

void KeepUpperCase(QPlainTextEdit* edit) {
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
        const QString text = edit->toPlainText();
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int caret = edit->textCursor().position();
        QTextCursor all(edit->document());
        all.select(QTextCursor::Document);
        all.insertText(upper);  // textChanged again, with nothing left to change
        QTextCursor back(edit->document());
        // The caret is clamped to the new length, because upper-casing can change how long the
        // text is.
        back.setPosition(std::min(caret, static_cast<int>(upper.size())));
        edit->setTextCursor(back);
    });
}
