/*
 * Builds one check box per LayerChecks entry, in columns of ten, and keeps them in step with
 * GraphicsSetupLogic. OnInitDialog loads the logic's states from the configuration file before any
 * box exists. Each showing copies the logic's states into the boxes, and every click hands the
 * states of all the boxes, with the file path, to the logic. The Fine Tunings button binds the
 * sector-element window to a radar and then toggles it.
 */
#include "dialogs/setup_graphics_dlg.h"

#include "common/settings.h"
#include "dialogs/dialog_style.h"
#include "dialogs/fine_tunings_dlg.h"
#include "dialogs/setup_support.h"
#include "dialogs/tool_window_switch.h"
#include "radar/main_graph.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGuiApplication>

namespace {

constexpr int kColumns = 3;
constexpr int kColumnWidth = 150;
constexpr int kRowHeight = 22;
constexpr int kRows = 10;
// Three columns of 150 pixels plus 10-pixel margins give 470 wide. Ten rows of 22, plus 10 above
// and 50 below for the button, give 280 high.
constexpr int kInitialWidth = 10 + kColumns * kColumnWidth + 10;
constexpr int kInitialHeight = 10 + kRows * kRowHeight + 50;

}  // namespace

CSetupGraphics::CSetupGraphics(RadarAccess* radars)
    : CToolWindow("Graphics Setup", nullptr), m_logic(radars ? *radars : m_programRadars) {
    setObjectName(QStringLiteral("SetupGraphicsDlg"));
}

bool CSetupGraphics::OnInitDialog() {
    m_logic.Load(g_szIniPath);
    resize(kInitialWidth, kInitialHeight);
    int i = 0;
    for (const LayerCheck& layer : LayerChecks()) {
        auto* check = new QCheckBox(QString::fromLatin1(layer.caption), this);
        check->setObjectName(ControlName(layer.id));
        // The boxes fill columns first: box i sits in column i / 10, row i % 10. For example, i =
        // 11 lands at column 1, row 1, which is (160, 32).
        check->setGeometry(10 + (i / kRows) * kColumnWidth, 10 + (i % kRows) * kRowHeight, kColumnWidth - 4, 20);
        connect(check, &QCheckBox::clicked, this, [this] { OnLayerCheckClicked(); });
        m_checks.push_back(check);
        ++i;
    }
    QAbstractButton* fine =
        MakeButton(kIdFineTunings, "Fine Tunings ...", QRect(kInitialWidth - 140, kInitialHeight - 38, 130, 28));
    connect(fine, &QAbstractButton::clicked, this, [this] { OnFineTuningsClicked(); });
    UseSetupToolTipColours(this);
    SetSetupToolTip(fine, "Keyboard shortcut : F5");
    SetSizeRule(SizeRule::Fixed, QSize(kInitialWidth, kInitialHeight));
    return true;
}

void CSetupGraphics::OnShowWindow(bool shown) {
    if (!shown)
        return;
    const std::vector<bool> states = GraphicsSetupLogic::States();
    // Only as many boxes as there are states are set, so a shorter list leaves the remaining boxes
    // unchanged.
    for (size_t i = 0; i < m_checks.size() && i < states.size(); ++i)
        m_checks[i]->setChecked(states[i]);
}

void CSetupGraphics::OnLayerCheckClicked() {
    // The whole list is sent on every click, in the order the boxes were made, which is
    // LayerChecks order.
    std::vector<bool> checked;
    for (const QCheckBox* check : m_checks)
        checked.push_back(check->isChecked());
    m_logic.OnLayerCheckClicked(checked, g_szIniPath);
}

void CSetupGraphics::OnFineTuningsClicked() {
    // The sector-element window follows the second radar when Ctrl is held
    // at the click, else the main one; then it is shown, or hidden when it
    // was shown.
    if (auto* elements = qobject_cast<CFineTuningsDlg*>(ToolWindowWidget(ToolWindow::FineTunings))) {
        const bool second = (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0;
        elements->Attach(second ? g_pSecondGraph : g_pMainGraph);
    }
    ToggleToolWindow(ToolWindow::FineTunings);
}
