// What a view's map painters keep from one frame to the next: laid-out
// texts per record, the scratch arrays of a layer's lines and of a region's
// points, and the two bitmaps of the faint layers and of the regions.
// Nothing here is allocated per item per frame once the first frames of a
// load have been drawn.  The caches belong to their view (CMainGraph owns
// them beside its sector tables) and are used under its view lock.
#pragma once

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPoint>
#include <QStaticText>
#include <cstdint>
#include <string>
#include <vector>

// Texts of one kind, one slot per record (an airport's ident, a VOR's
// frequency, ...), each laid out once: a slot is laid out again only when
// its text or the font changes, so a new load or a new zoom band needs no
// explicit clearing.
class MapTextCache {
public:
    // The text of slot `index` laid out in `font`.  `text` must not be null.
    const QStaticText& Get(int index, const char* text, const QFont& font);

private:
    struct Entry {
        std::string key;
        QStaticText text;
    };
    QFont font_;
    std::vector<Entry> entries_;
};

// Texts turned along the map (runway numbers, SID, STAR and airway names),
// one slot per record: each is filled as a path once, on a small
// transparent image, and afterwards only copied; a slot is drawn again when
// its text, height, angle or colour changes (a zoom changes the last three).
class MapTurnedTextCache {
public:
    struct Stamp {
        QImage image;   // the text's pixels, transparent around them
        QPoint anchor;  // the image pixel on the text's reference point
    };
    // The stamp of slot `index`: `text` (not null) filled in `colour` by the
    // path text of the map (Verdana, centred on its baseline) at `height`,
    // turned by `angle` degrees counter-clockwise.
    const Stamp& Get(int index, const char* text, int height, int angle, uint32_t colour);

private:
    struct Entry {
        std::string text;
        int height = 0;
        int angle = 0;
        uint32_t colour = 0;
        Stamp stamp;
    };
    std::vector<Entry> entries_;
};

struct MapLayerCaches {
    // One pen's segments of the layer being drawn, and one region's points.
    std::vector<QLine> lines;
    std::vector<QPoint> polygon;
    // The faint layers' bitmap and the regions' bitmap, both of the client
    // size, made again only when the size changes.
    QImage layerBitmap;
    QImage regionBitmap;
    // The part of the region bitmap the last frame filled (device
    // coordinates), cleared before the next one.
    QRect regionDirty;

    MapTextCache airportIdents;
    MapTextCache airportFrequencies;
    MapTextCache vorNames;
    MapTextCache vorFrequencies;
    MapTextCache ndbNames;
    MapTextCache ndbFrequencies;
    MapTextCache fixNames;
    MapTextCache labels;
    MapTextCache geo2Names;
    MapTextCache artccNames[3];  // [ARTCC], [ARTCC LOW], [ARTCC HIGH]
    MapTextCache ilsTexts;

    MapTurnedTextCache runwayNumbers;  // two slots per runway
    MapTurnedTextCache sidNames;
    MapTurnedTextCache starNames;
    MapTurnedTextCache highAirwayNames;
    MapTurnedTextCache lowAirwayNames;
};
