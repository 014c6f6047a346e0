#include "app/test_commands.h"

#include "app/tool_windows.h"
#include "dialogs/flight_plan_dlg.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

bool RunTestCommand(const char* line) {
    std::string text = line ? line : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t space = text.find(' ');
    const std::string word = text.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : text.substr(space + 1);
    if (word == "show") {
        const ToolWindowRow* rows = ToolWindowTable();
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
    QObject::connect(timer, &QTimer::timeout, timer, [file = std::string(path), offset = long(0)]() mutable {
        FILE* in = std::fopen(file.c_str(), "rb");
        if (!in)
            return;
        std::fseek(in, offset, SEEK_SET);
        char line[512];
        // Only whole lines are run; a line still being written waits.
        while (std::fgets(line, sizeof line, in) && std::strchr(line, '\n')) {
            offset = std::ftell(in);
            RunTestCommand(line);
        }
        std::fclose(in);
    });
    timer->start();
}
