// CMainGraph: the radar engine of one view.
//
// Two exist: g_pMainGraph (view id -10, the "Main Radar View") and
// g_pSecondGraph (-11, the "Second Radar View").  Each is a message thread
// that owns everything its view needs: the projection with its zoom and pan,
// the per-pilot drawing state, the per-view sector tables, the log ring and
// the back buffer the frames are drawn into.  The thread does nothing by
// itself; it acts on the thread messages the UI thread and the connection
// threads post to it (WM_RADAR_*, WM_WAY_CLOSE, ...).
//
// The view lock m_csView (recursive) guards the view's state.  Every frame,
// every sector load and every table swap runs under it, on whichever thread
// asks (the radar thread for its messages; the UI thread for Zoom, Pan,
// TrackMouse and OpenSectorFile, which the view window calls directly).
// Readers outside the radar thread (the sector-element window, the descent
// view, the window that shows the back buffer) take it too.  Nothing done
// under the lock waits for the UI thread.
//
// The host window (the radar view window) implements RadarViewHost, tells
// the radar its client size with SetClientSize and shows its copy of the
// back buffer (CopyBackBuffer) when told a frame is ready.  Without a host
// nothing is drawn; everything else works.
#pragma once

#include "common/way_log_ring.h"
#include "platform/dc.h"
#include "platform/message_thread.h"
#include "platform/window_message.h"
#include "radar/pilot_view_block.h"
#include "radar/point_names.h"
#include "radar/projection.h"
#include "radar/sector_line_index.h"
#include "radar/sector_elements.h"
#include "radar/sector_records.h"
#include "radar/view_ids.h"

#include <QImage>
#include <bitset>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <cstdint>
#include <memory>
#include <mutex>

class CDescentViewDlg;
class CFineTuningsDlg;
class CMainGraph;
struct MapLayerCaches;

// The pointer globals of the two radars (cleared by the UI thread when the
// stop notice of their thread arrives).
extern CMainGraph* g_pMainGraph;
extern CMainGraph* g_pSecondGraph;

// Asks the main radar to find and centre an object of its sector file (or a
// pilot by callsign): WM_RADAR_FIND_OBJECT with wParam 1 for a whole-name
// search (without regard to case), 0 for a part search (case-sensitive).
// The text travels with the message as a copy of its own (lParam, a
// std::string the handler takes with TakeFindText), so the window may change
// its buffer at once.  False, with nothing posted, for an empty text or
// when the main radar is not running.  UI thread.
bool PostFindObject(const char* text, bool wholeName);

// The text of a WM_RADAR_FIND_OBJECT message, taken over from the message
// (empty for a message without one).  Once per message.
std::string TakeFindText(const platform::Message& msg);

// The radar while it is one of the two that run (a radar that has ended is
// no longer either global), else null.  For windows that keep a radar they
// are bound to.  UI thread.
CMainGraph* RunningRadar(CMainGraph* radar);

// What a radar needs of the window it draws for.  Called under the view
// lock, from the radar thread or the UI thread: neither call may wait for
// the UI thread.
class RadarViewHost {
public:
    virtual ~RadarViewHost() = default;
    // The window is shown (keep it in an atomic flag; the radar thread asks).
    virtual bool IsViewShown() const = 0;
    // A new frame is in the back buffer: schedule a repaint that shows
    // CMainGraph::BackBufferCopy().
    virtual void FrameReady() = 0;
    // Which view window this is: 0 the main view, 1 the second view, -1
    // neither (the map then leaves out what it leaves out while a view is
    // dragged).
    virtual int ViewWindowIndex() const { return -1; }
    // The window's handle for the hover notices (WM_PILOT_HOVER,
    // WM_HIDE_TOOLTIP) the main view sends it; 0 for none.
    virtual platform::WindowHandle HostHandle() const { return 0; }
};

// lParam of the stop notice (WM_THREAD_SELF_CLEARED) a radar thread posts
// to the main window as it ends; wParam is the address of its pointer
// global.
inline constexpr intptr_t kRadarStopCode = -9000;
// lParam of a WM_RADAR_LOAD_SECTOR that runs the load LoadSectorFileOnThread
// asked for (without it the view reloads its own file with reports).
inline constexpr intptr_t kRequestedSectorLoad = 1;

// The line buffer of the sector reader: at most 1,023 characters and a NUL.
inline constexpr size_t kSectorLineSize = 1024;
// Wrong-line reports per load.
inline constexpr uint32_t kMaxReportsPerLoad = 31;
// FindSection results besides the count.
inline constexpr int kSectionNotFound = -1;
inline constexpr int kSectionBadHeader = -109;
// Appended after the data file: ends its last line with a well-formed [ILS]
// line for an airport no sector has, and stops the last section.
inline constexpr char kDataFileSentinel[] = "\r\nWWWW 31 310 119.600 PPP\r\n[ENDED]";
// Room the text buffer keeps beyond the sector text (for the data file and
// the sentinel), and beyond the raw file while it is read.
inline constexpr size_t kDataFileReserve = 102400;
inline constexpr size_t kReadSlack = 10240;
// Size of the radar's log ring and of its flush scratch.
inline constexpr int kRadarLogTextSize = 51200;

class CMainGraph : public platform::MessageThread, public RadarProjection {
public:
    // ppOwnerSlot: the address of g_pMainGraph or g_pSecondGraph.
    explicit CMainGraph(CMainGraph** ppOwnerSlot);
    ~CMainGraph() override;

    // ---- Set up by the creator before the thread starts -------------------

    // -10 main view, -11 second view; also the id of its log notices.
    void SetViewId(int id);
    bool IsMainView() const { return m_nViewId == kMainViewId; }
    // Starts the thread and publishes its id (g_idMainRadarThread or
    // g_idSecondRadarThread by the view id); the id is cleared again when the
    // thread ends.
    bool StartThread();

    void SetHostWindow(RadarViewHost* host);
    // The host window's client size; the next frame is drawn at that size.
    void SetClientSize(int cx, int cy);
    // The last frame (Format_RGB32, the client size) into `frame`, whose
    // pixels are its own: nothing is shared with the back buffer, so the
    // radar's next drawing never has to copy the whole frame first.  The
    // storage of `frame` is reused when its size fits.  A null image before
    // the first frame.
    void CopyBackBuffer(QImage* frame);
    // The same as a new image.
    QImage BackBufferCopy();

    // ---- Called by the view window on the UI thread --------------------------

    // One wheel step (flags kWheelShift / kWheelControl, signed delta), then a
    // frame, under the view lock.
    void Zoom(unsigned flags, int delta);
    // Moves the map by the mouse drag from (x0, y0) to (x1, y1), then a frame,
    // under the view lock.
    void Pan(int x0, int y0, int x1, int y1);
    // The mouse moved over the view without a drag, to (x, y) in client
    // coordinates: the hover readout (hover_readout.cpp), under the view
    // lock; nothing while another thread holds it.
    void TrackMouse(int x, int y);
    // Loads the sector file the user chose in the window's file dialog (a
    // full path): it becomes the view's file (for the main view also
    // g_szSectorPath and g_szSectorShortName) and is loaded with reports.
    void OpenSectorFile(const char* chosenPath);

    // ---- The thread --------------------------------------------------------

    bool PreTranslateMessage(const platform::Message& msg) override;
    bool OnIdle(long count) override;
    int ExitInstance() override;
    // WM_RADAR_KEY: Home, arrows, numeric-pad + and -.
    void OnRadarKey(const platform::Message& msg);

    // ---- Frames ------------------------------------------------------------

    // One frame into the back buffer, under the view lock.  Nothing is drawn
    // without a host window, before the window is shown the first time, or
    // without a client area.
    void Redraw();
    // The frame on m_pDC: client area, the scope, then the sector map.
    void BuildFrame();
    // Background, range rings and their legend, the centre mark (the frame
    // builder's part of BuildFrame); it leaves the view origin set for the
    // map.
    void PaintScope();

    // ---- Traffic, find and clouds (run on the radar thread) -----------------

    void DrawPilot(int slot);        // under the view lock
    void ResetPilotViews();          // every picture marked as not drawn
    void ErasePilot(int slot);

    // ---- Targets (targets.cpp) ------------------------------------------------
    // One pilot's symbol, tag, collision ring and trail on the back buffer,
    // in XOR, each old picture taken away first.  A report turns the blink
    // over and takes the trail's step; a repaint draws the picture of the
    // last report again, blink and trail as they stand.
    enum class TargetDraw { Report, Repaint };
    void DrawTarget(int slot, TargetDraw why = TargetDraw::Report);
    // The slots whose targets are on the back buffer.
    std::bitset<kPilotViewSlots> PilotsOnScreen();
    // The end of a frame, which painted over every target: each of `shown`
    // that is still a pilot is drawn again where its record puts it now, with
    // its flight-strip line, so the traffic stays on the scope and the next
    // report takes away exactly what is there.
    void DrawPilotsAgain(const std::bitset<kPilotViewSlots>& shown);
    // The symbol glyph turned to the heading, in XOR; drawing it again with
    // the same values removes it.  Nothing for a null Dc, code, category or
    // type class.
    void DrawAircraftSymbol(platform::Dc* pDC, const RadarRect& rect, int heading, uint32_t colour,
                            const char* code, const char* category, const char* typeClass, int onGround);
    // The red ring around a symbol's box, in XOR.
    void DrawCollisionRing(platform::Dc* pDC, const RadarRect& rect);
    // Every picture the blocks hold as drawn on the back buffer (symbols,
    // tags, collision rings, trails, readouts, flight-strip lines) drawn
    // once more in XOR: a first call takes them all off, a second puts them
    // back.  What paints over the back buffer between frames does it between
    // the two, so that the pictures' next erase finds the pixels it drew on.
    void XorDrawnPictures();
    // ---- end of the targets block ------------------------------------------

    // ---- Attached windows (attached_windows.cpp): set on the UI thread,
    // under the view lock --------------------------------------------------
    // The descent view told of every pilot drawn (WM_PILOT_DRAWN to its
    // window); null and 0 detach it.
    void SetDescentView(CDescentViewDlg* view, platform::WindowHandle window);
    // Tells the attached descent view that a pilot was drawn (radar thread).
    void NotifyDescentView(int slot);
    // The sector-element window refilled after every parse of the tables.
    void SetFineTuningsWindow(CFineTuningsDlg* window);
    // The end of the frame that parsed a load's tables: the shown flags a
    // layer reload kept go back on their names, and the attached
    // sector-element window is asked to refill its list.
    void OnSectorTablesParsed();
    // ---- end of the attached windows --------------------------------------

    void ClearTrails();              // then a frame
    // Every pilot's trail history emptied, nothing drawn (the next frame
    // wipes what is on screen).  Under the view lock.
    void ForgetTrails();

    // ---- Hover readout (hover_readout.cpp) ------------------------------------
    // The aircraft under the mouse at (x, y) (client coordinates), and with
    // the left Ctrl key alone held the selected aircraft's bearing, distance
    // and time line to the mouse; the point readout from its anchor.  Both
    // take the view lock; true when they drew or removed something.
    bool DrawAircraftReadout(int x, int y);
    bool DrawPointReadout(int x, int y);

    // ---- Find, centre and flight-strip line (find_centre.cpp) --------------
    // WM_RADAR_FIND_OBJECT: zooms in on what the text names and centres it,
    // or beeps.
    void CenterOnName(const platform::Message& msg);
    // The position (view coordinates, at the current zoom) of the first
    // airport, fix, VOR or NDB, in that order, whose name answers the text
    // (NameMatches), else of the last pilot whose callsign does: 1, or 0
    // when nothing answers.
    int FindByName(const char* text, int wholeName, int* x, int* y);
    // After each pilot drawn: the line to its strip's waypoint while Scroll
    // Lock is on (XOR), or its removal.
    void DrawRouteLine(int slot);

    // ---- Clouds (cloud_layers.cpp) ----------------------------------------------
    void DrawCloudLayer(int slot);   // WM_RADAR_CLOUDS_LAYER: grid 1
    void DrawCloudLayer2(int slot);  // the grid's lines
    void DrawCloudBand(int slot);    // the volume's levels in the band
    void DrawCloudLayers();          // at the end of every frame
    // WM_RADAR_START_METARS: the METAR batch of the sector's airports, with a
    // copy of their identifiers (RadarUi().startSectorMetars).
    void StartWeatherThread();

    // ---- Sector file loading -----------------------------------------------

    // Loads a sector file (name and directory) with the data file appended,
    // then counts and parses it in a first frame and draws it in a second.
    // File and memory failures are always logged; a non-zero report flag
    // adds the hint about a missing data file.  Runs under the view lock.
    // 1 when the file is in memory.
    int LoadSectorFile(const char* name, const char* directory, int report);
    // The same load, run by the radar's own thread so that the caller (the
    // UI thread at start-up) goes on at once; run here when the thread does
    // not run.  A later request before the thread gets to it replaces it.
    void LoadSectorFileOnThread(const char* name, const char* directory, int report);
    // The load's first steps, apart: the view's file names from name and
    // directory (a '/' is added to a directory without one).  0 when either
    // is empty or the path does not fit.
    int SetSectorFileNames(const char* name, const char* directory);
    // Reads m_szSectorFile and the data file into memory (line ends made
    // CR LF, the sentinel after a data file) and sets m_bSectorReady.  1 on
    // success; 0 after a logged failure, with the tables released.
    int LoadSectorText(int report);
    // Frees the text; its length and the cursor become 0.
    void ReleaseSectorText();
    // Releases every record array (fill counts and cache zooms 0); the
    // section states are kept.
    void FreeSectorData();

    // The next line into `line` (at most size - 1 characters, and never more
    // than 1,023): 1, or 0 at the end of the text.  Comment lines (';' or '#'
    // after nothing but blanks), empty and blank lines are skipped; a TAB is
    // stored as eight blanks; a line too long for the buffer and an
    // unterminated last line end the reading with 0.
    int ReadSectorLine(char* line, size_t size = kSectorLineSize);
    // ReadSectorLine, then m_nReportLine: data-file lines numbered from the
    // start of the data file.
    int ReadSectorLineEx(char* line, size_t size = kSectorLineSize);
    // Cursor, line number, report line and column back to 0.
    void RewindSectorText();

    // Walks the lines of a section: every block that follows a line holding
    // the header (upper-cased, anywhere in the line) up to the next line that
    // begins with '['.  BeginSectionScan rewinds and finds the first header
    // (1, or kSectionNotFound); NextSectionLine gives the next line of a
    // block in m_szLine (its case kept) and 1, or 0 at the end of the text.
    // *firstOfBlock tells the first line after each header.
    int BeginSectionScan(const char* header);
    int NextSectionLine(int* firstOfBlock = nullptr);
    // The number of lines of every block of the section, summed:
    // kSectionBadHeader for a null or empty header, kSectionNotFound when no
    // line holds the header.
    int FindSection(const char* header);

    // The next "#define " from m_pDefineCursor on: the text up to the
    // following CR (at most 1,023 characters) into m_szLine; 1, or 0 when
    // there is none.
    int FindNextDefine();
    // Fills g_defineTable from the text: name (59 characters) and value
    // (masked to 24 bits) of the first 50 "#define name value" lines.
    void LoadDefines();

    // Wrong-line reports, at most 31 per load, none while m_bQuietReports is
    // set or without a section name.  symbol may be null.
    void ReportWrongLine(const char* section, int code, int line, const char* symbol);
    void ReportWrongDataLine(const char* section, int code, int line);

    // The per-frame driver: counts, allocates and parses each section the
    // first time it is met (every section in a load's first frame, the
    // display switches honoured afterwards) and draws each section that
    // holds records.  1 when the map was drawn to the end; 0 when the frame
    // stopped (no [INFO], a memory failure, a parser error).
    int LoadAndDrawSectorLayers();

    // ---- Section parsers: 1, negative on an error ----

    int ParseInfoSection();
    int ParseAirportSection();
    int ParseRunwaySection();
    int ParseVorSection();
    int ParseNdbSection();
    int ParseFixesSection();
    int ParseLabelsSection();
    int ParseGeoSection();
    int ParseGeo2Section();
    int ParseSidSection();
    int ParseStarSection();
    int ParseAirwaySection(const char* header);  // "[LOW AIRWAY]" or "[HIGH AIRWAY]"
    int ParseArtccSection(const char* header);   // "[ARTCC]", "[ARTCC LOW]", "[ARTCC HIGH]"
    int ParseIlsSection();
    int ParseRegionsSection();
    // First frame of a load only, after [GEO2].
    void LoadAirportAltitudes();
    void LinkRunwaysToAirports();

    // ---- Layer painters: on m_pDC, or on the layer bitmap's Dc ---------------

    void DrawAirports();
    void DrawRunways();
    void DrawVors();
    void DrawNdbs();
    void DrawFixes();
    void DrawLabels();
    void DrawGeo();
    void DrawGeo2();
    void DrawSid();
    void DrawStar();
    void DrawHighAirways(platform::Dc* pDC);
    void DrawLowAirways(platform::Dc* pDC);
    void DrawArtcc(platform::Dc* pDC);
    void DrawArtccLow(platform::Dc* pDC);
    void DrawArtccHigh(platform::Dc* pDC);
    void DrawIls(platform::Dc* pDC);
    void DrawRegions(platform::Dc* pDC);

    // ---- Record adders: the record is appended with its texts cut, or dropped
    // when the section's array is missing or full ------------------------------

    void AddVor(const NavaidRecord& record);
    void AddNdb(const NavaidRecord& record);
    void AddAirport(const AirportRecord& record);
    void AddLabel(const LabelRecord& record);
    void AddSid(const SegmentRecord& record);   // hidden after loading
    void AddStar(const SegmentRecord& record);  // hidden after loading
    void AddAirway(const SegmentRecord& record, char type);  // 'L' or 'H', shown
    void AddArtcc(const ArtccRecord& record, char type);     // 'N', 'L' or 'H'

    // ---- Added with the section parsers: the adders with a rule of their own,
    // the runway heading and the point-name lookup -----------------------------

    // Sets the minor flag: a name that begins with a digit or has at most one
    // character; two characters less than 2,000 m, three or more less than
    // 1,000 m from the [INFO] centre.
    void AddFix(const FixRecord& record);
    // Designators and ends as given; the heading from the two ends.
    void AddRunway(const RunwayRecord& record);
    // Colour field upper-cased; dropped by a hidden GEO category, or by
    // FilterGEO when a RIVER or COAST segment is longer than 10,000 m; the
    // colour resolved with the default 0x406040.
    void AddGeoLine(const GeoRecord& record);
    // Colour field upper-cased and resolved (default 0x406040).
    void AddGeo2Line(const Geo2Record& record);
    // Colour field upper-cased and resolved (default 0x8F7AC0).
    void AddRegionPoint(const RegionPoint& record);
    // Appended with the threshold of the first runway end of its airport and
    // designator; dropped without airports, runways or a matching end.
    void AddIls(const IlsRecord& record);
    // The true direction from end 1 to end 2 in whole degrees (truncated,
    // not normalised: -90 up to 270), on the [INFO] projection.
    int ComputeRunwayHeading(double lat1, double lon1, double lat2, double lon2) const;
    // The first airport, VOR, NDB or fix (in that order) named `name`,
    // compared without regard to case: 1 with its position, else 0.  Under
    // the view lock.
    int FindPointByName(const char* name, double* lat, double* lon) const;

    // ---- The view's log ------------------------------------------------------
    // Written into m_logRing (style and text records, whole or not at all);
    // each write ends with the ring's notice to the main window.

    void ViewLogStyle(int bold, uint32_t colour);
    void ViewLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // A line break first.
    void ViewLogLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // ---- State (guarded by m_csView unless noted) ----------------------------

    int m_nViewId = kMainViewId;
    WayLogRing m_logRing;                        // own lock
    int m_bUseSectorFileColors = 0;
    int m_bStopRequested = 0;                    // radar thread only
    CMainGraph** m_ppOwnerSlot;
    std::recursive_mutex m_csView;
    int m_nIdleTick = 0;                         // radar thread only, 0..9
    CDescentViewDlg* m_pDescentViewDlg = nullptr;
    platform::WindowHandle m_hDescentViewWnd = 0;
    CFineTuningsDlg* m_pFineTuningsDlg = nullptr;
    int m_bFirstPaintDone = 0;
    RadarViewHost* m_pHostWnd = nullptr;
    RadarSize m_sizeHost;                        // set by SetClientSize
    QImage m_backBuffer;
    QImage m_cloudBitmap;                        // the cloud painters' (client size)
    platform::Dc* m_pDC = nullptr;               // the frame's Dc; null between frames

    // [INFO] values besides the projection's (RadarProjection).
    double m_dMagVar = 0.0;
    char m_szPositionName[16];
    char m_szPositionSuffix[4];

    // Loader state.
    int m_bQuietReports = 0;
    uint32_t m_nReports = 0;
    int m_bFirstPass = 1;
    int m_bHonourToggles = 0;
    int m_bSectorReady = 0;
    int m_bKeepViewOnLoad = 0;
    // The airways', SIDs' and STARs' shown flags a layer reload keeps, until
    // the tables are parsed again.
    SegmentShownNames m_keptSegmentShown;
    char m_szSectorFile[260];                    // directory and name
    char m_szSectorDir[260];                     // with its final '/'
    char m_szSectorName[260];                    // as the file is named
    std::unique_ptr<char[]> m_pFileBuf;          // sector text, data file, sentinel, NUL
    int32_t m_nFileLen = 0;
    int32_t m_nSectorLen = 0;
    int32_t m_nSectorLines = 0;
    int32_t m_nCursor = 0;
    int32_t m_nLineNo = 0;
    int32_t m_nReportLine = 0;
    int32_t m_nColumn = 0;
    const char* m_pDefineCursor = nullptr;
    char m_szLine[kSectorLineSize];

    // The load LoadSectorFileOnThread hands to the thread (own lock, so the
    // caller never waits for a frame).
    struct SectorLoadRequest {
        bool pending = false;
        char name[260];
        char directory[260];
        int report = 0;
    };
    std::mutex m_csLoadRequest;
    SectorLoadRequest m_loadRequest;

    // The text's lines, read once per load (SectorLines), and the section
    // scan of BeginSectionScan / NextSectionLine over them: the next line of
    // the block and the line that ends the block.
    SectorLineIndex m_lineIndex;
    char m_szScanHeader[64];
    int m_nScanState = 0;
    int m_bScanBlockFirst = 0;
    int32_t m_nScanLine = 0;
    int32_t m_nScanBlockEnd = 0;

    SectorTables m_tables;
    // The map painters' caches beside the tables (made on first use).
    MapLayerCaches& MapCaches();
    std::unique_ptr<MapLayerCaches> m_pMapCaches;
    mutable PointNameIndex m_pointNames;         // FindPointByName's index of the tables

    // 150 pilot slots, then the point readout's block.
    PilotViewBlock m_pilotViews[kPilotViewBlocks];

private:
    // One layer of the driver: count and parse when the section is new,
    // else draw it when it holds records.  False stops the frame.
    template <class Table, class Parse, class Draw>
    bool RunSectorLayer(SectorId id, Table& table, int displaySwitch, Parse parse, Draw draw);
    void ViewLogVa(bool newLine, const char* format, va_list args);
    void LogLoadFailure(int report, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void ReportNoText(const char* code);
    // The report line of a physical line number: data-file lines count from
    // the start of the data file.
    int32_t ReportLineOf(int32_t lineNo) const;
    // The index of the text in memory (built on first use), or null when no
    // text is ready.
    const SectorLineIndex* SectorLines();
    // The reader's fields as reading up to line i, or up to the end of the
    // text, leaves them.
    void TakeIndexedLine(const SectorLineIndex& index, int32_t i);
    void TakeIndexEnd(const SectorLineIndex& index);
    // Looks for the scan's header from line `from` on: true and the block
    // after it, or false with the scan done.
    bool SeekSectionHeader(const SectorLineIndex& index, int32_t from);
};
