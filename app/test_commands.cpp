/*
 * Runs scripted commands from a file: StartTestCommands polls the file named by
 * QUILL_TEST_COMMANDS on a timer and hands each newly completed line to RunTestCommand.
 * RunTestCommand splits the line into a command word and an argument, then either shows a tool
 * window found by resource name in the tool-window table or opens a pilot's flight plan.
 */
#include "app/test_commands.h"

#include "app/tool_windows.h"
#include "dialogs/flight_plan_dlg.h"

#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

bool RunTestCommand(const char* line) {
    // A null line counts as empty. Trailing newlines, carriage returns and blanks are stripped, so
    // "show IDD_CLOCK\r\n" matches. A leading blank is kept, which leaves the word empty and the
    // line unmatched.
    std::string text = line ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t space = text.find(' ');
    const std::string word = text.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : text.substr(space + 1);
    if (word == "show") {
        const ToolWindowRow* rows = ToolWindowTable();
        // The first row with that name wins. Two rows share "IDD_DESCENT_VIEW_DLG", so "show
        // IDD_DESCENT_VIEW_DLG" always reaches descent view 1.
        for (int i = 0; i < kToolWindowCount; ++i)
            if (argument == rows[i].resourceName)
                return ShowToolWindow(rows[i].window, true);
        return false;
    }
    if (word == "edit-fp")
        return g_pdlgFlightPlan && g_pdlgFlightPlan->EditFlightPlanOf(argument.c_str());
    return false;
}

void StartTestCommands(QObject* owner) {
    const char* path = std::getenv("QUILL_TEST_COMMANDS");
    if (!path || !*path)
        return;
    auto* timer = new QTimer(owner);
    timer->setInterval(250);
    // The file is reread whole on each tick. `done` is kept across ticks by the mutable lambda and
    // is the offset just past the last line already run. The timer is the connection's context, so
    // reading stops once the owner deletes the timer.
    QObject::connect(timer, &QTimer::timeout, timer, [file = std::string(path), done = size_t(0)]() mutable {
        std::ifstream in(file, std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only whole lines are run; a line still being written waits.
        for (size_t end; done < all.size() && (end = all.find('\n', done)) != std::string::npos; done = end + 1)
            RunTestCommand(all.substr(done, end - done).c_str());
    });
    timer->start();
}
