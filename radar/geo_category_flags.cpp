/*
 * Defines the fifteen GEO category flags, each starting at 1 so every category shows, and one
 * setter that writes the same value to all of them through a list of their addresses.
 */
#include "radar/geo_category_flags.h"

#include <initializer_list>

int g_bGeoRestrict = 1;
int g_bGeoProhibited = 1;
int g_bGeoDanger = 1;
int g_bGeoRivers = 1;
int g_bGeoCoasts = 1;
int g_bGeoCountry = 1;
int g_bGeoState = 1;
int g_bGeoBuildings = 1;
int g_bGeoRunways = 1;
int g_bGeoTower = 1;
int g_bGeoParkings = 1;
int g_bGeoTaxiways = 1;
int g_bGeoExpand = 1;
int g_bGeoFuel = 1;
int g_bGeoStopline = 1;

void SetAllGeoCategoryFlags(int value) {
    // A new flag must also be added to this list, or SetAllGeoCategoryFlags will leave it
    // unchanged.
    for (int* flag : {&g_bGeoRestrict, &g_bGeoProhibited, &g_bGeoDanger, &g_bGeoRivers, &g_bGeoCoasts,
                      &g_bGeoCountry, &g_bGeoState, &g_bGeoBuildings, &g_bGeoRunways, &g_bGeoTower,
                      &g_bGeoParkings, &g_bGeoTaxiways, &g_bGeoExpand, &g_bGeoFuel, &g_bGeoStopline})
        *flag = value;
}
