// CSetupBehaviour: the tool window "Behaviour Setup", where the controller
// chooses how the radars present traffic: what a mouse-over on an aircraft
// opens, the data block's type and font size, the squawk, the collision
// check, ILS feathers, range rings, history trails, the target and ring
// colours, each radar's use of the sector file's colours, and the sounds of
// received messages.  Colours and sounds change at once; everything reaches
// the radars and the file on OK.  The rules are
// dialogs/behaviour_setup_logic.h.  UI thread.
#pragma once

#include "dialogs/behaviour_setup_logic.h"
#include "dialogs/tool_window.h"

#include <QString>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CSetupBehaviour : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdMouseStrips = 1054;
    static constexpr int kIdMousePlan = 1055;
    static constexpr int kIdSquawk = 1083;
    static constexpr int kIdTrails = 1086;
    static constexpr int kIdAntiCollision = 1085;
    static constexpr int kIdFeather = 1056;
    static constexpr int kIdCentreLine = 1063;
    static constexpr int kIdRingsFirst = 1064;     // 1064..1069
    static constexpr int kIdDataBlock = 1084;
    static constexpr int kIdFontSize = 1036;
    static constexpr int kIdAirborne = 1087;
    static constexpr int kIdAirborneIfr = 1089;
    static constexpr int kIdOnGround = 1088;
    static constexpr int kIdRings = 1094;
    static constexpr int kIdRadar1Default = 1072;
    static constexpr int kIdRadar1Sector = 1073;
    static constexpr int kIdRadar2Default = 1074;
    static constexpr int kIdRadar2Sector = 1075;
    static constexpr int kIdTrailFirst = 1200;     // 1200..1205
    static constexpr int kIdPrivateSound = 1058;
    static constexpr int kIdPrivateChange = 1057;
    static constexpr int kIdPrivateMute = 1061;
    static constexpr int kIdOnAirSound = 1060;
    static constexpr int kIdOnAirChange = 1059;
    static constexpr int kIdOnAirMute = 1062;
    static constexpr int kIdOk = 1;

    // radars: the radars it tells of changes (the program's by default).
    explicit CSetupBehaviour(RadarAccess* radars = nullptr);

    // Start-up: the behaviour group from the configuration file, the sound
    // files shown.
    void LoadSettings();
    // The behaviour group into the file; false when it could not be written.
    bool SaveSettings();

    // The choosers, a file dialog and a colour dialog; tests put their
    // choices here.  An empty path, or no colour: cancelled.
    std::function<QString()> chooseSoundFile;
    std::function<std::optional<uint32_t>(uint32_t initial)> chooseColour;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(bool shown) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QButtonGroup* MakeRadios(QWidget* parent, int firstId, std::initializer_list<const char*> captions,
                             const QPoint& origin, int columns, int width);
    QCheckBox* MakeCheck(int id, const char* caption, const QRect& rect);
    QLabel* MakeSwatch(int id, const char* caption, int y);
    void MakeSound(Sound sound, const char* title, int y, int textId, int changeId, int muteId);
    BehaviourForm Form() const;
    void ShowSwatchColours();
    void OnChangeSoundClicked(Sound sound);
    void OnColourClicked(Swatch swatch);
    QString ChooseSoundFile();
    std::optional<uint32_t> ChooseColour(uint32_t initial);

    ProgramRadars m_programRadars;
    BehaviourSetupLogic m_logic;
    QButtonGroup* m_mouse = nullptr;
    QButtonGroup* m_ils = nullptr;
    QButtonGroup* m_rings = nullptr;
    QButtonGroup* m_radar1 = nullptr;
    QButtonGroup* m_radar2 = nullptr;
    QButtonGroup* m_trail = nullptr;
    QComboBox* m_dataBlock = nullptr;
    QLineEdit* m_fontSize = nullptr;
    QLabel* m_soundTexts[2] = {};
    QLabel* m_swatches[4] = {};
};
