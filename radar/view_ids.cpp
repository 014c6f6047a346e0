/*
 * Tells the main and second radar view ids apart from every other id.
 */
#include "radar/view_ids.h"

bool IsRadarViewId(int id) { return id == kMainViewId || id == kSecondViewId; }
