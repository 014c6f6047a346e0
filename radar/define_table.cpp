/*
 * Holds the shared #define colour table and looks names up in it without regard to case, under
 * g_csDefineTable, skipping entries whose name is empty.
 */
#include "radar/define_table.h"

#include <strings.h>

DefineEntry g_defineTable[kDefineCount];
std::mutex g_csDefineTable;

uint32_t LookupDefineColor(const char* name) {
    if (!name || !*name)
        return kDefaultDefineColor;
    std::lock_guard<std::mutex> lock(g_csDefineTable);
    for (const DefineEntry& entry : g_defineTable)
        if (entry.m_szName[0] && strcasecmp(entry.m_szName, name) == 0)
            return entry.m_rgb;
    return kDefaultDefineColor;
}
