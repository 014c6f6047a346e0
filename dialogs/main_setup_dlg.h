// CMainSetupDlg: the tool window "Main Setup", where the controller sets up
// the position: the frequency, the transition altitude, the weather
// station, the observer mode and the tooltips; it loads the sector file and
// opens the other settings windows.  It shows the position the sector
// file's [INFO] section gave (callsign, range, centre, magnetic variation,
// scale).  Its LoadSettings is the loader of the whole configuration at
// start.  The rules are dialogs/main_setup_logic.h.
//
// While connected, the controls that change the position are disabled
// (Save and Enter too); when the sector file's callsign names no facility,
// the callsign box takes the controller's callsign (NAME_SUFFIX) while not
// connected.  UI thread; workers reach it through posted closures.
#pragma once

#include "dialogs/main_setup_logic.h"
#include "dialogs/tool_window.h"

#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

class CMainSetupDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdSectorName = 1028;
    static constexpr int kIdLoadSector = 1022;
    static constexpr int kIdCallsign = 1007;
    static constexpr int kIdObserver = 1032;
    static constexpr int kIdCenterWindows = 1029;
    static constexpr int kIdGraphics = 1027;
    static constexpr int kIdBehaviour = 1033;
    static constexpr int kIdNetwork = 1031;
    static constexpr int kIdAtis = 1034;
    static constexpr int kIdTooltips = 1030;
    static constexpr int kIdMhz = 1009;
    static constexpr int kIdKhz = 1010;
    static constexpr int kIdFrequency = 1011;
    static constexpr int kIdRange = 1012;
    static constexpr int kIdLatitude = 1023;
    static constexpr int kIdLongitude = 1024;
    static constexpr int kIdMagVar = 1043;
    static constexpr int kIdScale = 1044;
    static constexpr int kIdStation = 1013;
    static constexpr int kIdMetarView = 1046;
    static constexpr int kIdTransition = 1015;
    static constexpr int kIdSave = 1008;

    CMainSetupDlg();

    // Start-up: the main setup, network and behaviour groups from the
    // configuration file, shown in their windows.
    void LoadSettings();
    // The controls from the settings (after a load, on every showing, and
    // after the sector file's [INFO] section).
    void FillControls();
    // The sector file's default airport becomes the weather station (valid).
    void SetWeatherStation(const char* icao);
    // The callsign box follows the observer mode.
    void UpdateCallsign();
    bool ObserverChecked() const;
    // The name of the sector file being loaded (upper case).
    void ShowSectorName(const char* name);
    // After a load: the box "Please tune your frequency before continuing"
    // when the MHz part reads 0.
    void PromptFrequencyIfUntuned();
    // The network setup's save: the controls read and the main group saved;
    // false when the file could not be written.
    bool ReadAndSaveSettings();

    // The sector file's chooser (a file dialog); tests put their choice here.
    std::function<QString()> chooseSectorFile;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(bool shown) override;
    bool OnWindowMessage(const platform::Message& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* MakeEdit(int id, const QRect& rect, int maxLength, bool numeric);
    QLabel* MakeLabel(int id, const char* text, const QRect& rect);
    MainSetupEntries Entries() const;
    void EnableControls();
    void SaveAndHide();
    void UpdateFrequencyLabel();
    void OnMhzEdited();
    void OnKhzEdited();
    void ApplyFrequencyAction(FrequencyAction action);
    void OnStationEdited();
    void ShowStationColour();
    void OnObserverClicked(bool checked);
    void OnLoadSectorClicked();
    void OnCenterWindowsClicked();
    QString ChooseSectorFile();

    MainSetupLogic m_logic;
    QLabel* m_sectorName = nullptr;
    QLineEdit* m_callsign = nullptr;
    QCheckBox* m_observer = nullptr;
    QCheckBox* m_tooltips = nullptr;
    QLineEdit* m_mhz = nullptr;
    QLineEdit* m_khz = nullptr;
    QLabel* m_frequency = nullptr;
    QLineEdit* m_range = nullptr;
    QLabel* m_latitude = nullptr;
    QLabel* m_longitude = nullptr;
    QLabel* m_magVar = nullptr;
    QLabel* m_scale = nullptr;
    QLineEdit* m_station = nullptr;
    QLineEdit* m_transition = nullptr;
    QTimer* m_connectWatch = nullptr;
};
