// The rules of the METARs window, without widgets: what a request fetches,
// and where the controls go.
//
// A request is either a typed list of ICAO codes (mode 1, the input box,
// Enter or "Get", and the messaging window's ".WX codes") or every airport
// of the loaded sector (mode 0, "All in SCT", fetched by a worker that the
// main radar starts).  Each request empties the list first; the reports of
// earlier requests never reach it afterwards (net/metar_fetch.h).
//
// The input row (the input box, "Get" and "All in SCT") is shown only while
// the window is active: losing the activation folds the row away and the
// window loses the row's height; getting it back unfolds the row and gives
// the window back exactly the height it had.  UI thread.
#pragma once

#include <QRect>
#include <QSize>
#include <string>

// What a request needs of the window and of the program.
class MetarsOutlet {
public:
    virtual ~MetarsOutlet() = default;
    // Empties the list of reports.
    virtual void ClearList() = 0;
    // A new request: the reports of every earlier one are retired.
    virtual void NewRequest() = 0;
    // Starts the worker of a typed list (upper case); false when it could
    // not start.
    virtual bool StartTyped(const std::string& list) = 0;
    // Asks the main radar for the reports of its sector's airports.
    virtual void StartSector() = 0;
};

class MetarsLogic {
public:
    enum Mode { kAllInSector = 0, kTypedList = 1 };
    static constexpr int kInputMax = 1023;  // characters of the input box

    explicit MetarsLogic(MetarsOutlet& outlet) : m_outlet(outlet) {}

    // Enter or "Get": a non-empty input (its first kInputMax characters)
    // becomes the typed list, in upper case, and is fetched; an empty one
    // does nothing.  True when a request was made.
    bool OnOK(const std::string& input);
    // "All in SCT".
    void OnAllInSct();
    // The messaging window's ".WX codes": the codes as a typed request.
    void RequestMetarsFor(const std::string& list);
    // The typed list (its first kInputMax characters, upper case) and mode
    // 1, without a request yet.
    void SetTypedList(const std::string& list);
    // A request for the present mode: the list is emptied, then the typed
    // list is fetched (an empty one fetches nothing) or the sector's airports
    // are asked for (not while the program closes).
    void StartRequest();

    Mode GetMode() const { return m_nMode; }
    // What the input box shows.
    const std::string& TypedList() const { return m_szTypedList; }

private:
    MetarsOutlet& m_outlet;
    Mode m_nMode = kTypedList;
    std::string m_szTypedList;
};

// Where the METARs window's controls go.  The window's growth since its
// first layout widens the input box ("Get" stays 4 pixels right of it),
// moves "All in SCT" right with the right edge, and goes to the list.
// With the input row folded away the list starts where the row was.
struct MetarsLayout {
    QRect input;
    QRect get;
    QRect allInSct;
    QRect list;

    // The layout of a window of `size`, from the first layout `initial` of a
    // window of `initialSize`; `rowShown` tells whether the input row is
    // there.
    static MetarsLayout For(const MetarsLayout& initial, QSize initialSize, QSize size, bool rowShown);
    // The height the input row takes: the input box's height and 6 pixels.
    static int RowHeight(const MetarsLayout& initial) { return initial.input.height() + 6; }
};

// The fold of the input row: the window's height with and without it.
// Unfolding gives back exactly the height the window had when it folded,
// whatever the platform made of the folded size meanwhile.
class InputRowFold {
public:
    explicit InputRowFold(int rowHeight) : m_nRowHeight(rowHeight) {}

    bool Folded() const { return m_bFolded; }
    // The window of `height` folds the row away: its new height.
    int Fold(int height);
    // The folded window (now of `height`) shows the row again: its new
    // height.
    int Unfold(int height);
    // The height of the window with the row shown, for its saved place.
    int UnfoldedHeight(int height) const;
    int RowHeight() const { return m_nRowHeight; }

private:
    int m_nRowHeight;
    bool m_bFolded = false;
    int m_nFullHeight = 0;
};
