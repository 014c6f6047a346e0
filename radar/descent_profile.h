// The vertical profile of a descent view, without its window: the picture
// of the traffic against one runway threshold, its rules and its drawing.
//
// Distance from the threshold runs to the right (16 NM across the profile),
// height above the airport upwards; a dotted line shows the 3-degree
// approach path (steeper when magnified).  Each pilot within 16 NM is
// plotted with a side-view symbol and a one-line label; a pilot touching
// down within 100 m of the threshold gets a landing rating, written into
// its record of the peer table and shown in its label from then on.
//
// The picture lives in Frame(), a Format_RGB32 image of the window's client
// size.  Paint builds it anew (and forgets every plot, since it paints over
// them); Plot draws one pilot in XOR, taking its previous plot away first,
// so the frame never has to be rebuilt for a report.  UI thread.
#pragma once

#include "common/peer_record.h"
#include "radar/sector_records.h"

#include <QImage>
#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMainGraph;

// The profile's origin O sits this far from the window's left and bottom
// edges; the rest of the width stands for 16 NM.
inline constexpr int kDescentLeftMargin = 60;
inline constexpr int kDescentGroundMargin = 30;
inline constexpr double kDescentRangeNm = 16.0;
inline constexpr double kFeetPerNauticalMile = 6076.041792869568;
inline constexpr double kMetresToNm = 0.0005399568034557236;  // 1 / 1852
// A pilot on the ground this close to the threshold has landed on it.
inline constexpr uint32_t kThresholdZoneMetres = 100;
// The window is never dragged smaller than this.
inline constexpr int kDescentMinWidth = 250;
inline constexpr int kDescentMinHeight = 100;

// Colours (0x00BBGGRR).
namespace descentcolour {
inline constexpr uint32_t kBackground = 0x202020;
inline constexpr uint32_t kText = 0x53995D;
inline constexpr uint32_t kSky = 0x2F2F1C;
inline constexpr uint32_t kGround = 0x1D384A;
inline constexpr uint32_t kRunway = 0x808080;
inline constexpr uint32_t kGlidePath = 0x606060;
inline constexpr uint32_t kDistanceMark = 0x14A7F5;
}  // namespace descentcolour

inline constexpr char kNoRunwayText[] =
    "Right click the mouse here in this window and then double click a runway to select it.";

// Where things go in a client area of a given size at a magnification.
struct DescentGeometry {
    int clientWidth = 0;
    int clientHeight = 0;
    double magnification = 1.0;  // 1.0, 2.0 or 4.0

    // O, from the client area's top-left.
    QPoint Origin() const { return {kDescentLeftMargin, clientHeight - kDescentGroundMargin}; }
    // W: the pixels that stand for 16 NM.
    int ProfileWidth() const { return clientWidth - kDescentLeftMargin; }
    // x of a distance from the threshold: RoundToInt(W x nm / 16).
    int DistanceX(double nm) const;
    // y of a height above the airport (upwards is negative):
    // -RoundToInt(feet x magnification x W / (16 x feet per NM)).
    int HeightY(int feet) const;
    // y at x = W of the approach path: the whole part of
    // tan(magnification x 3 degrees) x -W.
    int GlidePathEndY() const;
};

// The landing rating of a touch-down at this vertical speed (as reported:
// divided by 1000, truncated, it is in feet per minute).
const char* LandingRatingFor(int reportedVerticalSpeed);

// The side-view symbol of a pilot: a glyph of the program's own font, its
// cell height and how far above the aircraft the label goes.
struct DescentSymbol {
    const char* glyph;
    int height;
    int labelOffset;
};
// "o" (18) for a helicopter (description beginning with 'H'); "h" (36) for
// a jet (description's third character 'J') or a heavy or medium wake
// category ('H' or 'M' first); else "j" (18).  Above x 2 magnification the
// height doubles and the label offset is 25 instead of 15.
DescentSymbol DescentSymbolFor(const char* description, const char* category, double magnification);

// "%s / %d (%d) ft / %d Kts%s": callsign, altitude, height above the
// airport, ground speed, then " / %+d ft/mn" of the vertical speed in feet
// per minute unless that is 0, then the rating, without a space.
void FormatDescentLabel(char* out, size_t size, const char* callsign, int altitude, int airportAltitude,
                        int groundSpeed, int reportedVerticalSpeed, const char* rating);

// The chosen runway end: the reference of the profile.
struct DescentReference {
    char end[4] = {};      // runway end number; empty: none chosen
    char airport[8] = {};  // airport ident
    double lat = 0.0;      // threshold
    double lon = 0.0;
    int altitudeFt = 0;    // airport altitude

    bool IsChosen() const { return end[0] != 0; }
};

// The radar's runway records whose airport altitude is known, copied under
// the radar's view lock.
std::vector<RunwayRecord> CopyKnownRunways(CMainGraph& radar);
// The radar's sector has runways at all (known altitude or not).
bool HasRunwayRecords(CMainGraph& radar);
// The rows of the runway list: "<airport>\t<end 1>" then "<airport>\t<end 2>"
// for every runway.
std::vector<std::string> RunwayChoiceRows(const std::vector<RunwayRecord>& runways);
// The airport ident (first field, at most 4 characters) and end number
// (second field, at most 3) of a row of that list; false for a row without
// both.
bool ParseRunwayChoice(const char* row, std::string* airport, std::string* end);
// The first runway of that airport (exact, case-sensitive) whose end 1, or
// else end 2, has that number, as the reference; false when none.
bool FindRunwayEnd(const std::vector<RunwayRecord>& runways, const std::string& airport, const std::string& end,
                   DescentReference* out);

// What the profile last drew for one peer slot.  A plot is taken away by
// drawing it again exactly as it was drawn, so the block keeps everything
// that drawing used, whatever the slot or the settings hold by then.
struct DescentPlotBlock {
    int32_t onGround;     // on-ground flag of the last plot
    int32_t drawn;        // symbol and label are on the frame
    char label[1024];     // label of the last plot
    int32_t x, y;         // last plot, relative to O
    char glyph[2];        // the symbol
    int32_t symbolHeight;
    int32_t labelOffset;
    uint32_t colour;      // 0x00BBGGRR, as the behaviour setup had it then
    char callsign[16];    // the pilot plotted
};

// What a report of a pilot does to its plot.
enum class DescentPlotStep {
    Keep,    // nothing (beyond range: an earlier plot stays until the next paint)
    Forget,  // take the plot away if drawn and zero the block
    Plot,    // plot at (x, y), taking the earlier plot away first
};
struct DescentPlotPlan {
    DescentPlotStep step = DescentPlotStep::Keep;
    bool rate = false;  // the pilot has just touched down: rate the landing first
    int x = 0;
    int y = 0;
};
DescentPlotPlan PlanDescentPlot(const DescentPlotBlock& block, uint32_t distanceMetres, int onGround, int altitude,
                                int airportAltitude, const DescentGeometry& geometry);

// Writes the rating into the slot's record under g_csPeerTable, only while
// the slot still holds that pilot (kind 'P', the same callsign).  False
// when it does not.
bool StoreLandingRating(int slot, const char* callsign, const char* rating);

class DescentProfile {
public:
    DescentProfile();

    double magnification = 1.0;
    DescentReference reference;
    DescentPlotBlock blocks[MAX_WAYS];

    // Builds the frame for a client area of this size: background, and with
    // a reference runway the sky, ground band, runway, approach path,
    // distance marks and header; without one the hint to choose a runway.
    // Every drawn flag is cleared.
    void Paint(int clientWidth, int clientHeight);
    const QImage& Frame() const { return m_frame; }
    DescentGeometry Geometry() const;

    // One pilot's report, from a copy of its record; a landing rating is
    // stored in the peer table and in the copy.  Nothing for a slot outside
    // 0..149, a peer that is not a pilot, without a reference or a frame.
    // True when the frame changed.
    bool Plot(int slot, PeerRecord& pilot);

    // The pilot who was plotted for the slot has gone (his way ended, he
    // left the range or the table was emptied): his plot is taken away and
    // the block zeroed.  Only while the block still shows that callsign:
    // a slot handed to another pilot meanwhile keeps that pilot's plot.
    // True when the frame changed.
    bool Erase(int slot, const char* callsign);
    // Every plot taken away and every block zeroed; true when the frame
    // changed.
    bool EraseAll();

    // Zeroes every block (nothing is drawn or taken away).
    void ForgetAll();

private:
    void Draw(const DescentPlotBlock& block);
    // Takes the block's plot away when it is drawn, then zeroes it; true
    // when the frame changed.
    bool Clear(DescentPlotBlock& block);

    QImage m_frame;
};
