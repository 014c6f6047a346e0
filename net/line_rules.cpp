/*
 * Stateless rules for received lines. Two fixed type lists map a designator to a class string by
 * exact comparison. The remaining functions cover a frequency check, the copy of a pilot record's
 * non-presence fields into its replacement, an arrival clock worked in 64-bit minutes and reduced
 * modulo one day, and a bounded suffix append through a scratch buffer. No call leaves state
 * behind, so the functions need no order among themselves.
 */
#include "net/line_rules.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const kClass1Types[] = {
    "MG15", "MG17", "MG19", "MG21", "MG23", "MG25", "MG29", "MG31", "MG44", "SU15",
    "SU17", "SU24", "SU25", "SU27", "F14",  "F15",  "F16",  "F16X", "F18",  "F22",
    "F104", "F117", "SB35", "SB37", "SB39", "AJET", "MYS4", "JAGR", "ETAR", "EUFI",
};
const char* const kClass0Types[] = {"MIRA", "RFAL", "MIR2", "MRF1"};

// Linear strcmp scan over a fixed array whose length N is deduced from the array, so adding a
// designator to a list needs no count kept elsewhere; `type` must be non-null, which
// TypeClassForAircraft checks first.
template <size_t N>
bool InList(const char* type, const char* const (&list)[N]) {
    for (const char* t : list)
        if (std::strcmp(type, t) == 0)
            return true;
    return false;
}

constexpr int kSquawkRadioFailure = 7600;
constexpr long long kMinutesPerDay = 24 * 60;

}  // namespace

const char* TypeClassForAircraft(const char* type) {
    if (!type)
        return nullptr;
    // The two lists share no entry, so checking class 1 before class 0 does not change any result.
    if (InList(type, kClass1Types))
        return "1";
    if (InList(type, kClass0Types))
        return "0";
    return nullptr;
}

int IsOnOurFrequency(const PeerRecord& pilot, int ownKhz) {
    // Squawk 7600 is tested before the radios, so such a pilot gets 0 even when a selected radio
    // matches.
    if (pilot.squawk == kSquawkRadioFailure)
        return 0;
    // Radio 1 wins when both are selected: radio 1 on another frequency and radio 2 on ours still
    // gives 0.
    if (pilot.radio1Selected)
        return pilot.radio1Freq == ownKhz ? 1 : 0;
    if (pilot.radio2Selected)
        return pilot.radio2Freq == ownKhz ? 1 : 0;
    return 0;
}

void KeepWhatAPresenceDoesNotCarry(const PeerRecord& stored, const CZelSok* connection, PeerRecord& fresh) {
    // Any mismatch returns with `fresh` untouched, which is how a new callsign or another
    // connection starts clean.
    if (!IsRecordInUse(stored) || stored.kind != 'P' || stored.connection != connection ||
        std::strcmp(stored.callsign, fresh.callsign) != 0)
        return;
    std::memcpy(fresh.fpField3, stored.fpField3, sizeof fresh.fpField3);
    fresh.flightPlan = stored.flightPlan;
    std::memcpy(fresh.estimatedArrival, stored.estimatedArrival, sizeof fresh.estimatedArrival);
    fresh.flightStrip = stored.flightStrip;
    fresh.cloudLayerReceived = stored.cloudLayerReceived;
    std::memcpy(fresh.cloudGrid1, stored.cloudGrid1, sizeof fresh.cloudGrid1);
    std::memcpy(fresh.cloudGrid2, stored.cloudGrid2, sizeof fresh.cloudGrid2);
    fresh.cloudLifetime = stored.cloudLifetime;
    std::memcpy(fresh.cloudPlacement, stored.cloudPlacement, sizeof fresh.cloudPlacement);
    std::memcpy(fresh.landingRating, stored.landingRating, sizeof fresh.landingRating);
    fresh.collisionRisk = stored.collisionRisk;
}

ArrivalTime EstimateArrival(const FlightPlan& plan) {
    // An actual departure of exactly 00:00 counts as absent and falls back to the proposed time.
    const bool actual = plan.actualDepHours != 0 || plan.actualDepMinutes != 0;
    const long long depHours = actual ? plan.actualDepHours : plan.proposedDepHours;
    const long long depMinutes = actual ? plan.actualDepMinutes : plan.proposedDepMinutes;
    // 64-bit: the fields are whatever the pilot's client sent.
    long long total = depHours * 60 + depMinutes + static_cast<long long>(plan.enRouteHours) * 60 +
                      plan.enRouteMinutes;
    // Example: departure 22:30 plus en-route 3:45 gives 1350 + 225 = 1575, and 1575 % 1440 = 135,
    // so 02:15. A total of -30 stays -30 under C++ remainder, and adding 1440 gives 1410, so
    // 23:30.
    total %= kMinutesPerDay;
    if (total < 0)
        total += kMinutesPerDay;
    return {static_cast<int>(total / 60), static_cast<int>(total % 60)};
}

void AppendNumberToSuffix(char* suffix, size_t size, int number) {
    if (!suffix || size == 0)
        return;
    // The suffix is read up to size - 1 characters (or its NUL), then the second snprintf cuts the
    // joined text to `size`. Example: size 6, "ABC", 123 gives "ABC123", stored as "ABC12".
    char joined[64];
    std::snprintf(joined, sizeof joined, "%.*s%d", static_cast<int>(size - 1), suffix, number);
    std::snprintf(suffix, size, "%s", joined);
}
