/*
 * Program version as three numbers and as display text.
 */
#pragma once

inline constexpr int kVersionMajor = 2;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionBuild = 9;
inline constexpr const char* kVersionText = "v2.2.9b";
