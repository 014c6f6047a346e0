// The map's display switches: one int per key of the "GRAPHICS" group, 0
// off, non-zero on, each 1 until the configuration is read.  Written by the
// graphics setup on the UI thread, read by both radar views at their next
// frame (and, for FilterGEO, by the [GEO] parser).
#pragma once

extern int g_bDisplayVOR;
extern int g_bDisplayVORname;
extern int g_bDisplayVORfreq;
extern int g_bDisplayNDB;
extern int g_bDisplayNDBname;
extern int g_bDisplayNDBfreq;
extern int g_bDisplayFIX;
extern int g_bDisplayFIXname;
extern int g_bDisplayLAB;
extern int g_bDisplayAPT;
extern int g_bDisplayAPTname;
extern int g_bDisplayAPTfreq;
extern int g_bDisplayRWY;
extern int g_bDisplayRWYname;
extern int g_bDisplayART;
extern int g_bDisplayARTname;
extern int g_bDisplayARL;
extern int g_bDisplayARLname;
extern int g_bDisplayARH;
extern int g_bDisplayARHname;
extern int g_bDisplayAWL;
extern int g_bDisplayAWH;
extern int g_bDisplayGEO;
extern int g_bDisplayGEO2;
extern int g_bFilterGEO;
extern int g_bDisplayILS;
extern int g_bDisplaySID;
extern int g_bDisplaySTAR;
extern int g_bDisplayRGN;
