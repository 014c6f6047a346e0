"""Positions on a sphere: distance, bearing and dead reckoning for the scripted traffic."""

import math

EARTH_RADIUS_M = 6378138.0
NM_M = 1852.0


def distance_m(lat1, lon1, lat2, lon2):
    k = math.pi / 180.0
    c = (math.sin(lat1 * k) * math.sin(lat2 * k)
         + math.cos(lat1 * k) * math.cos(lat2 * k) * math.cos((lon2 - lon1) * k))
    return abs(math.acos(max(-1.0, min(1.0, c))) * EARTH_RADIUS_M)


def bearing_deg(lat1, lon1, lat2, lon2):
    k = math.pi / 180.0
    y = math.sin((lon2 - lon1) * k) * math.cos(lat2 * k)
    x = (math.cos(lat1 * k) * math.sin(lat2 * k)
         - math.sin(lat1 * k) * math.cos(lat2 * k) * math.cos((lon2 - lon1) * k))
    return (math.degrees(math.atan2(y, x)) + 360.0) % 360.0


def move(lat, lon, heading_deg, dist_m):
    """The position reached from (lat, lon) after dist_m metres on the given true heading."""
    k = math.pi / 180.0
    d = dist_m / EARTH_RADIUS_M
    h = heading_deg * k
    la1, lo1 = lat * k, lon * k
    la2 = math.asin(math.sin(la1) * math.cos(d) + math.cos(la1) * math.sin(d) * math.cos(h))
    lo2 = lo1 + math.atan2(math.sin(h) * math.sin(d) * math.cos(la1),
                           math.cos(d) - math.sin(la1) * math.sin(la2))
    lon2 = (math.degrees(lo2) + 540.0) % 360.0 - 180.0
    return math.degrees(la2), lon2
