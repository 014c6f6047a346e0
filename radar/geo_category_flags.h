// The 15 GEO category flags (0 hides the category's [GEO] lines at parse
// time, non-zero keeps them), shared by both views.  A sector load that is
// not a layer reload sets them all to 1; the sector-element window changes
// them and asks for a layer reload.
#pragma once

extern int g_bGeoRestrict;
extern int g_bGeoProhibited;
extern int g_bGeoDanger;
extern int g_bGeoRivers;
extern int g_bGeoCoasts;
extern int g_bGeoCountry;
extern int g_bGeoState;
extern int g_bGeoBuildings;
extern int g_bGeoRunways;
extern int g_bGeoTower;
extern int g_bGeoParkings;
extern int g_bGeoTaxiways;
extern int g_bGeoExpand;
extern int g_bGeoFuel;
extern int g_bGeoStopline;

// Sets all 15 flags.
void SetAllGeoCategoryFlags(int value);
