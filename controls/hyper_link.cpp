/*
 * A label that shows an address, opens it on a left click and reports failures. The address starts
 * as the label text. PositionWindow resizes the widget to one line of text plus its frame, keeping
 * it in place by its alignment. Mouse moves and leaving set the hover state, which switches the
 * colour and the underline. A release inside the label opens the address through GotoURL. A result
 * above 32 marks the link visited; any other result beeps and shows the matching message from
 * HyperLinkErrorText.
 */
#include "controls/hyper_link.h"

#include "common/display_helpers.h"
#include "controls/paint_helpers.h"
#include "controls/sys_colours.h"
#include "platform/dc.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <cstdio>

std::string HyperLinkErrorText(int code) {
    switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    // Codes not listed above get a generic text with the number.
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "Unknown Error (%d) occurred.", code);
        return text;
    }
    }
}

// For example, an old rect (0, 0, 100, 20) with fitted 60 x 14 and both centre flags gives left 20
// and top 3. Bottom alignment keeps the old top.
QRect FitLinkRect(const QRect& old, QSize fitted, Qt::Alignment alignment) {
    int top = old.top();
    if (alignment & Qt::AlignVCenter)
        top = old.top() + (old.height() - fitted.height()) / 2;
    int left = old.left();
    if (alignment & Qt::AlignHCenter)
        left = old.left() + (old.width() - fitted.width()) / 2;
    else if (alignment & Qt::AlignRight)
        left = old.left() + old.width() - fitted.width();
    return QRect(QPoint(left, top), fitted);
}

CHyperLink::CHyperLink(const QString& text, QWidget* parent) : QLabel(text, parent), m_address(text) {
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(m_address);
    PositionWindow();
}

void CHyperLink::SetURL(const QString& address) {
    m_address = address;
    if (text().isEmpty())
        setText(address);
    PositionWindow();
    setToolTip(address);
}

void CHyperLink::PositionWindow() {
    // The frame and margins are what the widget size has beyond its contents rect.
    const QSize borders = size() - contentsRect().size();
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    setGeometry(FitLinkRect(geometry(), textSize + borders, alignment()));
}

int CHyperLink::GotoURL(const QString& address) {
    // A bare host name ("www.example.com") is taken as a web address.
    QUrl url(address, QUrl::StrictMode);
    // Without a scheme, fromUserInput builds a full address from a bare host name.
    if (url.scheme().isEmpty())
        url = QUrl::fromUserInput(address);
    if (address.trimmed().isEmpty() || !url.isValid())
        return kLinkFileNotFound;
    return QDesktopServices::openUrl(url) ? kLinkOpened : kLinkNoAssociation;
}

void CHyperLink::ReportError(int code) {
    ShowMessageBox("Warning", "Unable to open hyperlink:\n\n%s", HyperLinkErrorText(code).c_str());
}

uint32_t CHyperLink::TextColour() const {
    // Hovering takes precedence over visited.
    return m_overControl ? kHoverColour : m_visited ? kVisitedColour : kLinkColour;
}

void CHyperLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FillSolidRect(p, rect(), GetSysColour(syscolour::kBtnFace));
    QFont shown = font();
    shown.setUnderline(m_overControl);
    p.setFont(shown);
    p.setPen(platform::ToQColor(TextColour()));
    p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, text());
}

void CHyperLink::mouseMoveEvent(QMouseEvent* e) {
    QLabel::mouseMoveEvent(e);
    // Set only on entry, so moving inside the label does not repaint; leaveEvent clears it.
    if (!m_overControl && rect().contains(e->position().toPoint())) {
        m_overControl = true;
        update();
    }
}

void CHyperLink::leaveEvent(QEvent* e) {
    QLabel::leaveEvent(e);
    m_overControl = false;
    update();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return;
    // Cleared before opening, so the label repaints without the hover look if the pointer does not
    // come back.
    m_overControl = false;
    const int result = GotoURL(m_address);
    if (result > 32) {
        m_visited = true;
        update();
        return;
    }
    QApplication::beep();
    ReportError(result);
}
