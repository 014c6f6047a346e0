/*
 * Builds the presence and identity lines sent to pilots (A2P_*) and controllers (A2A_*) from the
 * settings globals, and reads received colon-separated lines into PeerRecord and small line
 * structs. Each parser walks the fields in index order through a FieldReader and stores each field
 * as soon as it finds it. A missing field 1 gives kLineIgnored. A missing required later field
 * stops the walk with a negative code of its own, and the fields before it stay written.
 * Controller presence is the lenient case, where most missing fields just end the walk with
 * kLineOk.
 */
#include "net/peer_messages.h"

#include "common/settings.h"
#include "common/text_helpers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Formatted afresh on each construction, so each line carries the callsign that the settings give
// at that moment.
struct OwnCallsign {
    OwnCallsign() { FormatOwnCallsign(text, sizeof text); }
    char text[32];
};

// The voice address as sent: ':' -> ';'.
struct SentVoiceAddress {
    // ':' separates the fields of a line, so it cannot go out raw; ParseControllerPresence turns
    // ';' back into ':' on receipt.
    SentVoiceAddress() {
        std::snprintf(text, sizeof text, "%s", g_szVoiceUrl);
        ReplaceChar(text, ':', ';');
    }
    // Sized like g_szVoiceUrl, so the copy can hold the whole setting.
    char text[sizeof g_szVoiceUrl];
};

// Reads fields in order; each call names the field and the code its
// absence gives.
class FieldReader {
public:
    // Keeps a reference to the fields, so it must not outlive them; each parser uses it only as a
    // local.
    FieldReader(const ColonFields& fields, int count) : fields_(fields), count_(count) {}
    const char* operator[](int i) const { return FieldAt(fields_, count_, i); }
    bool Has(int i) const { return HasField(fields_, count_, i); }

private:
    const ColonFields& fields_;
    int count_;
};

// "major.minor.build", at most 15 characters, each part read up to the
// next '.'; missing parts are 0.
void ReadVersion(const char* field, int32_t (&version)[3]) {
    // Example: "3.1" gives {3, 1, 0}: no '.' follows the 1, so p becomes null and the build part
    // is 0.
    char text[16];
    CopyField(text, field);
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        version[i] = p ? ReadInt(p) : 0;
        if (p) {
            p = std::strchr(p, '.');
            if (p)
                ++p;
        }
    }
}

// MHz text to kHz, held within int.
int32_t MhzTextToKhz(const char* text) { return MhzToKhz(ReadDouble(text)); }

// Both layouts share fields 1 to 19. The pilot form carries the login in field 2 and adds the
// transition altitude as field 20; the controller form puts kNetworkName in field 2. Field 5 is a
// single blank, latitude and longitude go out with five decimals, and the machine id is cast to
// int32_t so it prints signed. ParseControllerPresence reads the controller layout by these same
// indices.
std::string FormatPresence(bool toPilot, int ownRank) {
    const OwnCallsign callsign;
    const SentVoiceAddress voice;
    // Observers always announce rank 0, whatever rank the caller passes.
    const int rank = g_bObserverMode ? 0 : ownRank;
    if (toPilot)
        return StringPrintf("%s:%s:%s:%s:%s:%s:%d.%d.%d:%d:%.5f:%.5f:%s:%s:%d:%d:%d:%d:%d:%s:%s:%d:%d", "A2P_ON",
                            callsign.text, g_szLogin, g_szNetworkId, kClientType, " ", kClientVersionMajor,
                            kClientVersionMinor, kClientVersionBuild, static_cast<int>(g_wTcpPort), g_dCenterLat,
                            g_dCenterLon, g_szFirstName, g_szLastName, static_cast<int32_t>(g_dwMachineId),
                            static_cast<int>(g_wFreqHi), static_cast<int>(g_wFreqLo), static_cast<int>(g_wRangeNm),
                            g_nCeilingFt, g_szAtis, voice.text, rank, g_nTransitionAltitude);
    return StringPrintf("%s:%s:%s:%s:%s:%s:%d.%d.%d:%d:%.5f:%.5f:%s:%s:%d:%d:%d:%d:%d:%s:%s:%d", "A2A_ON",
                        callsign.text, kNetworkName, g_szNetworkId, kClientType, " ", kClientVersionMajor,
                        kClientVersionMinor, kClientVersionBuild, static_cast<int>(g_wTcpPort), g_dCenterLat,
                        g_dCenterLon, g_szFirstName, g_szLastName, static_cast<int32_t>(g_dwMachineId),
                        static_cast<int>(g_wFreqHi), static_cast<int>(g_wFreqLo), static_cast<int>(g_wRangeNm),
                        g_nCeilingFt, g_szAtis, voice.text, rank);
}

// A decimal number as float32, held within the float range.
float ReadFloat(const char* text) {
    // Converting a double outside float's range is undefined, so the value is clamped first: 1e40
    // becomes FLT_MAX and -1e40 becomes -FLT_MAX.
    const double v = ReadDouble(text);
    if (v > static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (v < -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(v);
}

}  // namespace

// ---------------------------------------------------------------- sent

std::string FormatA2POn(int ownRank) { return FormatPresence(true, ownRank); }

std::string FormatA2AOn(int ownRank) { return FormatPresence(false, ownRank); }

std::string FormatA2P() {
    const OwnCallsign callsign;
    return StringPrintf("%s:%s", "A2P", callsign.text);
}

std::string FormatA2A() {
    const OwnCallsign callsign;
    return StringPrintf("%s:%s", "A2A", callsign.text);
}

std::string FormatA2POff() {
    const OwnCallsign callsign;
    return StringPrintf("%s:%s:%s:%s", "A2P_OFF", callsign.text, g_szLogin, g_szNetworkId);
}

std::string FormatA2AOff() {
    const OwnCallsign callsign;
    return StringPrintf("%s:%s:%s:%s", "A2A_OFF", callsign.text, kNetworkName, g_szNetworkId);
}

// Unlike the other lines, this one names the position as ICAO and suffix joined by '_', not by the
// formatted own callsign.
std::string FormatA2PMsgRate(int messageRateClass) {
    return StringPrintf("%s:%s_%s:%d", "A2P_MSG_RATE", g_szPositionIcao, g_szPositionSuffix, messageRateClass);
}

std::string FormatA2POutOfRange() {
    const OwnCallsign callsign;
    return StringPrintf("%s:%s:%s:%s", "A2P_OUT_OF_RANGE", callsign.text, g_szLogin, g_szNetworkId);
}

// ------------------------------------------------------------ received

int ParsePilotPresence(const ColonFields& fields, int count, PeerRecord& rec) {
    // The callsign is stored before field 2 is checked, so even a line that ends after field 1
    // leaves the callsign in the record.
    const FieldReader f(fields, count);
    if (!f.Has(1))
        return kLineIgnored;
    CopyField(rec.callsign, f[1]);
    if (!f.Has(2))
        return -10;
    rec.port = static_cast<uint16_t>(ReadInt(f[2]));
    if (!f.Has(3))
        return -11;
    CopyField(rec.login, f[3]);
    if (!f.Has(4))
        return -20;
    CopyField(rec.networkId, f[4]);
    // Fields 5 and 6 (client type and a blank) are not read.
    if (!f.Has(7))
        return -30;
    ReadVersion(f[7], rec.clientVersion);
    // Field 8 is optional: without it pilotField8 keeps its value, and no code is returned.
    if (f.Has(8))
        rec.pilotField8 = ReadInt(f[8]);
    if (!f.Has(9))
        return -40;
    CopyField(rec.firstName, f[9]);
    if (!f.Has(10))
        return -50;
    CopyField(rec.lastName, f[10]);

    // Each entry holds an index, an error code and a destination, so consecutive integer fields
    // share one loop; the first missing field returns its code, with the earlier ones already
    // stored.
    struct IntField {
        int index;
        int code;
        int32_t* target;
    };
    const IntField motion[] = {
        {11, -60, &rec.altitude}, {12, -70, &rec.verticalSpeed}, {13, -80, &rec.groundSpeed}, {14, -90, &rec.heading},
    };
    for (const IntField& m : motion) {
        if (!f.Has(m.index))
            return m.code;
        *m.target = ReadInt(f[m.index]);
    }
    if (!f.Has(15))
        return -100;
    rec.latitude = ReadDouble(f[15]);
    if (!f.Has(16))
        return -110;
    rec.longitude = ReadDouble(f[16]);
    if (!f.Has(17))
        return -140;
    rec.onGround = ReadInt(f[17]);
    if (!f.Has(18))
        return -150;
    CopyField(rec.pilotField18, f[18]);
    const IntField radios[] = {
        {19, -160, &rec.radio1Selected}, {20, -170, &rec.radio2Selected}, {21, -180, &rec.pilotField21},
    };
    for (const IntField& r : radios) {
        if (!f.Has(r.index))
            return r.code;
        *r.target = ReadInt(f[r.index]);
    }
    if (!f.Has(22))
        return -190;
    CopyField(rec.radio1FreqText, f[22]);
    // The text is kept as received and the kHz value is derived from it, e.g. "122.800" becomes
    // 122800.
    rec.radio1Freq = MhzTextToKhz(rec.radio1FreqText);
    if (!f.Has(23))
        return -200;
    CopyField(rec.radio2FreqText, f[23]);
    rec.radio2Freq = MhzTextToKhz(rec.radio2FreqText);
    if (!f.Has(24))
        return -210;
    CopyField(rec.aircraftType, f[24]);
    if (!f.Has(25))
        return -211;
    CopyField(rec.aircraftCategory, f[25]);
    if (!f.Has(26))
        return -212;
    CopyField(rec.typeClass, f[26]);
    // Field 27 is optional; without it the record gets kNoAircraftDescription, not the description
    // it held before.
    CopyField(rec.aircraftDescription, f.Has(27) ? f[27] : kNoAircraftDescription);
    static const int kStateCodes[3] = {-220, -230, -240};
    for (int i = 0; i < 3; ++i) {
        if (!f.Has(28 + i))
            return kStateCodes[i];
        // The cast keeps only the low eight bits: a field reading 300 becomes 44.
        rec.stateBytes[i] = static_cast<uint8_t>(ReadInt(f[28 + i]));
    }
    if (!f.Has(31))
        return -250;
    rec.squawk = ReadInt(f[31]);
    if (!f.Has(32))
        return -260;
    // Only the first character of the transponder field is kept.
    rec.transponderMode = f[32][0];
    if (!f.Has(33))
        return -270;
    // There is no range check here, unlike the controller rank; only the cast to uint8_t bounds
    // it.
    rec.rank = static_cast<uint8_t>(ReadInt(f[33]));
    return kLineOk;
}

int ParseControllerPresence(const ColonFields& fields, int count, PeerRecord& rec) {
    const FieldReader f(fields, count);
    if (!f.Has(1))
        return kLineIgnored;
    CopyField(rec.callsign, f[1]);
    // A controller line that ends after its callsign is still accepted; every later gap ends the
    // walk with kLineOk as well, leaving the rest of the record as it was.
    if (!f.Has(2))
        return kLineOk;
    CopyField(rec.login, f[2]);
    if (f.Has(3))
        CopyField(rec.networkId, f[3]);
    if (f.Has(4))
        CopyField(rec.clientType, f[4]);
    if (f.Has(5))
        CopyField(rec.clientTypeExtra, f[5]);
    if (!f.Has(6))
        return kLineOk;
    ReadVersion(f[6], rec.clientVersion);
    if (!f.Has(7))
        return kLineOk;
    rec.port = static_cast<uint16_t>(ReadInt(f[7]));
    if (f.Has(8))
        rec.latitude = ReadDouble(f[8]);
    if (f.Has(9))
        rec.longitude = ReadDouble(f[9]);
    if (!f.Has(10))
        return kLineOk;
    CopyField(rec.firstName, f[10]);
    if (!f.Has(11))
        return kLineOk;
    CopyField(rec.lastName, f[11]);
    if (!f.Has(12))
        return kLineOk;
    rec.machineId = ReadInt(f[12]);
    if (!f.Has(13))
        return kLineOk;
    rec.controllerFreqHi = static_cast<uint16_t>(ReadInt(f[13]));
    if (!f.Has(14))
        return kLineOk;
    rec.controllerFreqLo = static_cast<uint16_t>(ReadInt(f[14]));
    char freq[16];
    // The frequency text is rebuilt from the two numbers, with the kHz part padded to three
    // digits: hi 118 and lo 50 give "118.050".
    std::snprintf(freq, sizeof freq, "%d.%03d", static_cast<int>(rec.controllerFreqHi),
                  static_cast<int>(rec.controllerFreqLo));
    CopyField(rec.controllerFreqText, freq);  // cut to the field, as before
    if (f.Has(15))
        rec.controllerRange = static_cast<uint16_t>(ReadInt(f[15]));
    if (f.Has(16))
        rec.controllerCeiling = ReadInt(f[16]);
    if (f.Has(17)) {
        CopyField(rec.controllerAtis, f[17]);
        // '%' and '&' in the received ATIS are turned back into CR and LF here.
        ReplaceChar(rec.controllerAtis, '%', '\r');
        ReplaceChar(rec.controllerAtis, '&', '\n');
    }
    if (f.Has(18)) {
        CopyField(rec.controllerVoiceAddress, f[18]);
        ReplaceChar(rec.controllerVoiceAddress, ';', ':');
    }
    if (f.Has(19)) {
        const int rank = ReadInt(f[19]);
        // Ranks outside 0 to 11 fall back to 0, e.g. 12 or -1 become 0.
        rec.rank = static_cast<uint8_t>(rank >= 0 && rank <= 11 ? rank : 0);
    }
    return kLineOk;
}

int ParsePilotPosition(const ColonFields& fields, int count, PeerRecord& rec) {
    const FieldReader f(fields, count);
    // Field 1 is required but not read here, and field 2 (altitude) has no code of its own:
    // without it the line is ignored.
    if (!f.Has(1) || !f.Has(2))
        return kLineIgnored;
    rec.altitude = ReadInt(f[2]);
    struct IntField {
        int index;
        int code;
        int32_t* target;
    };
    const IntField motion[] = {{3, -670, &rec.verticalSpeed}, {4, -680, &rec.groundSpeed}, {5, -690, &rec.heading}};
    for (const IntField& m : motion) {
        if (!f.Has(m.index))
            return m.code;
        *m.target = ReadInt(f[m.index]);
    }
    if (!f.Has(6))
        return -6100;
    rec.latitude = ReadDouble(f[6]);
    if (!f.Has(7))
        return -6110;
    rec.longitude = ReadDouble(f[7]);
    if (!f.Has(8))
        return -6140;
    rec.onGround = ReadInt(f[8]);
    static const int kStateCodes[3] = {-6220, -6230, -6240};
    for (int i = 0; i < 3; ++i) {
        if (!f.Has(9 + i))
            return kStateCodes[i];
        rec.stateBytes[i] = static_cast<uint8_t>(ReadInt(f[9 + i]));
    }
    return kLineOk;
}

int ParsePilotOff(const ColonFields& fields, int count, PeerRecord& rec) {
    const FieldReader f(fields, count);
    if (!f.Has(1))
        return kLineIgnored;
    CopyField(rec.callsign, f[1]);
    if (!f.Has(2))
        return -10;
    CopyField(rec.login, f[2]);
    if (!f.Has(3))
        return -20;
    CopyField(rec.networkId, f[3]);
    return kLineOk;
}

int ParsePilotTcpClosed(const ColonFields& fields, int count, PilotTcpClosedLine& out) {
    const FieldReader f(fields, count);
    if (!f.Has(1))
        return kLineIgnored;
    CopyField(out.callsign, f[1]);
    // Without field 2, the port falls back to kDefaultPilotPort instead of failing.
    out.port = f.Has(2) ? static_cast<uint16_t>(ReadInt(f[2])) : kDefaultPilotPort;
    return kLineOk;
}

int ParseControllerKeepAlive(const ColonFields& fields, int count) {
    // Only the presence of field 1 is checked; nothing is read.
    return HasField(fields, count, 1) ? kLineOk : kLineIgnored;
}

int ParseControllerOff(const ColonFields& fields, int count) {
    return HasField(fields, count, 1) ? kLineOk : kLineIgnored;
}

int ParseCloudBlock(const ColonFields& fields, int count, CloudBlockLine& out) {
    // All ten fields are checked before anything is written, so an ignored line leaves out
    // untouched; field 1 is required but not read.
    for (int i = 1; i <= 10; ++i)
        if (!HasField(fields, count, i))
            return kLineIgnored;
    // Fields 2 to 7 are the six placement values, each clamped into float range by ReadFloat.
    for (int i = 0; i < 6; ++i)
        out.placement[i] = ReadFloat(FieldAt(fields, count, 2 + i));
    out.compressedLength = ReadLongLong(FieldAt(fields, count, 8));
    out.decompressedLength = ReadLongLong(FieldAt(fields, count, 9));
    out.checksum = ReadInt(FieldAt(fields, count, 10));
    return kLineOk;
}
