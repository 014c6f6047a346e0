/*
 * Checks FormatAircraftTooltip, which writes the text, background and text colour for a pilot into
 * an AircraftTooltip, given a mouse setting and a transition level. Pilot builds one full record
 * with a flight plan and an assigned strip, and each table case changes a few fields before
 * formatting. The last test fills fields with no terminator to check that the text stays within
 * the tooltip's buffer.
 */
#include "radar/aircraft_tooltip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

std::unique_ptr<PeerRecord> Pilot() {
    auto p = std::make_unique<PeerRecord>();
    // Zeroing the whole record first leaves every field that Pilot does not set at 0, so each case
    // starts from the same record.
    std::memset(static_cast<void*>(p.get()), 0, sizeof *p);
    p->kind = 'P';
    CopyField(p->callsign, "AFR123");
    p->squawk = 4521;
    p->transponderMode = 'N';
    FlightPlan& plan = p->flightPlan;
    plan.flightRules = 'I';
    CopyField(plan.departure, "LFPG");
    CopyField(plan.destination, "EGLL");
    CopyField(plan.cruiseLevel, "FL350");
    plan.trueAirspeed = 450;
    plan.proposedDepHours = 9;
    plan.proposedDepMinutes = 5;
    plan.actualDepHours = 9;
    plan.actualDepMinutes = 17;
    CopyField(plan.remarks, "/v/");
    CopyField(plan.route, "PILUL UL612 \xC9VREUX DCT");
    FlightStrip& strip = p->flightStrip;
    strip.assigned = 1;
    CopyField(strip.assigningCallsign, "LFPG_APP");
    CopyField(strip.waypoint, "ABBEV");
    strip.heading = 320;
    strip.altitude = 24000;
    strip.speedMin = 250;
    strip.speedMax = 280;
    strip.squawk = 4521;
    p->onOurFrequency = 1;
    return p;
}

TEST(AircraftTooltip, Texts) {
    struct Case {
        const char* name;
        void (*set)(PeerRecord&);
        char mouse;
        int transition;
        const char* text;
        uint32_t background, colour;
    };
    // Mouse 'S' gives the strip text, 'P' the flight plan text, and any other setting an empty
    // text. Flight rules I, D, S and V read as IFR, DVFR, SVFR and VFR, and rules 0 read as NO FP.
    // An altitude of 24000 with a transition of 18000 reads FL240, while 5000 under 6000 reads
    // 5000 ft, as does 500 with the transition at 300. A standby transponder or squawk 0 turns the
    // colours grey. A pilot not on our frequency gets the assigning callsign in brackets.
    const Case cases[] = {
        {"standby, whatever the rest", [](PeerRecord& p) { p.transponderMode = 'S'; }, 'S', 18000, "NOT SQUAWKING",
         kTooltipGreyBackground, kTooltipGreyText},
        {"no flight plan", [](PeerRecord& p) { p.flightPlan.flightRules = 0; }, 'S', 18000, "AFR123  NO FP.",
         kTooltipBackground, kTooltipText},
        {"no squawk is grey", [](PeerRecord& p) { p.squawk = 0; p.flightPlan.flightRules = 0; }, 'P', 18000,
         "AFR123  NO FP.", kTooltipGreyBackground, kTooltipGreyText},
        {"strip, level above the transition", [](PeerRecord&) {}, 'S', 18000,
         "AFR123  IFR / LFPG >>> EGLL,  ABBEV  FL240  320\xB0  250..280 Kts / Squawk 4521.4521", kTooltipBackground,
         kTooltipText},
        {"strip, 500 ft above the transition setting", [](PeerRecord& p) { p.flightStrip.altitude = 500; }, 'S', 300,
         "AFR123  IFR / LFPG >>> EGLL,  ABBEV  500 ft  320\xB0  250..280 Kts / Squawk 4521.4521", kTooltipBackground,
         kTooltipText},
        {"strip, below the transition", [](PeerRecord& p) { p.flightStrip.altitude = 5000; }, 'S', 6000,
         "AFR123  IFR / LFPG >>> EGLL,  ABBEV  5000 ft  320\xB0  250..280 Kts / Squawk 4521.4521", kTooltipBackground,
         kTooltipText},
        {"strip, another frequency", [](PeerRecord& p) { p.onOurFrequency = 0; p.flightPlan.flightRules = 'D'; },
         'S', 18000,
         "[LFPG_APP] AFR123  DVFR / LFPG >>> EGLL,  ABBEV  FL240  320\xB0  250..280 Kts / Squawk 4521.4521",
         kTooltipBackground, kTooltipText},
        {"no strip", [](PeerRecord& p) { p.flightStrip.assigned = 0; p.flightPlan.flightRules = 'S'; }, 'S', 18000,
         "AFR123  SVFR / LFPG >>> EGLL / NO STRIP ASSIGNED", kTooltipBackground, kTooltipText},
        {"flight plan", [](PeerRecord& p) { p.flightPlan.flightRules = 'V'; }, 'P', 18000,
         "AFR123 : VFR / LFPG >>> EGLL 09:05/09:17 FL/Alt. FL350  450 Kts : /v/  * pilul ul612 \xE9vreux dct",
         kTooltipBackground, kTooltipText},
        {"another setting shows nothing", [](PeerRecord&) {}, 'X', 18000, "", kTooltipBackground, kTooltipText},
    };
    // A fresh record and tooltip for each case keep one case's changes out of the next. In the
    // flight plan case the times print as 09:05/09:17, and the route is lowercased after " * ",
    // including bytes above 0x7F.
    for (const Case& c : cases) {
        auto pilot = Pilot();
        c.set(*pilot);
        auto tip = std::make_unique<AircraftTooltip>();
        FormatAircraftTooltip(*pilot, c.mouse, c.transition, tip.get());
        EXPECT_STREQ(tip->text, c.text) << c.name;
        EXPECT_EQ(tip->background, c.background) << c.name;
        EXPECT_EQ(tip->textColour, c.colour) << c.name;
    }
}

TEST(AircraftTooltip, UnterminatedFieldsStayInside) {
    auto pilot = Pilot();
    // Callsign, route and remarks are filled to their full size with no terminating zero, so the
    // formatter must stop at each field's size.
    std::memset(pilot->callsign, 'C', sizeof pilot->callsign);
    std::memset(pilot->flightPlan.route, 'R', sizeof pilot->flightPlan.route);
    std::memset(pilot->flightPlan.remarks, 'K', sizeof pilot->flightPlan.remarks);
    auto tip = std::make_unique<AircraftTooltip>();
    FormatAircraftTooltip(*pilot, 'P', 18000, tip.get());
    const std::string text = tip->text;
    // The text must start with exactly sizeof callsign 'C' characters followed by " : IFR". The
    // route must appear whole and lowercased, and the text must end inside the buffer.
    EXPECT_EQ(text.find(std::string(sizeof pilot->callsign, 'C') + " : IFR"), 0u);
    EXPECT_NE(text.find(std::string(sizeof pilot->flightPlan.route, 'r')), std::string::npos);
    EXPECT_LT(text.size(), sizeof tip->text);
}

}  // namespace
