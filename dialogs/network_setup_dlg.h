// CNetworkSetup: the tool window "Networking setup", where the controller
// gives the identity on the network (names, login, password), the
// listening TCP port, the way to the network (a web site and its page, or a
// direct hub address), the voice address, and sees the LAN address.  Every
// showing reloads the settings from the configuration file; Save or Enter
// saves them (and the main setup's) and hides the window; Escape hides it
// without saving.  The rules are dialogs/network_setup_logic.h.  UI thread.
#pragma once

#include "dialogs/network_setup_logic.h"
#include "dialogs/tool_window.h"

#include <map>

class QLabel;
class QLineEdit;

class CNetworkSetup : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdFirstName = 1004;
    static constexpr int kIdLastName = 1005;
    static constexpr int kIdLogin = 1006;
    static constexpr int kIdPassword = 1007;
    static constexpr int kIdPort = 1021;
    static constexpr int kIdSite = 1038;
    static constexpr int kIdPagePath = 1039;
    static constexpr int kIdPageExplanation = 1056;
    static constexpr int kIdResult = 1040;
    static constexpr int kIdVoice = 1042;
    static constexpr int kIdLanLabel = 7131;
    static constexpr int kIdLanAddress = 7135;
    static constexpr int kIdSave = 1;

    CNetworkSetup();

    // Configuration file -> settings -> controls.
    void LoadSettings();
    // Settings -> controls.
    void FillControls();
    // Controls -> settings -> configuration file; false when the file could
    // not be written.
    bool SaveSettings();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(bool shown) override;

private:
    QLineEdit* MakeEdit(int id, const char* label, int y, int maxLength);
    NetworkForm Form() const;
    void ShowTarget(const ConnectTargetView& view);
    void ApplyConnectTarget();

    std::map<int, QLineEdit*> m_edits;
    std::map<int, QLabel*> m_labels;  // the edits' captions
    QLabel* m_result = nullptr;
    QLabel* m_pageExplanation = nullptr;
    QLineEdit* m_lanAddress = nullptr;
};
