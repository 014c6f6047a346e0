/*
 * Provides the shared dark look of the tool dialogs and a helper that creates their shaded
 * buttons. The global brushes are built once from the dialogcolour values. ApplyDialogColours
 * derives a style sheet from two of these brushes and the text colour. ControlName gives each
 * control the object name by which it is later found, as CControlsDlg::Button does with findChild.
 */
#include "dialogs/dialog_style.h"

#include "controls/shade_button_st.h"

#include "platform/dc.h"

#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

QBrush g_brDark(platform::ToQColor(dialogcolour::kDark));
// Default-constructed here; no colour is given to it in this file.
QBrush g_brButtonFace;
QBrush g_brEdit(platform::ToQColor(dialogcolour::kBackground));
QBrush g_brGreen(platform::ToQColor(dialogcolour::kGreen));

void ApplyDialogColours(QWidget* window) {
    if (!window)
        return;
    // A style sheet, not a palette: the main dialog (every tool window's
    // owner) has one, and a style sheet above a widget overrides the
    // palettes below it.
    const QString dark = g_brDark.color().name();
    const QString edit = g_brEdit.color().name();
    const QString text = platform::ToQColor(dialogcolour::kText).name();
    // Disabled text and borders use the text colour darkened: darker(160) divides its brightness
    // value by 1.6, so a value of 240 becomes 150.
    const QString dimmed = platform::ToQColor(dialogcolour::kText).darker(160).name();
    // The placeholders follow the arg order: %1 is the dark background, %2 the edit background, %3
    // the text and %4 the dimmed colour.
    window->setStyleSheet(
        QStringLiteral("QDialog { background-color: %1; color: %3; }"
                       "QLabel, QCheckBox, QRadioButton, QGroupBox { color: %3; background: transparent; }"
                       "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QAbstractItemView {"
                       " background-color: %2; color: %3; border: 1px solid %4; selection-background-color: %3;"
                       " selection-color: %2; }"
                       "QLabel:disabled, QCheckBox:disabled, QRadioButton:disabled, QLineEdit:disabled,"
                       " QComboBox:disabled { color: %4; }"
                       "QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px;"
                       " border: 1px solid %3; background-color: %2; }"
                       "QRadioButton::indicator { border-radius: 6px; }"
                       // A checked box shows a tick, as a desktop check box
                       // does: a filled box would read as "on" both ways.
                       "QCheckBox::indicator:checked { image: url(:/dialogs/check_tick.xpm); }"
                       "QCheckBox::indicator:checked:disabled { image: url(:/dialogs/check_tick_dimmed.xpm); }"
                       "QRadioButton::indicator:checked { background-color: qradialgradient(cx:0.5, cy:0.5,"
                       " radius:0.5, fx:0.5, fy:0.5, stop:0 %3, stop:0.5 %3, stop:0.6 %2, stop:1 %2); }"
                       "QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: %4; }")
            .arg(dark, edit, text, dimmed));
}

// For example, id 1073 gives "ctl1073", which the controls palette's style sheet selects as
// QLabel#ctl1073.
QString ControlName(int id) { return QStringLiteral("ctl%1").arg(id); }

QAbstractButton* MakeToolButton(QWidget* parent, int id, const QString& text, const QRect& rect, int shadeEffect) {
    CShadeButtonST* button = MakeShadeButton(text, shadeEffect, parent);
    button->setObjectName(ControlName(id));
    button->setGeometry(rect);
    // Clearing both autoDefault and default keeps Enter in a dialog from pressing a tool button.
    button->setAutoDefault(false);
    button->setDefault(false);
    // Returned as the base type; callers that need the shade-button API cast it back, as
    // CControlsDlg does.
    return button;
}
