/*
 * Ties each GEO category to its show flag and its upper-case keywords. A colour field is hidden
 * when any category whose flag is 0 has a keyword inside it.
 */
#include "radar/geo_categories.h"

#include "radar/geo_category_flags.h"

#include <cstring>

const GeoCategory g_geoCategoryTable[kGeoCategoryCount] = {
    {"Restrict", &g_bGeoRestrict, {"RESTR", nullptr}},
    {"Prohibited", &g_bGeoProhibited, {"PROHI", nullptr}},
    {"Danger", &g_bGeoDanger, {"DANGE", "WARN"}},
    {"Rivers", &g_bGeoRivers, {"RIVER", nullptr}},
    {"Coasts", &g_bGeoCoasts, {"COAST", nullptr}},
    {"Country", &g_bGeoCountry, {"COUNTR", nullptr}},
    {"State", &g_bGeoState, {"STATE", nullptr}},
    {"Buildings", &g_bGeoBuildings, {"BUILD", nullptr}},
    {"Runways", &g_bGeoRunways, {"RUNW", "RWY"}},
    {"Tower", &g_bGeoTower, {"TOW", nullptr}},
    {"Parkings", &g_bGeoParkings, {"PARK", nullptr}},
    {"Taxiways", &g_bGeoTaxiways, {"TAXI", nullptr}},
    {"Expand", &g_bGeoExpand, {"EXPAND", nullptr}},
    {"Fuel", &g_bGeoFuel, {"FUEL", nullptr}},
    {"Stopline", &g_bGeoStopline, {"STOP", nullptr}},
};

// Null or empty fields are never hidden. The matching is a case-sensitive substring test, so the
// caller must pass an upper-cased field: "DANGER_AREA" is hidden while the Danger flag is 0. Shown
// categories are skipped, and the first hidden match returns.
bool IsGeoColorHidden(const char* upperField) {
    if (!upperField || !*upperField)
        return false;
    for (const GeoCategory& category : g_geoCategoryTable) {
        if (*category.m_pbShown)
            continue;
        for (const char* keyword : category.m_pszKeywords)
            if (keyword && std::strstr(upperField, keyword))
                return true;
    }
    return false;
}
