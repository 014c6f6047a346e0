/*
 * Gives the settings windows one route to the two radar globals and one way to gate their
 * tooltips. RadarOf maps 0 to g_pMainGraph, 1 to g_pSecondGraph and anything else to null, so
 * ProgramRadars calls for an unknown or absent radar do nothing. RadarSettingsLock locks the view
 * mutex of each radar that exists for its own lifetime.
 */
#include "dialogs/setup_support.h"

#include "common/display_helpers.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "dialogs/dialog_style.h"
#include "platform/dc.h"
#include "platform/message_thread.h"
#include "radar/main_graph.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

// Swallows tooltip events while the controller has switched tooltips off.
class ToolTipGate : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning true consumes the tooltip event, so no tip appears. The switch is read at
        // every event, so turning tooltips back on needs no new filter.
        if (event->type() == QEvent::ToolTip && !g_bShowToolTips)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

CMainGraph* RadarOf(int radar) { return radar == 0 ? g_pMainGraph : radar == 1 ? g_pSecondGraph : nullptr; }

}  // namespace

// ---------------------------------------------------------------- the program's radars

bool ProgramRadars::Exists(int radar) const { return RadarOf(radar) && !g_bClosing; }

void ProgramRadars::SetUseSectorFileColors(int radar, int on) {
    if (CMainGraph* graph = RadarOf(radar)) {
        std::lock_guard<std::recursive_mutex> lock(graph->m_csView);
        // The flag is set under the same view lock that RadarSettingsLock takes.
        graph->m_bUseSectorFileColors = on;
    }
}

void ProgramRadars::Post(int radar, uint32_t message) {
    if (CMainGraph* graph = RadarOf(radar))
        platform::PostThreadMessage(graph->Id(), message);
}

RadarSettingsLock::RadarSettingsLock() : m_radars{RadarOf(0), RadarOf(1)} {
    // The main radar is locked first, then the second. A radar that is null at construction is
    // skipped, both here and in the destructor.
    for (CMainGraph* radar : m_radars)
        if (radar)
            radar->m_csView.lock();
}

RadarSettingsLock::~RadarSettingsLock() {
    // Unlocks the second radar before the main one, in the reverse of the locking order.
    for (int i = 1; i >= 0; --i)
        if (m_radars[i])
            m_radars[i]->m_csView.unlock();
}

QString FromLatin(const std::string& text) { return QString::fromLatin1(text.c_str()); }

std::string ToLatin(const QString& text) { return text.toLatin1().toStdString(); }

void SetSetupToolTip(QWidget* control, const char* text) {
    if (!control)
        return;
    control->setToolTip(QString::fromLatin1(text));
    // The gate is a child of the control, so it is deleted with it. Each call installs one more
    // gate.
    control->installEventFilter(new ToolTipGate(control));
}

void UseSetupToolTipColours(QWidget* window) {
    if (!window)
        return;
    // Appends to the window's existing style sheet, so rules set earlier stay in force.
    window->setStyleSheet(window->styleSheet() +
                          QStringLiteral(" QToolTip { color: %1; background-color: %2; border: 1px solid %1; }")
                              .arg(platform::ToQColor(dialogcolour::kText).name(),
                                   platform::ToQColor(dialogcolour::kBackground).name()));
}
