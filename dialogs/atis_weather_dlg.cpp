/*
 * Builds the widgets of the ATIS and local weather window at fixed positions and wires each button
 * and switch to a handler. Every handler delegates to AtisWeatherLogic and then redraws from the
 * global state it changed. The cloud subscription, the cloud band values and the local-METAR
 * licence live in globals shared with the logic. The checkboxes and boxes are redrawn from those
 * globals rather than trusted as they stand. The tops, base and radius boxes commit their values
 * when they lose focus, through eventFilter. The real-METAR fetch completes asynchronously, and
 * its callback is guarded so a destroyed window is not touched.
 */
#include "dialogs/atis_weather_dlg.h"

#include "common/settings.h"
#include "dialogs/dialog_style.h"
#include "net/line_state.h"
#include "net/metar_fetch.h"
#include "net/protocol_fields.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTextEdit>

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 470;

// Both conversions are one byte per character, matching the char-based globals and the protocol
// text.
QString FromText(const std::string& text) { return QString::fromLatin1(text.c_str()); }
std::string ToText(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

CAtisWeatherDlg::CAtisWeatherDlg() : CToolWindow("ATIS and Local Weather setup", nullptr) {
    setObjectName(QStringLiteral("AtisWeatherDlg"));
}

QTextEdit* CAtisWeatherDlg::MakeTextBox(int id, const QRect& rect) {
    auto* box = new QTextEdit(this);
    box->setObjectName(ControlName(id));
    box->setGeometry(rect);
    // Rich text is refused so toPlainText returns only what was typed. Tab moves the focus instead
    // of putting a tab character into the text.
    box->setAcceptRichText(false);
    box->setTabChangesFocus(true);
    return box;
}

QLineEdit* CAtisWeatherDlg::MakeCloudEdit(int id, const QRect& rect) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(ControlName(id));
    edit->setGeometry(rect);
    // The validator accepts zero to six digits, so an empty box is allowed. An empty box reads 0,
    // which TakeCloudBox clamps to 1000 for tops and base and stores as 0 for the radius.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edit));
    edit->setEnabled(false);
    // The window filters this edit's events so that a FocusOut commits the box through
    // TakeCloudBox.
    edit->installEventFilter(this);
    return edit;
}

bool CAtisWeatherDlg::OnInitDialog() {
    resize(kWidth, kHeight);

    auto* atisGroup = new QGroupBox(QStringLiteral("ATIS"), this);
    atisGroup->setGeometry(6, 6, 448, 156);
    m_atis = MakeTextBox(kIdAtis, QRect(14, 26, 432, 96));
    QAbstractButton* setAtis = MakeButton(kIdSetAtis, "Set this ATIS", QRect(316, 128, 130, 26));
    connect(setAtis, &QAbstractButton::clicked, this, [this] { OnSetThisAtisClicked(); });

    auto* localGroup = new QGroupBox(QStringLiteral("Local weather : manual METAR"), this);
    localGroup->setGeometry(6, 168, 448, 176);
    // The switch starts off and disabled; ResetLocalMetarState enables it according to the
    // licence.
    m_localMetar = new QCheckBox(QString::fromLatin1(AtisWeatherLogic::kLocalMetarOffText), this);
    m_localMetar->setObjectName(ControlName(kIdLocalMetar));
    m_localMetar->setGeometry(14, 188, 432, 22);
    m_localMetar->setEnabled(false);
    connect(m_localMetar, &QCheckBox::clicked, this, [this] { OnLocalMetarClicked(); });
    m_metar = MakeTextBox(kIdMetar, QRect(14, 214, 432, 90));
    m_fillMetar = MakeButton(kIdFillMetar, "Fill with real METAR", QRect(14, 310, 160, 26));
    m_setMetar = MakeButton(kIdSetMetar, "Set this METAR", QRect(316, 310, 130, 26));
    connect(m_fillMetar, &QAbstractButton::clicked, this, [this] { OnFillWithRealMetarClicked(); });
    connect(m_setMetar, &QAbstractButton::clicked, this, [this] { OnSetThisMetarClicked(); });
    // The report box and its two buttons stay hidden until the manual METAR is switched on.
    ShowLocalMetar(false);

    auto* cloudsGroup = new QGroupBox(QStringLiteral("Clouds management"), this);
    cloudsGroup->setGeometry(6, 350, 448, 82);
    cloudsGroup->setEnabled(false);
    m_clouds = new QCheckBox(QString::fromLatin1(AtisWeatherLogic::kCloudsOffText), this);
    m_clouds->setObjectName(ControlName(kIdClouds));
    m_clouds->setGeometry(14, 370, 200, 22);
    m_clouds->setEnabled(false);
    connect(m_clouds, &QCheckBox::clicked, this, [this] { OnCloudsClicked(); });
    // Even entries are captions 50 pixels wide and odd entries are units 30 pixels wide. For
    // example, i = 1 places "ft" at x 116 with width 30.
    const char* const labels[6] = {"Tops :", "ft", "Base :", "ft", "Raduis :", "Nm"};
    const int labelX[6] = {14, 116, 150, 252, 286, 390};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels[i]), this);
        label->setObjectName(ControlName(kIdFirstCloudLabel + i));
        label->setGeometry(labelX[i], 400, i % 2 ? 30 : 50, 22);
        m_cloudLabels[i] = label;
    }
    m_tops = MakeCloudEdit(kIdTops, QRect(56, 398, 58, 24));
    m_base = MakeCloudEdit(kIdBase, QRect(192, 398, 58, 24));
    m_radius = MakeCloudEdit(kIdRadius, QRect(340, 398, 48, 24));
    // Label and box visibility follows g_bSubscribeClouds, not the switch itself.
    ShowCloudControls();

    QAbstractButton* quit = MakeButton(kIdQuit, "Quit", QRect(324, 438, 130, 26));
    connect(quit, &QAbstractButton::clicked, this, [this] { OnCancel(); });

    SetSizeRule(SizeRule::Fixed, QSize(kWidth, kHeight));
    return true;
}

// ---------------------------------------------------------------- showing

void CAtisWeatherDlg::OnShowWindow(bool shown) {
    if (!shown)
        return;
    // Only the first showing loads the ATIS. OnFirstShow also turns the subscription off, so the
    // switch is unchecked and relabelled to match.
    if (!m_bAtisLoaded) {
        m_bAtisLoaded = true;
        m_atis->setPlainText(FromText(m_logic.OnFirstShow(g_szIniPath)));
        m_clouds->setChecked(false);
        m_clouds->setText(QString::fromLatin1(AtisWeatherLogic::kCloudsOffText));
        ShowCloudControls();
    }
    // Every showing refreshes the three boxes from the globals, which may have changed while the
    // window was hidden.
    ShowCloudBand();
}

void CAtisWeatherDlg::ShowCloudBand() {
    m_tops->setText(QString::number(g_nCloudBandHigh.load()));
    m_base->setText(QString::number(g_nCloudBandLow.load()));
    m_radius->setText(QString::number(g_nCloudRadiusNm.load()));
}

// ---------------------------------------------------------------- ATIS

void CAtisWeatherDlg::OnSetThisAtisClicked() {
    // The save result is not used here; what was sent stays in force either way.
    m_logic.SetThisAtis(ToText(m_atis->toPlainText()), g_szIniPath);
    // What went out (the ATIS may have been cut to its length).
    m_atis->setPlainText(FromText(AtisWeatherLogic::AtisToDisplay(g_szAtis)));
}

// ---------------------------------------------------------------- manual METAR

void CAtisWeatherDlg::OnLocalMetarClicked() { ShowLocalMetar(m_logic.SetLocalMetar(m_localMetar->isChecked())); }

void CAtisWeatherDlg::ShowLocalMetar(bool on) {
    // The switch is set to the state the logic returns. A click without the licence therefore
    // leaves it unchecked, since SetLocalMetar returns false.
    m_localMetar->setChecked(on);
    m_localMetar->setText(
        QString::fromLatin1(on ? AtisWeatherLogic::kLocalMetarOnText : AtisWeatherLogic::kLocalMetarOffText));
    m_metar->setVisible(on);
    m_fillMetar->setVisible(on);
    m_setMetar->setVisible(on);
}

void CAtisWeatherDlg::ResetLocalMetarState() {
    // The switch is enabled exactly while the licence flag is nonzero. Only the display is reset
    // here.
    m_localMetar->setEnabled(g_bSkillLocalMetar.load() != 0);
    ShowLocalMetar(false);
}

void CAtisWeatherDlg::OnSetThisMetarClicked() {
    // With no licence, or a blank report, SetThisMetar returns false and the display stays as it
    // was.
    if (m_logic.SetThisMetar(ToText(m_metar->toPlainText())))
        ShowLocalMetar(true);
}

void CAtisWeatherDlg::OnFillWithRealMetarClicked() {
    // The button rests while the report is on its way.
    m_fillMetar->setEnabled(false);
    // The QPointer becomes null if the window is destroyed before the report arrives, and the
    // callback then returns without touching it.
    QPointer<CAtisWeatherDlg> self(this);
    const bool started = FetchMetarAsync(g_szWeatherStation, [self](int code, const std::string& report) {
        if (!self)
            return;
        self->m_fillMetar->setEnabled(true);
        // A failed fetch leaves the box as it is.
        if (AtisWeatherLogic::TakeRealMetar(code, report))
            self->m_metar->setPlainText(FromText(report));
    });
    // When the fetch does not start, the button is enabled again at once.
    if (!started)
        m_fillMetar->setEnabled(true);
}

// ---------------------------------------------------------------- clouds

void CAtisWeatherDlg::OnCloudsClicked() {
    const bool on = m_clouds->isChecked();
    // The save result is ignored. The label and the box visibility follow the new state.
    m_logic.SetCloudSubscription(on, g_szIniPath);
    m_clouds->setText(QString::fromLatin1(on ? AtisWeatherLogic::kCloudsOnText : AtisWeatherLogic::kCloudsOffText));
    ShowCloudControls();
}

void CAtisWeatherDlg::ShowCloudControls() {
    const bool on = g_bSubscribeClouds.load() != 0;
    for (QWidget* control : m_cloudLabels)
        control->setVisible(on);
    for (QWidget* control : {m_tops, m_base, m_radius})
        control->setVisible(on);
}

void CAtisWeatherDlg::TakeCloudBox(QLineEdit* box) {
    const std::string text = ToText(box->text());
    // The radius is stored as read, with no clamping, and the box text is not rewritten.
    if (box == m_radius) {
        g_nCloudRadiusNm = ReadInt(text.c_str());
        return;
    }
    // For example, "500" becomes 1000 and "30000" becomes 25000, and the box then shows the
    // clamped value.
    const int value = AtisWeatherLogic::ClampCloudBand(text);
    (box == m_tops ? g_nCloudBandHigh : g_nCloudBandLow) = value;
    box->setText(QString::number(value));
}

bool CAtisWeatherDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only a FocusOut on one of the three cloud boxes commits a value. Every event still passes on
    // to CToolWindow.
    if (event->type() == QEvent::FocusOut)
        for (QLineEdit* box : {m_tops, m_base, m_radius})
            if (watched == box)
                TakeCloudBox(box);
    return CToolWindow::eventFilter(watched, event);
}
