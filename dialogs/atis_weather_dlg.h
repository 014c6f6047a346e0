// CAtisWeatherDlg: the tool window "ATIS and Local Weather setup"
// (dialogs/atis_weather_logic.h has the rules).
//
// Controls: group "ATIS": 1041 the ATIS, 1076 "Set this ATIS"; group "Local
// weather : manual METAR": 1066 the manual METAR's switch (usable only with
// the local-METAR licence), and while it is on 1042 the report,
// 1079 "Fill with real METAR" (the own station's report, fetched in the
// background, becomes the own METAR and goes into 1042) and 1077 "Set this
// METAR"; group "Clouds
// management": 1089 the subscription's switch and, while it is on, the
// tops (1036), base (1037) and radius (1038) with their labels
// (1090..1095); 2 "Quit".  Nothing in the window enables the clouds group.
//
// The first showing loads the ATIS from the configuration file; every
// showing puts the cloud band into its boxes.  Quit, Cancel and Escape hide
// the window; its place is not kept.  UI thread.
#pragma once

#include "dialogs/atis_weather_logic.h"
#include "dialogs/tool_window.h"

#include <string>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTextEdit;

class CAtisWeatherDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdQuit = 2;
    static constexpr int kIdTops = 1036;
    static constexpr int kIdBase = 1037;
    static constexpr int kIdRadius = 1038;
    static constexpr int kIdAtis = 1041;
    static constexpr int kIdMetar = 1042;
    static constexpr int kIdLocalMetar = 1066;
    static constexpr int kIdSetAtis = 1076;
    static constexpr int kIdSetMetar = 1077;
    static constexpr int kIdFillMetar = 1079;
    static constexpr int kIdClouds = 1089;
    static constexpr int kIdFirstCloudLabel = 1090;  // to 1095

    CAtisWeatherDlg();

    // The local-METAR licence changed: the switch is off, usable exactly
    // while the licence is granted, and the report's controls are hidden.
    void ResetLocalMetarState();

    // The buttons and switches, as a click runs them.
    void OnSetThisAtisClicked();
    void OnLocalMetarClicked();
    void OnSetThisMetarClicked();
    void OnFillWithRealMetarClicked();
    void OnCloudsClicked();

    AtisWeatherLogic& Logic() { return m_logic; }
    QTextEdit* AtisBox() const { return m_atis; }
    QTextEdit* MetarBox() const { return m_metar; }
    QCheckBox* LocalMetarBox() const { return m_localMetar; }
    QCheckBox* CloudsBox() const { return m_clouds; }

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool shown) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* MakeTextBox(int id, const QRect& rect);
    QLineEdit* MakeCloudEdit(int id, const QRect& rect);
    // The manual METAR's switch and its controls as the state in force has
    // them.
    void ShowLocalMetar(bool on);
    void ShowCloudControls();
    // Leaving a tops or base box: the value, clamped, into its global and
    // back into the box; the radius as it is.
    void TakeCloudBox(QLineEdit* box);
    void ShowCloudBand();

    WayAtisWeatherOutlet m_outlet;
    AtisWeatherLogic m_logic{m_outlet};
    bool m_bAtisLoaded = false;  // the first showing loaded the ATIS
    QTextEdit* m_atis = nullptr;
    QTextEdit* m_metar = nullptr;
    QCheckBox* m_localMetar = nullptr;
    QCheckBox* m_clouds = nullptr;
    QAbstractButton* m_setMetar = nullptr;
    QAbstractButton* m_fillMetar = nullptr;
    QLineEdit* m_tops = nullptr;
    QLineEdit* m_base = nullptr;
    QLineEdit* m_radius = nullptr;
    QWidget* m_cloudLabels[6] = {};
};
