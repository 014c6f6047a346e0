// The colour symbols of the loaded sector file ("#define name value"),
// shared by both radar views.
//
// A view that draws in the sector file's colours fills the table when it
// loads a file (CMainGraph::LoadDefines); the section parsers and painters
// look names up.  The table is guarded by g_csDefineTable: a load builds
// its new table aside and swaps it in under the lock, so a lookup on the
// other view's thread sees the old table or the new one, never a half-filled
// one.
#pragma once

#include <cstdint>
#include <mutex>

inline constexpr int kDefineCount = 50;
inline constexpr int kDefineNameSize = 60;       // 59 characters
inline constexpr uint32_t kDefaultDefineColor = 0x45CD7E;

struct DefineEntry {
    char m_szName[kDefineNameSize];              // empty: unused
    uint32_t m_rgb;                              // masked to 24 bits
};

extern DefineEntry g_defineTable[kDefineCount];
extern std::mutex g_csDefineTable;

// The colour of a symbol: the first entry whose name equals it, compared
// without regard to case; 0x45CD7E for a null or empty name or no match.
uint32_t LookupDefineColor(const char* name);
