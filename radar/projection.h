// The flat projection of a radar view, its zoom and its pan.
//
// A position (lat, lon) in degrees is drawn relative to the view origin,
// which is the client centre plus the pan offset:
//   x = RoundToInt((lon - centre lon) x NM per degree of longitude x zoom)
//   y = RoundToInt(-((lat - centre lat) x NM per degree of latitude x zoom))
// so that at zoom 1.0 one nautical mile is one pixel and north is up.
// Positions use the zoom alone; sizes meant in nautical miles on screen use
// the scaled zoom (the sector file's scale times the zoom).
//
// RadarProjection holds the state and the arithmetic only; the radar view
// (CMainGraph) owns one, changes it under its view lock and redraws.
#pragma once

#include <cstdint>

struct RadarPoint {
    int x = 0;
    int y = 0;
};

struct RadarSize {
    int cx = 0;
    int cy = 0;
};

struct RadarRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Key flags of a mouse-wheel notice.
inline constexpr unsigned kWheelShift = 4;    // MK_SHIFT
inline constexpr unsigned kWheelControl = 8;  // MK_CONTROL

inline constexpr double kMinZoom = 0.125;
inline constexpr double kMaxZoom = 8192.0;
// Factors of one wheel step.
inline constexpr double kZoomInStep = 2.0;
inline constexpr double kZoomInShiftStep = 1.5;
inline constexpr double kZoomInControlStep = 3.0;
inline constexpr double kZoomOutStep = 0.5;
inline constexpr double kZoomOutShiftStep = 0.6666666666666666;
inline constexpr double kZoomOutControlStep = 0.3333333333333333;

// Pixels one arrow key moves the map.
inline constexpr int kPanKeyStep = 50;

// Virtual keys of the view window's key-down notices.
inline constexpr uintptr_t kVkHome = 36;
inline constexpr uintptr_t kVkLeft = 37;
inline constexpr uintptr_t kVkUp = 38;
inline constexpr uintptr_t kVkRight = 39;
inline constexpr uintptr_t kVkDown = 40;
inline constexpr uintptr_t kVkAdd = 107;       // numeric-pad +
inline constexpr uintptr_t kVkSubtract = 109;  // numeric-pad -

// Wheel delta of one notch.
inline constexpr int kWheelNotch = 120;

enum class RadarKeyAction {
    None,
    Home,      // zoom 1.0, pan (0, 0)
    PanLeft,   // pan.x -= 50
    PanUp,     // pan.y -= 50
    PanRight,  // pan.x += 50
    PanDown,   // pan.y += 50
    ZoomIn,    // one zoom step in
    ZoomOut,   // one zoom step out
};

// What a key does to the view; keys outside the table do nothing.
RadarKeyAction RadarKeyActionOf(uintptr_t virtualKey);

class RadarProjection {
public:
    RadarRect m_rcClient;             // client rectangle, read at the start of each frame
    RadarSize m_sizeClient;           // right and bottom of m_rcClient
    RadarPoint m_ptCentre{90, 90};    // client centre, (90, 90) until the first frame
    RadarPoint m_ptPan;               // pan offset in pixels
    double m_dZoom = 1.0;             // always within [0.125, 8192]
    double m_dScale = 1.0;            // [INFO] scale
    double m_dScaleZoom = 1.0;        // m_dScale x m_dZoom
    double m_dCentreLat = 0.0;        // [INFO] projection centre
    double m_dCentreLon = 0.0;
    double m_dNmPerDegLat = 60.0;     // [INFO] nautical miles per degree
    double m_dNmPerDegLon = 42.6;

    // Screen position relative to the view origin.
    int ProjectX(double lon) const;
    int ProjectY(double lat) const;
    RadarPoint Project(double lat, double lon) const;

    // The pixel of the projection centre: client centre plus pan.
    RadarPoint ViewOrigin() const;

    // The start of a frame: client rectangle (0, 0, cx, cy), its size, and
    // the centre (cx / 2, cy / 2).
    void SetClientArea(int cx, int cy);

    // One wheel step (flags: kWheelShift / kWheelControl; only the sign of
    // delta matters and 0 zooms in).  The zoom is clamped to its range, the
    // scaled zoom follows, and the pan is scaled by the ratio new / old
    // (halves away from zero) so that the point under the view origin
    // stays put.  Returns the ratio.
    double ApplyZoomStep(unsigned flags, int delta);

    // Zoom 1.0 and scaled zoom = scale; the pan is kept.
    void ResetZoom();
    // The zoom held within its range (a value that is not a number counts
    // as the smallest), the scaled zoom following; the pan is kept.
    void SetZoom(double zoom);
    // The Home key: ResetZoom and pan (0, 0).
    void ResetZoomAndPan();
    // Moves the pan offset.
    void PanBy(int dx, int dy);
};
