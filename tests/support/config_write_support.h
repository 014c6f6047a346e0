// The configuration file's rule of telling a failed write once
// (common/config_writes.h), for the tests: a write that succeeds makes the
// next failure told again, whatever the tests before left.
#pragma once

#include "common/config_writes.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace testsupport {

// A successful write of a scratch file of its own.
inline void ResetConfigWriteReport() {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("config_write_reset_" + std::to_string(::getpid()) + ".ini"))
            .string();
    const platform::IniWrite write{"TEST", "Reset", "1"};
    std::filesystem::remove(path);
    WriteConfigKeys(path.c_str(), &write, 1);
    std::filesystem::remove(path);
}

}  // namespace testsupport
