// CxtendEdit: a one-line edit box that hands Enter, Tab, Up, Down and Escape
// to the window it sits in instead of acting on them, so that the window
// can give those keys its own meaning (sending the line, recalling the last
// one, stepping through recipients, hiding itself).
//
// A forwarded key is posted to the box's window as a ForwardedKeyEvent:
// the command 1000000 + the key's code (13 Enter, 9 Tab, 38 Up, 40 Down,
// 27 Escape), the box's control id, and the keyboard modifiers held when the
// key went down.  Nothing is posted when the box has no parent.  Every other
// key edits the text as usual.
#pragma once

#include <QEvent>
#include <QLineEdit>

// Commands of forwarded keys: kForwardedKeyBase + the key's code.
inline constexpr int kForwardedKeyBase = 1000000;
inline constexpr int kKeyCodeTab = 9;
inline constexpr int kKeyCodeEnter = 13;
inline constexpr int kKeyCodeEscape = 27;
inline constexpr int kKeyCodeUp = 38;
inline constexpr int kKeyCodeDown = 40;

class ForwardedKeyEvent : public QEvent {
public:
    ForwardedKeyEvent(int command, int controlId, Qt::KeyboardModifiers modifiers)
        : QEvent(EventType()), command(command), controlId(controlId), modifiers(modifiers) {}
    // The event type, registered once.
    static QEvent::Type EventType();

    const int command;
    const int controlId;
    const Qt::KeyboardModifiers modifiers;
};

class CxtendEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CxtendEdit(int controlId, QWidget* parent = nullptr);
    int ControlId() const { return m_nControlId; }

    // The key code a key press forwards (13, 9, 38, 40 or 27), 0 for a key
    // the box keeps.
    static int ForwardedCode(int qtKey);

protected:
    // Tab never reaches keyPressEvent (the focus chain takes it first).
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Forward(QKeyEvent* event);

    int m_nControlId;
};
