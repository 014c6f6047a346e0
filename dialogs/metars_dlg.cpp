/*
 * Wraps MetarsLogic in a window: an input box, "Get", "All in SCT" and a list of reports. An
 * Outlet lets the logic clear the list, retire earlier requests and start a typed or sector fetch.
 * Report lines come in through the writer registered with SetMetarsListWriter and go both into the
 * list and into a log mirror. Activation changes fold or unfold the input row through
 * InputRowFold. The controls are then laid out again from kLayout, shifted by how far the window
 * has grown since its first layout.
 */
#include "dialogs/metars_dlg.h"

#include "common/messages.h"
#include "common/program_state.h"
#include "common/window_positions.h"
#include "controls/xtend_edit.h"
#include "dialogs/dialog_style.h"
#include "net/metar_fetch.h"
#include "platform/dc.h"

#include <QAbstractButton>
#include <QEvent>
#include <QListWidget>

namespace {

constexpr int kInitialWidth = 560;
constexpr int kInitialHeight = 220;
// The layout at the initial 560 x 220 size. MetarsLayout::For shifts it by the size difference,
// and its input height gives the row height 22 + 6 = 28.
const MetarsLayout kLayout{
    QRect(6, 6, 330, 22),     // input box
    QRect(340, 6, 60, 22),    // "Get"
    QRect(464, 6, 90, 22),    // "All in SCT"
    QRect(6, 34, 548, 180),   // the list
};

const char kCaption[] = "METARS:  Type Airports ICAO and press ENTER or click Get ALL. Example KLAX  KSFO KSAN";
const char kInputTip[] =
    "Type here the ICAO codes of the airports separated by a space character and then press ENTER key or click Get "
    "button";
const char kAllInSctTip[] =
    "Click here to get the METARS of all the airports in the current sector file.  NOTA only ICAO codes of 4 alpha "
    "characters are accepted (no numbers and no short ICAO codes)";

// The input box: pale text on green.
constexpr uint32_t kInputText = 0xAAC2AA;

}  // namespace

// m_fold is built from that row height, 28 pixels.
CMetarsDlg::CMetarsDlg() : CToolWindow(kCaption, kMetarsPrefix), m_fold(MetarsLayout::RowHeight(kLayout)) {
    setObjectName(QStringLiteral("MetarsDlg"));
}

CMetarsDlg::~CMetarsDlg() {
    // Unregistering the writer stops report lines from reaching a destroyed list. Clearing the
    // flag tells the workers the window is no longer shown.
    SetMetarsListWriter({});
    g_bMetarsWindowShown = 0;
}

bool CMetarsDlg::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    m_input = new CxtendEdit(kIdInput, this);
    m_input->setGeometry(kLayout.input);
    // The same cap of 1023 characters that SetTypedList applies.
    m_input->setMaxLength(MetarsLogic::kInputMax);
    m_input->setStyleSheet(QStringLiteral("color: %1; background-color: %2;")
                               .arg(platform::ToQColor(kInputText).name(),
                                    platform::ToQColor(dialogcolour::kGreen).name()));
    AddToolTip(m_input, kInputTip);

    m_get = MakeButton(kIdGet, "Get", kLayout.get);
    m_allInSct = MakeButton(kIdAllInSct, "All in SCT", kLayout.allInSct);
    AddToolTip(m_allInSct, kAllInSctTip);
    connect(m_get, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_allInSct, &QAbstractButton::clicked, this, [this] { m_logic.OnAllInSct(); });

    m_list = new QListWidget(this);
    m_list->setObjectName(ControlName(kIdList));
    m_list->setGeometry(kLayout.list);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    // Each report line from the fetch workers ends up in AddMetarLine.
    SetMetarsListWriter([this](const std::string& line) { AddMetarLine(line.c_str()); });
    SetSizeRule(SizeRule::Both, QSize(kMinWidth, kMinHeight));
    return true;
}

// ---------------------------------------------------------------- requests

void CMetarsDlg::OnOK() {
    // The box is rewritten only when a request was made, so it then shows the list as the logic
    // kept it, cut and upper-cased.
    if (m_logic.OnOK(m_input->text().toLatin1().toStdString()))
        ShowInputText();
}

void CMetarsDlg::RequestMetarsFor(const char* list) {
    // A null list counts as an empty typed list.
    m_logic.SetTypedList(list ? list : "");
    ShowInputText();
    // Showing the window makes the request.
    if (isVisible())
        m_logic.StartRequest();
    else
        show();
}

void CMetarsDlg::RestartSectorRequest() {
    // A typed-list request is left alone when the sector changes.
    if (isVisible() && m_logic.GetMode() == MetarsLogic::kAllInSector)
        m_logic.StartRequest();
}

void CMetarsDlg::ShowInputText() { m_input->setText(QString::fromLatin1(m_logic.TypedList().c_str())); }

void CMetarsDlg::AddMetarLine(const char* text) {
    // Once the program is closing, no line is added to the list or the mirror.
    if (g_bClosing.load() || !text)
        return;
    m_list->addItem(QString::fromLatin1(text));
    // The mirror receives each report as its own newline-terminated line.
    m_mirror.Append((std::string(text) + "\n").c_str());
}

void CMetarsDlg::Outlet::ClearList() { m_dlg.m_list->clear(); }

void CMetarsDlg::Outlet::NewRequest() { NewMetarsRequest(); }

bool CMetarsDlg::Outlet::StartTyped(const std::string& list) { return StartTypedMetars(list); }

void CMetarsDlg::Outlet::StartSector() {
    // The sector request is posted to the main radar thread, which starts its worker.
    platform::PostThreadMessage(g_idMainRadarThread.load(), msg::WM_RADAR_START_METARS);
}

// ---------------------------------------------------------------- showing, activation and layout

void CMetarsDlg::OnShowWindow(bool shown) {
    // The flag follows visibility, so the workers keep fetching only while the window is shown.
    g_bMetarsWindowShown = shown ? 1 : 0;
    if (shown)
        m_logic.StartRequest();
}

void CMetarsDlg::changeEvent(QEvent* event) {
    CToolWindow::changeEvent(event);
    // Hidden windows ignore activation changes. isActiveWindow tells whether this window now holds
    // the activation.
    if (event->type() == QEvent::ActivationChange && isVisible())
        OnActivate(isActiveWindow());
}

void CMetarsDlg::OnActivate(bool active) {
    // Nothing changes when the row already matches the activation, so a repeated event neither
    // resizes nor relays out.
    if (active == InputRowShown())
        return;
    const int row = m_fold.RowHeight();
    if (active) {
        // Unfolding restores exactly the height the window had when it folded, and only then is
        // the full minimum set back.
        resize(width(), m_fold.Unfold(height()));
        SetSizeRule(SizeRule::Both, QSize(kMinWidth, kMinHeight));
    } else {
        // The smallest window keeps its list when the row goes.
        SetSizeRule(SizeRule::Both, QSize(kMinWidth, kMinHeight - row));
        // The minimum is lowered before the resize, otherwise the folded height (for example 220 -
        // 28 = 192) could be clamped back up to 110.
        resize(width(), m_fold.Fold(height()));
    }
    for (QWidget* control : {static_cast<QWidget*>(m_input), static_cast<QWidget*>(m_get),
                             static_cast<QWidget*>(m_allInSct)})
        control->setVisible(active);
    LayoutControls();
    repaint();
}

void CMetarsDlg::LayoutControls() {
    // Before the first layout has been recorded there is no size to measure the growth from.
    if (!InitialRect().isValid())
        return;
    const MetarsLayout now = MetarsLayout::For(kLayout, InitialRect().size(), size(), InputRowShown());
    // Updates are off while the four controls move, so the window is painted once at the end.
    setUpdatesEnabled(false);
    m_input->setGeometry(now.input);
    m_get->setGeometry(now.get);
    m_allInSct->setGeometry(now.allInSct);
    m_list->setGeometry(now.list);
    setUpdatesEnabled(true);
    update();
}

QRect CMetarsDlg::SavedGeometry() const {
    QRect rect = geometry();
    // The saved place always carries the height with the row shown: a window folded from 220 to
    // 192 is saved as 220.
    rect.setHeight(m_fold.UnfoldedHeight(rect.height()));
    return rect;
}
