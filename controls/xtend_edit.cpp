/*
 * Catches the five forwarded keys on three paths. event() takes Tab before the focus chain can,
 * and it claims ShortcutOverride so a shortcut cannot take the keys. keyPressEvent forwards the
 * rest. Forward posts a ForwardedKeyEvent to the top-level window, so the window handles it later
 * from the event queue, and it consumes the key either way.
 */
#include "controls/xtend_edit.h"

#include <QCoreApplication>
#include <QKeyEvent>

QEvent::Type ForwardedKeyEvent::EventType() {
    // The function-local static registers the type on the first call only, so every
    // ForwardedKeyEvent shares one type id.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CxtendEdit::CxtendEdit(int controlId, QWidget* parent) : QLineEdit(parent), m_nControlId(controlId) {
    // Control 1001, for example, becomes the object named "ctl1001".
    setObjectName(QStringLiteral("ctl%1").arg(controlId));
}

int CxtendEdit::ForwardedCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyCodeEnter;
    case Qt::Key_Tab: return kKeyCodeTab;
    case Qt::Key_Up: return kKeyCodeUp;
    case Qt::Key_Down: return kKeyCodeDown;
    case Qt::Key_Escape: return kKeyCodeEscape;
    // 0 marks a key the box keeps; every forwarded code is nonzero.
    default: return 0;
    }
}

bool CxtendEdit::Forward(QKeyEvent* event) {
    const int code = ForwardedCode(event->key());
    if (code == 0)
        return false;
    // To the window the box sits in, also from inside a group of controls.
    if (parentWidget())
        QCoreApplication::postEvent(window(),
                                    new ForwardedKeyEvent(kForwardedKeyBase + code, m_nControlId, event->modifiers()));
    // The key is accepted even when a parentless box posted nothing, so a forwarded key never
    // edits the text.
    event->accept();
    return true;
}

bool CxtendEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && Forward(key))
            return true;
    }
    // A shortcut (the dialog's Escape) must not take the keys this box
    // forwards before the box sees them.
    if (event->type() == QEvent::ShortcutOverride && ForwardedCode(static_cast<QKeyEvent*>(event)->key()) != 0) {
        // Accepting ShortcutOverride makes Qt deliver the key to this box as a KeyPress instead of
        // firing a shortcut.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void CxtendEdit::keyPressEvent(QKeyEvent* event) {
    if (!Forward(event))
        QLineEdit::keyPressEvent(event);
}
