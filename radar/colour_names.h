// The built-in colour names of the map's line and area sections, and the
// colour rule of [GEO], [GEO2] and [REGIONS].
#pragma once

#include <cstdint>

struct ColorNameEntry {
    const char* m_pszName;
    uint32_t m_rgb;  // 0x00BBGGRR
};

inline constexpr int kColorNameCount = 42;

// Searched in order; the first name that begins a colour field (without
// regard to case) gives its colour, so "COASTLINE" takes the colour of
// "Coast" and "BUILDING" that of "build".
extern const ColorNameEntry g_colorNameTable[kColorNameCount];

// Defaults of the sections when a field names no colour.
inline constexpr uint32_t kGeoDefaultColor = 0x406040;      // [GEO], [GEO2]
inline constexpr uint32_t kRegionDefaultColor = 0x8F7AC0;   // [REGIONS]

// The colour of an (upper-case) colour field of [GEO], [GEO2] or [REGIONS].
// In the program's own colours: the first built-in name that begins the
// field, else the value of a field that begins with a digit (not masked),
// else the section's default.  In the sector file's colours: a field that
// begins with a digit gives its value, any other non-empty field its
// #define (0x45CD7E when undefined), an empty one the section's default.
uint32_t ResolveMapColor(const char* field, int useSectorFileColors, uint32_t sectionDefault);
