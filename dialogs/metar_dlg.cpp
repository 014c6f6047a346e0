/*
 * Builds the METAR window: one LED-matrix strip that fits exactly, framed by a 3-pixel margin, in
 * a frameless dialog of fixed size. Showing the window puts the current g_szOwnMetar back into the
 * strip and starts the scrolling. Hiding it stops the scrolling. A left-button press records where
 * the cursor sits relative to the window, later moves follow that offset, and the release ends the
 * drag.
 */
#include "dialogs/metar_dlg.h"

#include "controls/bitmap_resources.h"
#include "controls/matrix_static.h"
#include "dialogs/dialog_style.h"
#include "net/line_state.h"

#include <QMouseEvent>

namespace {

constexpr uint32_t kMetarLit = 0x42B5A5;
constexpr uint32_t kMetarUnlit = 0x20574F;
constexpr int kMargin = 3;

}  // namespace

CMatrixStatic* MakeMetarStrip(QWidget* parent, int id, int characters, QPoint topLeft) {
    auto* strip = new CMatrixStatic(parent);
    strip->setObjectName(ControlName(id));
    strip->SetBitmap(kBitmapMatrixGlyphs, 10, 14, 1, 1);
    strip->SetDisplaySize(characters, 1);
    strip->SetPadding(true, ' ');
    strip->SetColours(kMetarLit, kMetarUnlit, 0);
    strip->SizeToFit();
    strip->move(topLeft);
    // The strip starts with the current report, so it is not blank before the first SetMetarText.
    strip->SetText(g_szOwnMetar);
    return strip;
}

CMetarDlg::CMetarDlg() : CToolWindow("METAR", nullptr) {
    setObjectName(QStringLiteral("MetarDlg"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

bool CMetarDlg::OnInitDialog() {
    m_strip = MakeMetarStrip(this, kIdStrip, kCharacters, QPoint(kMargin, kMargin));
    // The window is the strip plus the margin on every side: a strip of W x H gives a window of
    // W+6 x H+6, and that size is then fixed.
    resize(m_strip->size() + QSize(2 * kMargin, 2 * kMargin));
    SetSizeRule(SizeRule::Fixed, size());
    return true;
}

void CMetarDlg::SetMetarText(const char* text) {
    // A null or empty text leaves the previous report showing.
    if (text && *text)
        m_strip->SetText(text);
}

void CMetarDlg::OnShowWindow(bool shown) {
    if (!shown) {
        m_strip->StopScrolling();
        return;
    }
    // From the report's first character.
    m_strip->SetText(g_szOwnMetar);
    m_strip->StartScrolling(kMetarScrollMs);
}

// ---------------------------------------------------------------- drag

void CMetarDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CToolWindow::mousePressEvent(event);
        return;
    }
    // The offset keeps the grabbed point under the cursor. Pressing at global (500,300) on a
    // window at (450,280) stores (50,20), and a move to (600,350) then places the window at
    // (550,330).
    m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void CMetarDlg::mouseMoveEvent(QMouseEvent* event) {
    // No left press is recorded, so the move goes to the base class.
    if (!m_dragOffset) {
        CToolWindow::mouseMoveEvent(event);
        return;
    }
    move(event->globalPosition().toPoint() - *m_dragOffset);
    event->accept();
}

void CMetarDlg::mouseReleaseEvent(QMouseEvent* event) {
    // Clearing the offset ends the drag, so later moves without a press go back to the base class.
    m_dragOffset.reset();
    CToolWindow::mouseReleaseEvent(event);
}
