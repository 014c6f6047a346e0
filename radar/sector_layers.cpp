// The per-frame driver of the sector map: each section is counted and
// parsed the first time a frame meets it, and drawn by its painter in every
// later frame while it holds records.
#include "radar/main_graph.h"

#include "common/main_log.h"
#include "common/display_switches.h"
#include "radar/layers/faint_layers.h"
#include "radar/radar_state.h"

#include <thread>

namespace {

// The frame's pauses between its layer groups let other threads run; a
// plain yield does that without adding a millisecond each to the frame.
void YieldProcessor() { std::this_thread::yield(); }

}  // namespace

// Runs one section for one frame and returns false only when its allocation or its parse fails.
// table.state is 0 until the section is looked at, -1 when it was found empty, a negative
// FindSection code as returned, or else the record count. Because any nonzero state sticks, each
// section is searched and parsed at most once per load.
template <class Table, class Parse, class Draw>
bool CMainGraph::RunSectorLayer(SectorId id, Table& table, int displaySwitch, Parse parse, Draw draw) {
    // In a frame that honours the display switches, a hidden section is neither parsed nor drawn.
    // The load's first frame clears m_bHonourToggles, so every section is parsed there.
    if (!displaySwitch && m_bHonourToggles)
        return true;
    const char* header = SectorHeader(id);
    if (table.state == 0) {
        const int count = FindSection(header);
        // A count of 0 becomes -1 and a count of 12 stays 12. A negative code is kept as it is, so
        // the section is never searched again and never drawn.
        table.state = count == 0 ? -1 : count;
        if (count <= 0)
            return true;
        if (!table.Allocate(count)) {
            table.Release();
            // The product is taken in 64 bits so a large count cannot overflow int, then clamped
            // for %d. For example, 100000 records of 40000 bytes give 4000000000 bytes, logged as
            // 2147483647.
            const long long bytes = static_cast<long long>(count) * static_cast<long long>(Table::RecordSize());
            ViewLogStyle(1, logcolour::kRed);
            ViewLogLine("Error : Could not allocate %d buffer bytes for section %s",
                        bytes > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(bytes), header);
            return false;
        }
        // state already holds the count when the parse runs, so a failing parse is not retried in
        // later frames; those frames go straight to the draw test.
        const int result = parse();
        if (result < 0) {
            ViewLogStyle(1, logcolour::kRed);
            // The ILS section is reported against the QXT file and every other section against the
            // sector file, each at the position held in m_nReportLine and m_nColumn.
            ViewLogLine(id == SectorId::Ils ? "Error number (%d) in section %s of the QXT file @ line %d. column %d"
                                            : "Error number (%d) in section %s of the sector file @ line %d. column %d",
                        result, header, m_nReportLine, m_nColumn);
            ViewLogStyle(0, logcolour::kRed);
            ViewLogLine("  Erroneous line is %s", m_szLine);
            return false;
        }
        // A section parsed in this frame is drawn from the next one on.
        return true;
    }
    // Only what the table really holds is drawn: after a failed frame the
    // arrays are gone and the fill counts are 0.
    if (table.state > 0 && table.HasRecords())
        draw();
    return true;
}

// Returns 1 when every layer of the frame ran. It returns 0 when [INFO] is missing, wrong, fails
// to parse or has a negative state, or when any section fails to allocate or parse. An early
// return leaves the later layers undrawn in that frame.
int CMainGraph::LoadAndDrawSectorLayers() {
    // The lock is recursive, so a caller on this thread that already holds m_csView can call in.
    std::lock_guard<std::recursive_mutex> lock(m_csView);

    // [INFO], always: without it there is no map.
    SectorState& info = m_tables.info;
    // [INFO] uses the same state values as the other tables, but a missing or faulty [INFO] ends
    // the whole frame instead of only skipping itself.
    if (info.state == 0) {
        const int count = FindSection("[INFO]");
        info.state = count;
        if (count == kSectionNotFound) {
            ViewLogStyle(0, logcolour::kYellow);
            ViewLogLine("Warning code (%d) : Section %s not found in the sector file.", count, "[INFO]");
            return 0;
        }
        if (count < 0) {
            ViewLogStyle(0, logcolour::kYellow);
            ViewLogLine("Warning code (%d) in section %s of the sector file @ line %d. column %d", count, "[INFO]",
                        m_nReportLine, m_nColumn);
            return 0;
        }
        // An empty [INFO] is marked -1 and this frame still draws the other layers; later frames
        // stop at the negative-state check below.
        if (count == 0) {
            info.state = -1;
            if (RadarUi().refreshMainSetup)
                RadarUi().refreshMainSetup();
        } else {
            const int result = ParseInfoSection();
            if (result < 0) {
                ViewLogStyle(1, logcolour::kRed);
                ViewLogLine("Error number (%d) in section %s of the sector file @ line %d. column %d", result,
                            "[INFO]", m_nReportLine, m_nColumn);
                ViewLogStyle(0, logcolour::kRed);
                ViewLogLine("  Erroneous line is %s", m_szLine);
                return 0;
            }
            // Only a parse result of exactly 1 sets state to 1 and refreshes the main setup; any
            // other non-negative result leaves state at the section's count.
            if (result == 1) {
                info.state = 1;
                if (RadarUi().refreshMainSetup)
                    RadarUi().refreshMainSetup();
            }
        }
    } else if (info.state < 0) {
        return 0;
    }

    // On the frame.
    if (!RunSectorLayer(SectorId::Airport, m_tables.airport, g_bDisplayAPT, [this] { return ParseAirportSection(); },
                        [this] { DrawAirports(); }))
        return 0;
    if (!RunSectorLayer(SectorId::Runway, m_tables.runway, g_bDisplayRWY, [this] { return ParseRunwaySection(); },
                        [this] { DrawRunways(); }))
        return 0;
    if (!RunSectorLayer(SectorId::Vor, m_tables.vor, g_bDisplayVOR, [this] { return ParseVorSection(); },
                        [this] { DrawVors(); }))
        return 0;
    if (!RunSectorLayer(SectorId::Ndb, m_tables.ndb, g_bDisplayNDB, [this] { return ParseNdbSection(); },
                        [this] { DrawNdbs(); }))
        return 0;
    if (!RunSectorLayer(SectorId::Fixes, m_tables.fixes, g_bDisplayFIX, [this] { return ParseFixesSection(); },
                        [this] { DrawFixes(); }))
        return 0;
    if (!RunSectorLayer(SectorId::Labels, m_tables.labels, g_bDisplayLAB, [this] { return ParseLabelsSection(); },
                        [this] { DrawLabels(); }))
        return 0;
    if (!RunSectorLayer(SectorId::Geo, m_tables.geo, g_bDisplayGEO, [this] { return ParseGeoSection(); },
                        [this] { DrawGeo(); }))
        return 0;
    if (!RunSectorLayer(SectorId::Geo2, m_tables.geo2, g_bDisplayGEO2, [this] { return ParseGeo2Section(); },
                        [this] { DrawGeo2(); }))
        return 0;
    // Only in a load's first frame, after airports and runways have been parsed above, are airport
    // altitudes loaded and runways linked to their airports.
    if (!m_bHonourToggles) {
        LoadAirportAltitudes();
        LinkRunwaysToAirports();
    }
    if (!RunSectorLayer(SectorId::Sid, m_tables.sid, g_bDisplaySID, [this] { return ParseSidSection(); },
                        [this] { DrawSid(); }))
        return 0;
    YieldProcessor();
    if (!RunSectorLayer(SectorId::Star, m_tables.star, g_bDisplaySTAR, [this] { return ParseStarSection(); },
                        [this] { DrawStar(); }))
        return 0;

    // The faint layers: on a bitmap of the client size, blended over the
    // frame.  Without a frame or without the bitmap they wait for the next
    // frame.
    if (QImage* layer = m_pDC ? PrepareFaintLayerBitmap(*this, *m_pDC) : nullptr) {
        // The chain of && stops at the first failing layer: the later faint layers are skipped and
        // the bitmap is not blended.
        bool ok;
        {
            // The inner block ends layerDc before the bitmap is blended onto the frame.
            platform::Dc layerDc(layer);
            SetUpFaintLayerDc(layerDc, *m_pDC);
            // The draw lambdas capture pDC by value; they run only inside this block, while
            // layerDc exists.
            platform::Dc* pDC = &layerDc;
            ok = RunSectorLayer(SectorId::HighAirway, m_tables.highAirway, g_bDisplayAWH,
                                [this] { return ParseAirwaySection("[HIGH AIRWAY]"); },
                                [this, pDC] { DrawHighAirways(pDC); });
            // The yield comes only after the high airways succeeded, so a failing frame ends
            // without the pause.
            if (ok)
                YieldProcessor();
            ok = ok && RunSectorLayer(SectorId::LowAirway, m_tables.lowAirway, g_bDisplayAWL,
                                      [this] { return ParseAirwaySection("[LOW AIRWAY]"); },
                                      [this, pDC] { DrawLowAirways(pDC); });
            ok = ok && RunSectorLayer(SectorId::Artcc, m_tables.artcc, g_bDisplayART,
                                      [this] { return ParseArtccSection("[ARTCC]"); }, [this, pDC] { DrawArtcc(pDC); });
            ok = ok && RunSectorLayer(SectorId::ArtccLow, m_tables.artccLow, g_bDisplayARL,
                                      [this] { return ParseArtccSection("[ARTCC LOW]"); },
                                      [this, pDC] { DrawArtccLow(pDC); });
            ok = ok && RunSectorLayer(SectorId::ArtccHigh, m_tables.artccHigh, g_bDisplayARH,
                                      [this] { return ParseArtccSection("[ARTCC HIGH]"); },
                                      [this, pDC] { DrawArtccHigh(pDC); });
            ok = ok && RunSectorLayer(SectorId::Ils, m_tables.ils, g_bDisplayILS, [this] { return ParseIlsSection(); },
                                      [this, pDC] { DrawIls(pDC); });
            ok = ok && RunSectorLayer(SectorId::Regions, m_tables.regions, g_bDisplayRGN,
                                      [this] { return ParseRegionsSection(); }, [this, pDC] { DrawRegions(pDC); });
        }
        if (!ok)
            return 0;
        // Reached only when all seven faint layers succeeded; the bitmap is drawn over the frame's
        // own DC.
        BlendFaintLayers(*m_pDC, *layer);
    }

    YieldProcessor();
    // ResetPilotViews runs only once the whole map frame succeeded, and the 1 tells the caller
    // that every layer ran.
    ResetPilotViews();
    return 1;
}
