// The text and colours of the tooltip a radar view window shows for the
// aircraft under the mouse.
#pragma once

#include "common/peer_record.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kAircraftTooltipSize = 4096;

// Tooltip colours (0x00BBGGRR).
inline constexpr uint32_t kTooltipBackground = 0x674017;
inline constexpr uint32_t kTooltipText = 0xFFB53F;
inline constexpr uint32_t kTooltipGreyBackground = 0x6F6F6F;
inline constexpr uint32_t kTooltipGreyText = 0xD3D3D3;

struct AircraftTooltip {
    char text[kAircraftTooltipSize];
    uint32_t background;
    uint32_t textColour;
};

// "IFR", "DVFR", "SVFR" or "VFR" for a flight-rules letter.
const char* FlightRulesWord(char rules);

// The tooltip of a pilot's record: what a mouse-over shows by the setting
// mouseOnAircraft ('S' the flight strip, 'P' the flight plan, anything else
// nothing), with the strip's altitude in feet below 600 ft or below the
// transition altitude.
void FormatAircraftTooltip(const PeerRecord& pilot, char mouseOnAircraft, int transitionAltitude,
                           AircraftTooltip* out);
