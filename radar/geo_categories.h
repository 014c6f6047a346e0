// The GEO categories: which [GEO] lines a category covers (by keywords in
// the line's colour field) and the flag that shows or hides them.  The
// sector-element window lists them by label; the [GEO] parser drops the
// lines of every hidden category.
#pragma once

struct GeoCategory {
    const char* m_pszLabel;
    int* m_pbShown;              // one of the flags of geo_category_flags.h
    const char* m_pszKeywords[2];  // upper case; the second may be null
};

inline constexpr int kGeoCategoryCount = 15;

extern const GeoCategory g_geoCategoryTable[kGeoCategoryCount];

// True when an upper-case colour field holds a keyword of a category whose
// flag is 0.
bool IsGeoColorHidden(const char* upperField);
