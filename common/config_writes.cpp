/*
 * Writes a batch of configuration keys through platform::IniFile and reports a failed write in the
 * main log only once, re-arming that report after the next write that succeeds.
 */
#include "common/config_writes.h"

#include "common/main_log.h"

#include <atomic>

namespace {

// A failure has been told and no write has succeeded since.
std::atomic<bool> g_bFailureTold{false};

}  // namespace

bool WriteConfigKeys(const char* iniPath, const platform::IniWrite* writes, size_t count) {
    const char* path = iniPath ? iniPath : "";
    switch (platform::IniFile(path).Write(writes, count)) {
    case platform::IniWriteResult::Written:
        g_bFailureTold = false;
        return true;
    case platform::IniWriteResult::Unchanged:
        return true;
    case platform::IniWriteResult::Failed:
        break;
    }
    // The exchange tests and sets the flag in one step, so failures racing on several threads
    // print one line between them.
    if (!g_bFailureTold.exchange(true)) {
        LogSetStyle(1, logcolour::kRed);
        LogPrintLine(kConfigNotWrittenText, path);
        LogSetStyle(0, logcolour::kNormal);
    }
    return false;
}
