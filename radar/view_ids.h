// The radar views as messages and logs name them.
#pragma once

inline constexpr int kMainViewId = -10;
inline constexpr int kSecondViewId = -11;

// True for one of the two radar view ids.
bool IsRadarViewId(int id);
