/*
 * Lays out the Behaviour Setup window by hand on a fixed 620 by 470 pixel grid and moves values
 * between its controls and BehaviourSetupLogic, which holds the rules. OnInitDialog builds the
 * controls and must come first. After that, OnShowWindow fills them from the stored settings at
 * each showing, and OnOK packs them into a BehaviourForm for m_logic, writes back the font size
 * and trail it returns, and hides the window. Swatches and sound controls act at once through
 * static logic calls rather than on OK. The choosers use the public std::function hooks when those
 * are set, else the Qt dialogs.
 */
#include "dialogs/setup_behaviour_dlg.h"

#include "common/config.h"
#include "common/settings.h"
#include "dialogs/dialog_style.h"
#include "dialogs/setup_support.h"
#include "platform/dc.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <tuple>

namespace {

constexpr int kInitialWidth = 620;
constexpr int kInitialHeight = 470;

// The two radios of each radar's colours.
constexpr std::initializer_list<const char*> kSectorColourRadios = {"Use Quillantero default colors",
                                                                  "Use Sector file defined colors"};


}  // namespace

// m_programRadars is declared before m_logic in the class, so it is already constructed when it is
// handed over as the default radars.
CSetupBehaviour::CSetupBehaviour(RadarAccess* radars)
    : CToolWindow("Behaviour Setup", nullptr), m_logic(radars ? *radars : m_programRadars) {
    setObjectName(QStringLiteral("SetupBehaviourDlg"));
}

// Lays the captions out row by row: radio i goes to column i % columns and row i / columns, with
// rows 22 pixels apart. With six captions and three columns, caption i = 3 lands at column 0, row
// 1, that is origin + (0, 22). Group ids run from 0 in caption order, while object names use
// firstId + i, so Control(firstId + i) finds the same radio. The group is a child of this window,
// not of parent.
QButtonGroup* CSetupBehaviour::MakeRadios(QWidget* parent, int firstId, std::initializer_list<const char*> captions,
                                          const QPoint& origin, int columns, int width) {
    auto* group = new QButtonGroup(this);
    int i = 0;
    for (const char* caption : captions) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), parent);
        radio->setObjectName(ControlName(firstId + i));
        radio->setGeometry(origin.x() + (i % columns) * width, origin.y() + (i / columns) * 22, width - 4, 20);
        group->addButton(radio, i);
        ++i;
    }
    return group;
}

QCheckBox* CSetupBehaviour::MakeCheck(int id, const char* caption, const QRect& rect) {
    auto* check = new QCheckBox(QString::fromLatin1(caption), this);
    check->setObjectName(ControlName(id));
    check->setGeometry(rect);
    return check;
}

QLabel* CSetupBehaviour::MakeSwatch(int id, const char* caption, int y) {
    auto* swatch = new QLabel(QString::fromLatin1(caption), this);
    swatch->setObjectName(ControlName(id));
    swatch->setGeometry(330, y, 280, 20);
    swatch->setCursor(Qt::PointingHandCursor);
    swatch->installEventFilter(this);
    return swatch;
}

void CSetupBehaviour::MakeSound(Sound sound, const char* title, int y, int textId, int changeId, int muteId) {
    auto* label = new QLabel(QString::fromLatin1(title), this);
    label->setGeometry(330, y, 280, 18);
    // This is a reference into m_soundTexts, so the new label is stored in this sound's slot.
    // LoadSettings and OnChangeSoundClicked find it there by the same index.
    QLabel*& text = m_soundTexts[static_cast<int>(sound)];
    text = new QLabel(QStringLiteral("None"), this);
    text->setObjectName(ControlName(textId));
    text->setGeometry(330, y + 20, 280, 18);
    text->setTextFormat(Qt::PlainText);
    QAbstractButton* change = MakeButton(changeId, "Change ...", QRect(330, y + 42, 100, 26));
    QCheckBox* mute = MakeCheck(muteId, "Mute", QRect(442, y + 45, 80, 20));
    connect(change, &QAbstractButton::clicked, this, [this, sound] { OnChangeSoundClicked(sound); });
    // The mute lambda captures the label pointer rather than this, and shows whatever text the
    // logic returns for the new mute state. The change takes effect at once, not on OK.
    connect(mute, &QCheckBox::clicked, this, [sound, text](bool checked) {
        text->setText(FromLatin(BehaviourSetupLogic::OnSoundMute(sound, checked)));
    });
}

bool CSetupBehaviour::OnInitDialog() {
    resize(kInitialWidth, kInitialHeight);

    // The group ids are 0 and 1 here, so OnShowWindow and Form treat id 0 as the flight-strips
    // choice.
    m_mouse = MakeRadios(this, kIdMouseStrips,
                         {"Mouse over aircraft -> Flight Strips", "Mouse over aircraft -> Flight Plan"}, QPoint(10, 10),
                         1, 300);
    MakeCheck(kIdSquawk, "Show SQUAWK code in Type 1 block", QRect(10, 60, 300, 20));
    MakeCheck(kIdTrails, "Show Aircraft History Trail ( AHT )", QRect(10, 80, 300, 20));
    MakeCheck(kIdAntiCollision, "Check for collision risk ( proximity )", QRect(10, 100, 300, 20));
    // Unlike the MakeRadios groups, the ILS radios use their control ids as group ids. The feather
    // radio is therefore checked by kIdFeather and read back by comparing checkedId with it.
    m_ils = new QButtonGroup(this);
    for (const auto& [id, caption, y] : {std::tuple{kIdFeather, "Draw a feather for ILS beam", 130},
                                         std::tuple{kIdCentreLine, "Draw a centerline for ILS beam", 150}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), this);
        radio->setObjectName(ControlName(id));
        radio->setGeometry(10, y, 300, 20);
        m_ils->addButton(radio, id);
    }

    m_dataBlock = new QComboBox(this);
    m_dataBlock->setObjectName(ControlName(kIdDataBlock));
    m_dataBlock->setGeometry(10, 180, 230, 24);
    m_dataBlock->addItems({QStringLiteral("Aircraft Data Block Type 1"), QStringLiteral("Aircraft Data Block Type 2")});
    auto* fontLabel = new QLabel(QStringLiteral("Font size ( 10 to 25 ) :"), this);
    fontLabel->setGeometry(10, 214, 150, 20);
    m_fontSize = new QLineEdit(this);
    m_fontSize->setObjectName(ControlName(kIdFontSize));
    m_fontSize->setGeometry(164, 212, 50, 24);
    m_fontSize->setMaxLength(3);
    m_fontSize->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_fontSize));

    auto* rings = new QGroupBox(QStringLiteral("Range rings"), this);
    rings->setGeometry(10, 246, 310, 76);
    // The ring radios get group ids 0 to 5 in caption order, and these are the values carried in
    // form.rings; id 0 is Default.
    m_rings = MakeRadios(rings, kIdRingsFirst, {"Default", "5 Nm", "10 Nm", "20 Nm", "50 Nm", "100 Nm"},
                         QPoint(10, 24), 3, 100);
    auto* trail = new QGroupBox(QStringLiteral("Aircraft History Trail length"), this);
    trail->setGeometry(10, 330, 310, 76);
    // The trail radios get group ids 0 to 5 in caption order, which are form.trail's values; for
    // example, id 3 is 2 min.
    m_trail = MakeRadios(trail, kIdTrailFirst, {"30 sec", "1 min", "1min 30 sec", "2 min", "5 min", "10 min"},
                         QPoint(10, 24), 3, 100);

    // The index of each swatch in m_swatches is cast straight to Swatch by eventFilter and
    // ShowSwatchColours, so this order decides which colour each label edits.
    m_swatches[0] = MakeSwatch(kIdAirborne, "Text color when AIRBORNE", 12);
    m_swatches[1] = MakeSwatch(kIdAirborneIfr, "Aircraft color when flying under IFR", 34);
    m_swatches[2] = MakeSwatch(kIdOnGround, "Text color when ONGROUND", 56);
    m_swatches[3] = MakeSwatch(kIdRings, "Rings color", 78);

    auto* radar1 = new QGroupBox(QStringLiteral("Radar 1 ( Main view )"), this);
    radar1->setGeometry(330, 108, 280, 62);
    // Both radar groups share kSectorColourRadios: id 0 means the program's default colours and id
    // 1 the sector file's, as read in Form.
    m_radar1 = MakeRadios(radar1, kIdRadar1Default, kSectorColourRadios, QPoint(10, 20), 1, 270);
    auto* radar2 = new QGroupBox(QStringLiteral("Radar 2 ( Second view )"), this);
    radar2->setGeometry(330, 176, 280, 62);
    m_radar2 = MakeRadios(radar2, kIdRadar2Default, kSectorColourRadios, QPoint(10, 20), 1, 270);

    MakeSound(Sound::PrivateMessage, "Sound of a received private message :", 250, kIdPrivateSound, kIdPrivateChange,
              kIdPrivateMute);
    MakeSound(Sound::OnAirMessage, "Sound of a received on-air message :", 330, kIdOnAirSound, kIdOnAirChange,
              kIdOnAirMute);

    // The OK button is placed from the initial size: 110 pixels from the right edge and 38 from
    // the bottom.
    QAbstractButton* ok = MakeButton(kIdOk, "OK", QRect(kInitialWidth - 110, kInitialHeight - 38, 100, 28));
    connect(ok, &QAbstractButton::clicked, this, [this] { OnOK(); });

    // Fills the sixteen custom-colour slots of QColorDialog. These slots are shared by every
    // colour dialog of the application.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, platform::ToQColor(kCustomColours[i]));
    UseSetupToolTipColours(this);
    // The first three swatches share one tip and the rings swatch gets its own. The tips show only
    // while g_bShowToolTips is set.
    for (int i = 0; i < 3; ++i)
        SetSetupToolTip(m_swatches[i], "Click here to change the color.");
    SetSetupToolTip(m_swatches[3], "Click here to change the color of the Rings.");
    ShowSwatchColours();

    SetSizeRule(SizeRule::Fixed, QSize(kInitialWidth, kInitialHeight));
    return true;
}

// ---------------------------------------------------------------- settings

void CSetupBehaviour::LoadSettings() {
    // Reads the behaviour group from the configuration file. Then it refreshes the sound texts and
    // swatches, which otherwise change only through their own controls. This uses m_soundTexts, so
    // OnInitDialog must have run first.
    LoadBehaviourSettings(g_szIniPath);
    for (Sound sound : {Sound::PrivateMessage, Sound::OnAirMessage})
        m_soundTexts[static_cast<int>(sound)]->setText(FromLatin(BehaviourSetupLogic::SoundText(sound)));
    ShowSwatchColours();
}

bool CSetupBehaviour::SaveSettings() { return SaveBehaviourSettings(g_szIniPath); }

// ---------------------------------------------------------------- controls

void CSetupBehaviour::OnShowWindow(bool shown) {
    // Each showing rereads the settings, so edits that never reached OnOK are replaced by the
    // stored values.
    if (!shown)
        return;
    const BehaviourForm form = behaviour::FormFromSettings();
    m_mouse->button(form.mouseStrips ? 0 : 1)->setChecked(true);
    qobject_cast<QCheckBox*>(Control(kIdSquawk))->setChecked(form.squawk);
    qobject_cast<QCheckBox*>(Control(kIdTrails))->setChecked(form.trails);
    qobject_cast<QCheckBox*>(Control(kIdAntiCollision))->setChecked(form.antiCollision);
    m_ils->button(form.feather ? kIdFeather : kIdCentreLine)->setChecked(true);
    // This is guarded: when the rings value matches no button, for example anything outside 0 to
    // 5, no ring radio is checked here.
    if (QAbstractButton* ring = m_rings->button(form.rings))
        ring->setChecked(true);
    m_dataBlock->setCurrentIndex(form.dataBlock);
    m_fontSize->setText(FromLatin(form.fontSize));
    m_radar1->button(form.radar1SectorColours ? 1 : 0)->setChecked(true);
    m_radar2->button(form.radar2SectorColours ? 1 : 0)->setChecked(true);
    m_trail->button(form.trail)->setChecked(true);
    ShowSwatchColours();
}

// Reads the controls back into a BehaviourForm without checking them. The font size goes as typed,
// which the validator limits to digits and maxLength to three characters, and it may be empty. A
// group with nothing checked gives checkedId -1.
BehaviourForm CSetupBehaviour::Form() const {
    BehaviourForm form;
    form.mouseStrips = m_mouse->checkedId() == 0;
    form.squawk = qobject_cast<QCheckBox*>(Control(kIdSquawk))->isChecked();
    form.trails = qobject_cast<QCheckBox*>(Control(kIdTrails))->isChecked();
    form.antiCollision = qobject_cast<QCheckBox*>(Control(kIdAntiCollision))->isChecked();
    form.feather = m_ils->checkedId() == kIdFeather;
    form.rings = m_rings->checkedId();
    form.dataBlock = m_dataBlock->currentIndex();
    form.fontSize = ToLatin(m_fontSize->text());
    form.radar1SectorColours = m_radar1->checkedId() == 1;
    form.radar2SectorColours = m_radar2->checkedId() == 1;
    form.trail = m_trail->checkedId();
    return form;
}

void CSetupBehaviour::OnOK() {
    // The logic decides which font size and trail are actually kept. Writing them back makes the
    // controls show those values instead of what was typed.
    const BehaviourSetupLogic::OkResult result = m_logic.OnOK(Form(), g_szIniPath);
    m_fontSize->setText(QString::number(result.fontSize));
    m_trail->button(result.trail)->setChecked(true);
    // The window is hidden, not closed, and hideEvent then calls OnShowWindow(false).
    hide();
}

// ---------------------------------------------------------------- sounds and colours

QString CSetupBehaviour::ChooseSoundFile() {
    // A hook, when set, replaces the file dialog entirely. An empty result means cancelled.
    if (chooseSoundFile)
        return chooseSoundFile();
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QStringLiteral("."),
                                        QStringLiteral("WAV / Sound files (*.wav)"));
}

void CSetupBehaviour::OnChangeSoundClicked(Sound sound) {
    const QString chosen = ChooseSoundFile();
    // When the choice is cancelled, the label and the stored sound stay as they were.
    if (chosen.isEmpty())
        return;
    // The path is converted with the local 8-bit encoding, while the other setting texts here go
    // through Latin-1.
    const std::string path = chosen.toLocal8Bit().toStdString();
    m_soundTexts[static_cast<int>(sound)]->setText(FromLatin(BehaviourSetupLogic::OnSoundChosen(sound, path)));
}

std::optional<uint32_t> CSetupBehaviour::ChooseColour(uint32_t initial) {
    if (chooseColour)
        return chooseColour(initial);
    const QColor colour = QColorDialog::getColor(platform::ToQColor(initial), this);
    // QColorDialog returns an invalid colour on cancel, which becomes nullopt.
    if (!colour.isValid())
        return std::nullopt;
    return platform::FromQColor(colour);
}

void CSetupBehaviour::OnColourClicked(Swatch swatch) {
    // The choice is passed on as it is, even nullopt for a cancel. The swatches are redrawn from
    // the logic's colours either way.
    BehaviourSetupLogic::OnColourChosen(swatch, ChooseColour(BehaviourSetupLogic::ColourOf(swatch)));
    ShowSwatchColours();
}

void CSetupBehaviour::ShowSwatchColours() {
    for (int i = 0; i < 4; ++i) {
        const uint32_t colour = BehaviourSetupLogic::ColourOf(static_cast<Swatch>(i));
        // Each label's text is drawn in its colour on the dark dialog background, so the caption
        // itself is the sample.
        m_swatches[i]->setStyleSheet(QStringLiteral("color: %1; background-color: %2;")
                                         .arg(platform::ToQColor(colour).name(),
                                              platform::ToQColor(dialogcolour::kDark).name()));
    }
}

bool CSetupBehaviour::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses on the four swatches are consumed. All other events go to
    // CToolWindow::eventFilter, which still holds back tooltips while they are switched off.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 4; ++i) {
            if (watched == m_swatches[i]) {
                OnColourClicked(static_cast<Swatch>(i));
                return true;
            }
        }
    }
    return CToolWindow::eventFilter(watched, event);
}
