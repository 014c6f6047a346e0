// One peer (a pilot's or another controller's client) per peer way, and the
// table that holds them.
//
// The table is written by the ways' connection threads under g_csPeerTable;
// a handler works on its way's own working copy and puts the record back
// whole (copy-in / copy-out).  Readers on other threads copy whole records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>

class CZelSok;

inline constexpr int MAX_WAYS = 150;

struct FlightPlan {
    char aircraftType[12];       // up to 7; "C182" when empty
    char cruiseLevel[64];        // up to 60, e.g. FL350
    int32_t trueAirspeed;
    char flightRules;            // first character of the field; non-zero: a flight plan exists
    char departure[6];           // up to 4
    char destination[6];         // up to 4
    char alternate[6];           // up to 4
    int32_t proposedDepHours;
    int32_t proposedDepMinutes;
    int32_t actualDepHours;
    int32_t actualDepMinutes;
    int32_t enRouteHours;
    int32_t enRouteMinutes;
    int32_t fuelHours;
    int32_t fuelMinutes;
    char remarks[1024];          // up to 1,000
    char route[1024];            // up to 1,000
    uint16_t field21;
};

struct FlightStrip {
    int32_t assigned;            // 1 = a strip is assigned
    char assigningCallsign[16];
    char waypoint[64];
    uint16_t heading;
    uint16_t altitude;
    uint16_t speedMin;
    uint16_t speedMax;
    uint16_t squawk;
};

struct PeerRecord {
    CZelSok* connection;         // the way's connection; null: none
    char fpField3[64];           // field 3 of "P2X_FP"
    int32_t controllerClosed;    // 1 after "A2A_OFF"
    char kind;                   // 'P' pilot, 'A' controller, 0 not yet known
    char networkId[128];         // "GENUINE" or a web-site host
    char clientType[16];
    char clientTypeExtra[16];
    char callsign[16];           // non-empty: record in use
    char firstName[32];
    char lastName[32];
    uint8_t rank;                // 0..11
    int32_t machineId;
    char login[16];
    uint32_t address;            // IPv4, network byte order
    uint16_t port;
    uint16_t idleSeconds;
    int32_t controllerAnswered;
    int32_t clientVersion[3];
    double latitude;
    double longitude;
    int32_t pilotField8;
    int32_t altitude;            // feet
    int32_t verticalSpeed;
    int32_t groundSpeed;         // knots
    int32_t heading;             // degrees
    int32_t onGround;
    char pilotField18[5];
    int32_t radio1Selected;
    int32_t radio2Selected;
    int32_t pilotField21;
    char radio1FreqText[10];
    char radio2FreqText[10];
    int32_t radio1Freq;          // kHz
    int32_t radio2Freq;          // kHz
    int32_t onOurFrequency;
    int32_t squawk;
    char transponderMode;
    char aircraftDescription[112];
    char aircraftType[8];
    char aircraftCategory[8];
    char typeClass[8];
    uint8_t stateBytes[3];
    FlightPlan flightPlan;
    uint8_t estimatedArrival[2]; // hours, minutes
    FlightStrip flightStrip;
    int32_t cloudLayerReceived;
    uint8_t cloudGrid1[4096];    // 64 x 64
    char landingRating[1024];
    uint8_t cloudGrid2[4096];    // 64 x 64
    int32_t cloudLifetime;       // seconds
    int32_t collisionRisk;
    float cloudPlacement[6];
    char controllerFreqText[10];
    uint16_t controllerFreqHi;
    uint16_t controllerFreqLo;
    uint16_t controllerRange;    // nautical miles
    int32_t controllerCeiling;   // feet
    uint32_t distance;           // metres from the own centre
    uint16_t messageRateClass;   // 0, 1, 2, 3 or 5
    char controllerAtis[512];
    char controllerVoiceAddress[128];
};

// Records are plain data: zeroing and whole copies are how they move.
static_assert(std::is_trivially_copyable_v<PeerRecord>);

extern PeerRecord g_peerTable[MAX_WAYS];

// The table's lock: re-entrant for the thread that holds it, with the
// nesting depth kept in g_nPeerTableLockDepth.
class PeerTableLock {
public:
    void lock();
    void unlock();
    bool try_lock();

private:
    std::recursive_mutex mutex_;
};

extern PeerTableLock g_csPeerTable;
extern thread_local int g_nPeerTableLockDepth;

inline bool IsValidWay(int way) { return way >= 0 && way < MAX_WAYS; }
inline bool IsRecordInUse(const PeerRecord& r) { return r.callsign[0] != 0; }

// Zeroes the whole table (application start, switching the connection on).
void ClearPeerTable();

// Copies the way's record out of the table, under the lock.  False for a
// way outside 0..149 (the copy is then zeroed).
bool CopyPeerRecordOut(int way, PeerRecord& out);

// Writes a whole record back, under the lock.
bool StorePeerRecord(int way, const PeerRecord& in);

// Zeroes a record but keeps its connection field: the thread that owns the
// way must still be found and told to quit.
void ClearPeerRecordKeepConnection(int way);

// Copies text into a fixed field, cut to the field's size - 1 and always
// terminated.
template <size_t N>
inline void CopyField(char (&dst)[N], const char* src) {
    size_t i = 0;
    if (src)
        for (; i + 1 < N && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = 0;
}
// Same, with a smaller limit than the field allows.
template <size_t N>
inline void CopyFieldMax(char (&dst)[N], const char* src, size_t maxChars) {
    size_t limit = maxChars < N - 1 ? maxChars : N - 1;
    size_t i = 0;
    if (src)
        for (; i < limit && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = 0;
}
