// What the settings windows (main setup, network, behaviour, graphics)
// share: writing settings the radars read, and tooltips that follow the
// controller's Tooltips switch.  (A save that fails is told to the
// controller by the configuration file's own rule, common/config_writes.h.)
#pragma once

#include <QString>
#include <cstdint>
#include <string>

class QWidget;
class CMainGraph;

// Holds the view lock of each radar that exists (the main one first) while
// the UI thread changes settings the radars read in their frames, so that a
// frame sees the settings from before the change or after it, never half of
// them.  Nothing is waited for under it but the radars' frames.  UI thread.
class RadarSettingsLock {
public:
    RadarSettingsLock();
    ~RadarSettingsLock();
    RadarSettingsLock(const RadarSettingsLock&) = delete;
    RadarSettingsLock& operator=(const RadarSettingsLock&) = delete;

private:
    CMainGraph* m_radars[2] = {};
};

// The radars as the settings windows see them: 0 the main radar, 1 the
// second.  The rules that post to them are tested with their own.
class RadarAccess {
public:
    virtual ~RadarAccess() = default;
    // The radar exists and the program is not closing.
    virtual bool Exists(int radar) const = 0;
    // The radar's own switch of sector-file colours.
    virtual void SetUseSectorFileColors(int radar, int on) = 0;
    virtual void Post(int radar, uint32_t message) = 0;
};

// g_pMainGraph and g_pSecondGraph.
class ProgramRadars : public RadarAccess {
public:
    bool Exists(int radar) const override;
    void SetUseSectorFileColors(int radar, int on) override;
    void Post(int radar, uint32_t message) override;
};

// The settings' texts (Latin-1) as the controls show them, and back.
QString FromLatin(const std::string& text);
std::string ToLatin(const QString& text);

// A control's tooltip, shown only while g_bShowToolTips is set (the settings
// windows' and the main window's).
void SetSetupToolTip(QWidget* control, const char* text);
// The tooltips of a settings window in the dialogs' colours.
void UseSetupToolTipColours(QWidget* window);
