/*
 * Holds both diagnostic switches; each starts off, at zero.
 */
#include "common/diagnostics.h"

std::atomic<int> g_nDebugLevel{0};
std::atomic<int> g_bVerboseLog{0};
