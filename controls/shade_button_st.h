// CShadeButtonST: the program's button.  A CButtonST whose background is a
// generated face (shade_faces.h): the normal face, and while the pointer is
// over it a 10 % brighter face, shifted one pixel right and down while the
// button is held down.
//
// Tool windows make theirs with MakeShadeButton(text, kShadeToolWindow,
// this) (the controls palette with kShadeControlsPalette): a QPushButton
// to connect to and place like any other.
#pragma once

#include "controls/button_st.h"
#include "controls/ce_x_dib.h"
#include "controls/shade_faces.h"

class CShadeButtonST : public CButtonST {
    Q_OBJECT

public:
    explicit CShadeButtonST(const QString& text = QString(), QWidget* parent = nullptr);

    // Makes the faces with `effect` for the button's size, and again with
    // the same effect whenever the size changes (a window's layout may
    // size the button after its initialisation).  A button 0 wide or under
    // 2 pixels high has no face.
    void SetShade(int effect);
    bool IsShaded() const { return m_shaded; }
    int Shade() const { return m_effect; }

    const CCeXDib& NormalFace() const { return m_normalFace; }
    const CCeXDib& HoverFace() const { return m_hoverFace; }

protected:
    void DrawBackground(QPainter& p, QRect& rect) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool m_shaded = false;  // SetShade has been called
    int m_effect = 0;
    CCeXDib m_normalFace;
    CCeXDib m_hoverFace;
};

// A shaded button with `effect` on parent.
CShadeButtonST* MakeShadeButton(const QString& text, int effect, QWidget* parent);
