// CTransmissionDlg: the tool window "Messaging and Metar".  The controller
// reads every text that reaches the position in its log and types what goes
// out in its input line: radio text on the own frequency or on the guard
// frequency 121.500, private messages, kick-out requests, METAR requests
// (dialogs/transmission_logic.h has the commands).  The display of received
// messages (net/network_messages.h) writes into its log: the window is the
// program's MessagingSink from its creation on.
//
// Controls: 1019 the log, 7003 the input line (a CxtendEdit of up to 1,023
// characters), 7021 the recipients ("ON AIR" first), 1020 "Transmit over
// 121.5 Mhz (Emergency)" (offered only on the air), 1029 the own station's
// METAR, scrolling while the window is shown (a click writes it into the
// log).
//
// A text written while the window is hidden sets g_bUnreadMessage; showing
// the window clears it and tells the palette (unreadCleared).  Only the
// bottom edge sizes the window (at least 565 x 100); the log takes the
// height.  Position: "TransmissionDlgPosition".  UI thread.
#pragma once

#include "dialogs/tool_window.h"
#include "dialogs/tool_window_log.h"
#include "dialogs/transmission_logic.h"
#include "net/network_messages.h"

#include <cstdint>
#include <functional>
#include <memory>

class CMatrixStatic;
class CxtendEdit;
class QCheckBox;
class QComboBox;
class QTextEdit;

class CTransmissionDlg : public CToolWindow {
    Q_OBJECT

public:
    static constexpr int kIdLog = 1019;
    static constexpr int kIdInput = 7003;
    static constexpr int kIdRecipients = 7021;
    static constexpr int kIdGuard = 1020;
    static constexpr int kIdMetar = 1029;
    static constexpr int kMinWidth = 565;
    static constexpr int kMinHeight = 100;

    CTransmissionDlg();
    ~CTransmissionDlg() override;

    // The log writers.
    void LogSetStyle(bool bold, uint32_t colour);
    void LogPrint(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void LogPrintLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void AddRecipient(const char* callsign);
    // The own station's METAR line shows this text (nothing for an empty one).
    void SetMetarText(const char* text);
    // "[METAR] <report>" in bold pale into the log, when there is a report.
    void OnMetarClicked();
    // The input, the recipients and the guard box are off in observer mode.
    void EnableTransmitControls();

    // ".WX codes": shows the METARs window and asks it for the codes; set by
    // the program's wiring.  Without it the request goes nowhere.
    std::function<void(const char* codes)> onRequestMetars;
    // A new own METAR for the other METAR displays (the METAR strip); set by
    // the program's wiring.
    std::function<void(const char* text)> onMetarDisplays;

    TransmissionLogic& Logic() { return *m_logic; }
    ToolWindowLog& Log() { return *m_log; }
    CxtendEdit* Input() const { return m_input; }
    QComboBox* RecipientList() const { return m_recipients; }
    QCheckBox* GuardBox() const { return m_guard; }
    CMatrixStatic* MetarLine() const { return m_metar; }

signals:
    // Showing the window cleared the unread flag.
    void unreadCleared();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnShowWindow(bool shown) override;
    bool OnCommand(int command, int controlId, Qt::KeyboardModifiers modifiers) override;
    void LayoutControls() override;

private:
    // The window as the display of received messages and as the view of its
    // commands.
    class Outlet : public MessagingSink, public TransmissionView {
    public:
        explicit Outlet(CTransmissionDlg& dlg) : m_dlg(dlg) {}
        void LogSetStyle(bool bold, uint32_t colour) override { m_dlg.LogSetStyle(bold, colour); }
        void LogPrint(const char* text) override { m_dlg.LogPrint("%s", text); }
        void LogPrintLine(const char* text) override { m_dlg.LogPrintLine("%s", text); }
        void ShowWindow() override { m_dlg.show(); }
        void AddRecipient(const char* callsign) override { m_dlg.AddRecipient(callsign); }
        void PlaySoundFile(const char* path) override;
        void FocusInput() override;
        void RequestMetars(const char* codes) override;
        void UpdateMetarDisplays(const char* text) override;

    private:
        CTransmissionDlg& m_dlg;
    };

    // The recipient list and the guard box as the logic has them.
    void ShowRecipients();

    Outlet m_outlet{*this};
    WayTransmissionNetwork m_network;
    std::unique_ptr<TransmissionLogic> m_logic;
    std::unique_ptr<ToolWindowLog> m_log;
    QTextEdit* m_logEdit = nullptr;
    CxtendEdit* m_input = nullptr;
    QComboBox* m_recipients = nullptr;
    QCheckBox* m_guard = nullptr;
    CMatrixStatic* m_metar = nullptr;
};
