/*
 * Builds a radar tooltip's text and colours from a pilot's record. The colours come from the
 * transponder state. The text depends on whether a flight plan exists and on mouseOnAircraft.
 * Fixed-size record fields are copied through FieldText, so a field with no terminator still
 * prints as a bounded string.
 */
#include "radar/aircraft_tooltip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A record's text field as a terminated copy, however it was left.
template <size_t N>
struct FieldText {
    explicit FieldText(const char (&field)[N]) {
        // strnlen stops at N, so a field that fills its array gives N characters, and the extra
        // slot holds the terminator.
        const size_t length = strnlen(field, N);
        std::memcpy(text, field, length);
        text[length] = 0;
    }
    char text[N + 1];
};

// Lower case as the Latin-1 text the program shows.
void ToLowerLatin1(char* text) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p) {
        // ASCII capitals, and the Latin-1 codes from 0xC0 to 0xDE except one, sit 32 below their
        // lower-case forms.
        if (*p >= 'A' && *p <= 'Z')
            *p = static_cast<unsigned char>(*p + 32);
        else if (*p >= 0xC0 && *p <= 0xDE && *p != 0xD7)
            *p = static_cast<unsigned char>(*p + 32);
    }
}

}  // namespace

const char* FlightRulesWord(char rules) {
    switch (rules) {
    case 'I': return "IFR";
    case 'D': return "DVFR";
    case 'S': return "SVFR";
    default: return "VFR";
    }
}

void FormatAircraftTooltip(const PeerRecord& pilot, char mouseOnAircraft, int transitionAltitude,
                           AircraftTooltip* out) {
    if (!out)
        return;
    // Emptied first, so a mouseOnAircraft other than 'S' or 'P' leaves an empty tooltip.
    out->text[0] = 0;
    char* text = out->text;
    const size_t size = sizeof out->text;
    // Mode 'S' overrides the rest: grey colours and fixed text, whether or not there is a plan.
    if (pilot.transponderMode == 'S') {
        out->background = kTooltipGreyBackground;
        out->textColour = kTooltipGreyText;
        std::snprintf(text, size, "%s", "NOT SQUAWKING");
        return;
    }
    // A zero squawk only greys the colours; the text is still built.
    const bool squawking = pilot.squawk != 0;
    out->background = squawking ? kTooltipBackground : kTooltipGreyBackground;
    out->textColour = squawking ? kTooltipText : kTooltipGreyText;

    const FlightPlan& plan = pilot.flightPlan;
    const FieldText callsign(pilot.callsign);
    // A flight-rules letter of 0 means no flight plan.
    if (plan.flightRules == 0) {
        std::snprintf(text, size, "%s  NO FP.", callsign.text);
        return;
    }
    const char* rules = FlightRulesWord(plan.flightRules);
    const FieldText departure(plan.departure);
    const FieldText destination(plan.destination);

    if (mouseOnAircraft == 'S') {
        const FlightStrip& strip = pilot.flightStrip;
        if (!strip.assigned) {
            std::snprintf(text, size, "%s  %s / %s >>> %s / NO STRIP ASSIGNED", callsign.text, rules,
                          departure.text, destination.text);
            return;
        }
        char altitude[32];
        // With a transition altitude of 5000, an altitude of 4500 prints "4500 ft" and 12000
        // prints "FL120".
        if (strip.altitude < 600 || strip.altitude < transitionAltitude)
            std::snprintf(altitude, sizeof altitude, "%d ft", strip.altitude);
        else
            std::snprintf(altitude, sizeof altitude, "FL%d", strip.altitude / 100);
        const FieldText waypoint(strip.waypoint);
        // Built separately so it can take a prefix; the snprintf into text cuts anything past the
        // tooltip's size.
        char line[1024];  // every field of the line is short
        std::snprintf(line, sizeof line, "%s  %s / %s >>> %s,  %s  %s  %d\xB0  %d..%d Kts / Squawk %d.%d",
                      callsign.text, rules, departure.text, destination.text, waypoint.text, altitude,
                      strip.heading, strip.speedMin, strip.speedMax, strip.squawk, pilot.squawk);
        if (pilot.onOurFrequency) {
            std::snprintf(text, size, "%s", line);
        } else {
            const FieldText controller(strip.assigningCallsign);
            // A pilot off our frequency gets the assigning controller's callsign in brackets
            // first.
            std::snprintf(text, size, "[%s] %s", controller.text, line);
        }
        return;
    }
    if (mouseOnAircraft == 'P') {
        FieldText route(plan.route);
        // Only this copy is lowered, and the record itself is unchanged.
        ToLowerLatin1(route.text);
        const FieldText cruise(plan.cruiseLevel);
        const FieldText remarks(plan.remarks);
        // %.2d zero-pads the times, so 7 hours 5 minutes prints as 07:05.
        std::snprintf(text, size, "%s : %s / %s >>> %s %.2d:%.2d/%.2d:%.2d FL/Alt. %s  %d Kts : %s  * %s",
                      callsign.text, rules, departure.text, destination.text, plan.proposedDepHours,
                      plan.proposedDepMinutes, plan.actualDepHours, plan.actualDepMinutes, cruise.text,
                      plan.trueAirspeed, remarks.text, route.text);
    }
}
