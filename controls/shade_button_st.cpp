/*
 * Draws a button's background from two generated faces: SetShade builds both for the current size
 * from one program-wide random sequence, resizeEvent rebuilds them on a size change once SetShade
 * has run, and DrawBackground picks the face to draw.
 */
#include "controls/shade_button_st.h"

#include <QResizeEvent>

namespace {

// The faces' random numbers, one sequence for the whole program (UI
// thread).
ClassicRand& FaceRandom() {
    static ClassicRand random;
    return random;
}

}  // namespace

CShadeButtonST::CShadeButtonST(const QString& text, QWidget* parent) : CButtonST(text, parent) {}

void CShadeButtonST::SetShade(int effect) {
    m_shaded = true;
    m_effect = effect;
    MakeShadeFaces(width(), height(), effect, [] { return FaceRandom()(); }, &m_normalFace, &m_hoverFace);
    update();
}

void CShadeButtonST::resizeEvent(QResizeEvent* e) {
    CButtonST::resizeEvent(e);
    // An unchanged size keeps the faces as they are, so their noise does not change.
    if (m_shaded && e->size() != e->oldSize())
        SetShade(m_effect);
}

void CShadeButtonST::DrawBackground(QPainter& p, QRect&) {
    if (!Logic().hover)
        m_normalFace.Draw(p, 0, 0);
    else if (Logic().paint.pressed)
        m_hoverFace.Draw(p, 1, 1);
    else
        m_hoverFace.Draw(p, 0, 0);
}

CShadeButtonST* MakeShadeButton(const QString& text, int effect, QWidget* parent) {
    auto* button = new CShadeButtonST(text, parent);
    button->SetShade(effect);
    return button;
}
