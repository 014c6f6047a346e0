// Every write of the configuration file: the settings groups (common/
// config.h) and the window positions (common/window_positions.h) all go
// through WriteConfigKeys.
//
// A file that cannot be written is told to the controller once: the first
// failed write of a run puts one bold red line in the main log; later
// failures stay silent until a write succeeds again, after which the next
// failure is told again.  A write that finds the file already holding every
// value changes nothing and counts as neither.  The settings stay in use
// either way.  Any thread.
#pragma once

#include "platform/ini_file.h"

#include <cstddef>

// Sets `count` keys in one replacement of the file (platform::IniFile::
// WriteStrings); true when the file holds all of them afterwards.
bool WriteConfigKeys(const char* iniPath, const platform::IniWrite* writes, size_t count);

// The line the main log gets for the first failure ("%s" the file's path).
inline constexpr char kConfigNotWrittenText[] =
    "The configuration file %s could not be written: changed settings and window positions are not saved.";
