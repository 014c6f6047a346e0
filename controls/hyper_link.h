// CHyperLink: a text that is a web link.  It shows its text in the link
// colour (blue, purple once opened, red under the pointer), underlined
// while the pointer is over it, with the hand cursor and a tooltip naming
// the address; a click opens the address in the desktop's web browser.
// The control sizes itself to its text.  UI thread only.
#pragma once

#include <QLabel>
#include <QRect>
#include <cstdint>
#include <string>

// The colours of a link (0x00BBGGRR).
inline constexpr uint32_t kLinkColour = 0xEE0000;     // RGB 0, 0, 238
inline constexpr uint32_t kVisitedColour = 0x8B1A55;  // RGB 85, 26, 139
inline constexpr uint32_t kHoverColour = 0x0000FF;    // RGB 255, 0, 0

// What GotoURL returns: above 32 when the desktop took the address, else
// the classic error code of the failure.
inline constexpr int kLinkOpened = 33;
inline constexpr int kLinkFileNotFound = 2;  // an empty or malformed address
inline constexpr int kLinkNoAssociation = 31;  // no program opens the address

// The text the error box shows for a code of GotoURL, after "Unable to
// open hyperlink:\n\n".
std::string HyperLinkErrorText(int code);

// Where a control of rectangle `old` goes once sized to `fitted` (its text
// plus its borders): it stays vertically centred (AlignVCenter) or keeps
// its top, and stays centred (AlignHCenter), keeps its right edge
// (AlignRight) or keeps its left edge.
QRect FitLinkRect(const QRect& old, QSize fitted, Qt::Alignment alignment);

class CHyperLink : public QLabel {
    Q_OBJECT

public:
    // The address is the text until SetURL gives one.
    explicit CHyperLink(const QString& text = QString(), QWidget* parent = nullptr);

    // Stores the address; a control without text shows the address.  The
    // control is sized to its text and its tooltip names the address.
    void SetURL(const QString& address);
    QString GetURL() const { return m_address; }

    // Opens an address in the desktop's browser: kLinkOpened, or the code
    // of the failure.
    int GotoURL(const QString& address);
    // The warning box of a failed open ("Unable to open hyperlink:" and the
    // code's text).
    void ReportError(int code);

    bool IsOverControl() const { return m_overControl; }
    bool IsVisited() const { return m_visited; }
    // The colour the text is drawn in now.
    uint32_t TextColour() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    void PositionWindow();

    QString m_address;
    bool m_overControl = false;
    bool m_visited = false;
};
