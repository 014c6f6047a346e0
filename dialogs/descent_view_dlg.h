// CDescentViewDlg: "Descent view (Vertical alignment)", the vertical
// profile of the traffic against a runway threshold the controller chooses
// (radar/descent_profile.h draws it).  Two exist: view 1 follows the main
// radar, view 2 the second radar, once bound to it (F7, the controls
// palette); the radar then tells the view of every pilot it draws
// (WM_PILOT_DRAWN) and the view plots that pilot.
//
// The context menu chooses the runway (through the popup list), the
// magnification of heights (normal, x 2, x 4) and opens the About box.  The
// window keeps its place under "WINDOWS" DescentDlg1Position... or
// DescentDlg2Position... and is never dragged smaller than 250 x 100.
//
// Nothing is drawn and no message is taken while the view is not bound to
// a radar that runs or the program is closing.  UI thread.
#pragma once

#include "dialogs/popup_list_dlg.h"
#include "dialogs/tool_window.h"
#include "radar/descent_profile.h"

#include <QMenu>
#include <QPointer>
#include <memory>

class CMainGraph;

class CDescentViewDlg : public CToolWindow {
    Q_OBJECT

public:
    // instance: 1 or 2; it chooses the window-position keys.
    explicit CDescentViewDlg(int instance = 1);
    ~CDescentViewDlg() override;

    int Instance() const { return m_nInstance; }
    // The popup list that offers the runways.
    void SetPopupList(CPopupListDlg* popup) { m_popup = popup; }

    // Binds the view to a radar (which then tells it of the pilots it
    // draws), or detaches it with null; a radar it followed before is told
    // to stop.
    void Attach(CMainGraph* radar);
    // The bound radar while it runs and the program is not closing, else
    // null.
    CMainGraph* Radar() const;

    DescentProfile& Profile() { return m_profile; }

    // Builds the picture anew at the window's size (plots are drawn again
    // as the pilots report).
    void Repaint();
    // One pilot's report (WM_PILOT_DRAWN).
    void PlotPilot(int slot);
    // The pilot plotted for the slot has gone: his plot is taken away at
    // once, while the slot's plot is still his (DescentProfile::Erase).
    void ErasePilot(int slot, const char* callsign);
    // Every pilot has gone (the table was emptied).
    void EraseAllPilots();

    // The context menu (menu kIdMenuDescentContext) as it is shown, and the
    // commands of its items.
    std::unique_ptr<QMenu> CreateContextMenu();
    // Shows the menu at a screen point; (-1, -1) (the menu key) means just
    // inside the client area's top-left corner.
    void OnContextMenu(QPoint screenPoint);
    void OnMenuCommand(unsigned id);
    // "&Select a Runway": the runways whose airport altitude is known, in
    // the popup list titled "Runways" (shown empty when the sector has
    // runways but none of known altitude; nothing without runways).
    void OnSelectRunway();
    // The row the popup list reported (WM_POPUP_LIST_DONE); a row that
    // cannot be read leaves the runway as it is.
    void OnRunwayChosen(intptr_t row);
    void SetMagnification(double magnification);

protected:
    bool OnInitDialog() override;
    void OnShowWindow(bool shown) override;
    bool OnWindowMessage(const platform::Message& message) override;
    void LayoutControls() override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_nInstance;
    CMainGraph* m_pRadar = nullptr;
    QPointer<CPopupListDlg> m_popup;
    DescentProfile m_profile;
};
