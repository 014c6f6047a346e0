#include "dialogs/controls_dlg.h"

#include "common/window_positions.h"
#include "controls/button_logic.h"
#include "controls/menu_templates.h"
#include "controls/shade_button_st.h"
#include "controls/sys_colours.h"
#include "dialogs/dialog_style.h"
#include "platform/dc.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

// The layout: the grip and "Remote Control" above a row of eight buttons.
constexpr int kButtonWidth = 54;
constexpr int kButtonHeight = 22;
constexpr int kButtonStep = 56;
constexpr int kMargin = 4;
constexpr int kRowTop = 22;
const QRect kPatternRect(kMargin, 3, 46, 16);
const QRect kRemoteRect(56, 3, 200, 16);
constexpr int kWidth = 2 * kMargin + 7 * kButtonStep + kButtonWidth;
constexpr int kHeight = kRowTop + kButtonHeight + kMargin;

const char kPattern[] = "::::::::::::";

QString ColourName(uint32_t colour) { return platform::ToQColor(colour).name(); }

}  // namespace

CControlsDlg::CControlsDlg(PaletteHost& host) : CFloatingWindow("Remote Control", kRemoteCtrlPrefix), m_logic(host) {
    setObjectName(QStringLiteral("ControlsDlg"));
}

bool CControlsDlg::OnInitDialog() {
    resize(kWidth, kHeight);
    // The palette wears the platform's colours, not the tool windows' dark
    // ones: the button face, black text, "Remote Control" in blue.
    const QString face = ColourName(GetSysColour(syscolour::kBtnFace));
    setStyleSheet(QStringLiteral("QDialog { background-color: %1; }"
                                 "QLabel { color: %2; background: transparent; }"
                                 "QLabel#ctl%3 { color: %4; background-color: %1; }")
                      .arg(face, ColourName(GetSysColour(syscolour::kBtnText)))
                      .arg(ControlsPalette::kIdRemoteControl)
                      .arg(ColourName(ControlsPalette::kHotTextColour)));

    auto* pattern = new QLabel(QString::fromLatin1(kPattern), this);
    pattern->setObjectName(ControlName(ControlsPalette::kIdPattern));
    pattern->setGeometry(kPatternRect);

    m_remote = new QLabel(QStringLiteral("Remote Control"), this);
    m_remote->setObjectName(ControlName(ControlsPalette::kIdRemoteControl));
    m_remote->setGeometry(kRemoteRect);
    m_remote->setTextFormat(Qt::PlainText);
    m_remote->installEventFilter(this);

    int x = kMargin;
    for (const PaletteButton& entry : ControlsPalette::Buttons()) {
        auto* button = static_cast<CShadeButtonST*>(MakeToolButton(this, entry.id, QString::fromLatin1(entry.text),
                                                                   QRect(x, kRowTop, kButtonWidth, kButtonHeight),
                                                                   kPaletteShadeEffect));
        button->SetColour(kColourHoverText, ControlsPalette::kHotTextColour, false);
        connect(button, &QPushButton::clicked, this, [this, id = entry.id] { m_logic.OnCommand(id); });
        x += kButtonStep;
    }
    Button(ControlsPalette::kIdSetup)->SetMenu(kIdMenuSetup, [this](unsigned id) { m_logic.OnCommand(id); });

    SetSizeRule(SizeRule::Fixed, QSize(kWidth, kHeight));
    return true;
}

CShadeButtonST* CControlsDlg::Button(int id) const { return findChild<CShadeButtonST*>(ControlName(id)); }

void CControlsDlg::BlinkMsgIndicator(int phase) {
    // A click leaves "Msg" with the palette's focus, and a focused button
    // draws its caption in its focus colour: the blink sets both, or it would
    // not show whenever the palette is the active window (as a window manager
    // makes it again when the messaging window hides).
    if (CShadeButtonST* msg = Button(ControlsPalette::kIdMsg)) {
        const uint32_t colour = ControlsPalette::IndicatorColour(phase);
        msg->SetColour(kColourFocusText, colour, false);
        msg->SetColour(kColourNormalText, colour);
    }
}

void CControlsDlg::SetPositionText(const char* text) {
    if (m_remote)
        m_remote->setText(QString::fromLatin1(text ? text : ""));
}

std::optional<QPoint> CControlsDlg::SavedTopLeft(const WindowRect& saved, bool complete) const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return PaletteTopLeft(saved, complete, screen ? screen->virtualGeometry() : QRect());
}

bool CControlsDlg::eventFilter(QObject* watched, QEvent* event) {
    // "Remote Control" takes its clicks: a press and its release on it.
    if (watched == m_remote) {
        if (event->type() == QEvent::MouseButtonPress)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && m_remote->rect().contains(mouse->position().toPoint()))
                m_logic.OnRemoteControlClicked();
            return true;
        }
    }
    return CFloatingWindow::eventFilter(watched, event);
}
