/*
 * Maps key codes to view actions and projects latitude and longitude to integer offsets from the
 * view origin, using the centre, per-degree NM scales and zoom. The zoom setters all keep m_dZoom
 * inside kMinZoom..kMaxZoom and keep m_dScaleZoom equal to m_dScale times the zoom. Pan is an
 * offset added to the client centre to give ViewOrigin.
 */
#include "radar/projection.h"

#include "common/text_helpers.h"

RadarKeyAction RadarKeyActionOf(uintptr_t virtualKey) {
    switch (virtualKey) {
    case kVkHome:
        return RadarKeyAction::Home;
    case kVkLeft:
        return RadarKeyAction::PanLeft;
    case kVkUp:
        return RadarKeyAction::PanUp;
    case kVkRight:
        return RadarKeyAction::PanRight;
    case kVkDown:
        return RadarKeyAction::PanDown;
    case kVkAdd:
        return RadarKeyAction::ZoomIn;
    case kVkSubtract:
        return RadarKeyAction::ZoomOut;
    default:
        return RadarKeyAction::None;
    }
}

int RadarProjection::ProjectX(double lon) const {
    // East is positive x.
    return RoundToInt((lon - m_dCentreLon) * m_dNmPerDegLon * m_dZoom);
}

int RadarProjection::ProjectY(double lat) const {
    // Latitude is negated because screen y grows downward. For example, centre 50, lat 51, 60 NM
    // per degree and zoom 2 give -120, which is above the origin.
    return RoundToInt(-((lat - m_dCentreLat) * m_dNmPerDegLat * m_dZoom));
}

RadarPoint RadarProjection::Project(double lat, double lon) const { return {ProjectX(lon), ProjectY(lat)}; }

RadarPoint RadarProjection::ViewOrigin() const { return {m_ptCentre.x + m_ptPan.x, m_ptCentre.y + m_ptPan.y}; }

void RadarProjection::SetClientArea(int cx, int cy) {
    m_rcClient = {0, 0, cx, cy};
    m_sizeClient = {cx, cy};
    // Integer halves: a width of 801 puts the centre at 400.
    m_ptCentre = {cx / 2, cy / 2};
}

double RadarProjection::ApplyZoomStep(unsigned flags, int delta) {
    const double old = m_dZoom;
    double zoom;
    // Control is tested before shift, so holding both uses the control step.
    if (delta >= 0)
        zoom = old * ((flags & kWheelControl) ? kZoomInControlStep
                      : (flags & kWheelShift) ? kZoomInShiftStep
                                              : kZoomInStep);
    else
        zoom = old * ((flags & kWheelControl) ? kZoomOutControlStep
                      : (flags & kWheelShift) ? kZoomOutShiftStep
                                              : kZoomOutStep);
    if (zoom < kMinZoom)
        zoom = kMinZoom;
    if (zoom > kMaxZoom)
        zoom = kMaxZoom;
    // The zoom never leaves its range, so old is never 0; the guard keeps a
    // view whose state was never set up from dividing by zero.
    const double ratio = old > 0.0 ? zoom / old : 1.0;
    m_dZoom = zoom;
    m_dScaleZoom = m_dScale * zoom;
    m_ptPan = {RoundToInt(m_ptPan.x * ratio), RoundToInt(m_ptPan.y * ratio)};
    return ratio;
}

void RadarProjection::ResetZoom() {
    m_dZoom = 1.0;
    // The pan is kept; ResetZoomAndPan also clears it.
    m_dScaleZoom = m_dScale;
}

void RadarProjection::SetZoom(double zoom) {
    // A zoom out of range is clamped to the nearer bound.
    m_dZoom = zoom > kMaxZoom ? kMaxZoom : zoom >= kMinZoom ? zoom : kMinZoom;
    m_dScaleZoom = m_dScale * m_dZoom;
}

void RadarProjection::ResetZoomAndPan() {
    ResetZoom();
    m_ptPan = {0, 0};
}

void RadarProjection::PanBy(int dx, int dy) {
    // The pan has no limit of its own.
    m_ptPan.x += dx;
    m_ptPan.y += dy;
}
