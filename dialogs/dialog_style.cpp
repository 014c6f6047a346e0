#include "dialogs/dialog_style.h"

#include "platform/dc.h"

#include <QPalette>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

QBrush g_brDark(platform::ToQColor(dialogcolour::kDark));
QBrush g_brButtonFace;
QBrush g_brEdit(platform::ToQColor(dialogcolour::kBackground));
QBrush g_brGreen(platform::ToQColor(dialogcolour::kGreen));

void ApplyDialogColours(QWidget* window) {
    if (!window)
        return;
    const QColor text = platform::ToQColor(dialogcolour::kText);
    QPalette p = window->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setBrush(group, QPalette::Window, g_brDark);
        p.setBrush(group, QPalette::Button, g_brDark);
        p.setBrush(group, QPalette::Base, g_brEdit);
        p.setBrush(group, QPalette::AlternateBase, g_brEdit);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Text, text);
    }
    p.setBrush(QPalette::Disabled, QPalette::Window, g_brDark);
    p.setBrush(QPalette::Disabled, QPalette::Button, g_brDark);
    p.setBrush(QPalette::Disabled, QPalette::Base, g_brDark);
    window->setPalette(p);
}

QAbstractButton* MakeToolButton(QWidget* parent, int id, const QString& text, const QRect& rect, int shadeEffect) {
    // Plain push buttons until the shaded buttons take their place; the
    // shade effect then selects their look.
    (void)shadeEffect;
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QStringLiteral("ctl%1").arg(id));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
