// The rules of the ATIS and local weather window, without widgets.
//
// - The ATIS: the text the controller types is kept and sent in its
//   protocol form (g_szAtis: ':' as ';', a line break as "%&", at most 511
//   characters), saved as [NETWORK] "Atis", sent as "A2X_ATIS" on every live
//   way of a pilot or a controller, and published by the node.  Shown again,
//   '%' and '&' are line breaks.
// - The manual METAR: allowed only while the server grants the local-METAR
//   licence (g_bSkillLocalMetar).  Switched on, it is the own METAR in force
//   ("Set this METAR": g_szOwnMetar, the METAR displays, "A2P_WEATHER" to
//   every live pilot way); switched off, the pilots are told to go back to
//   their own source.  "Fill with real METAR" makes the own station's
//   fetched report the own METAR too, and offers it for editing (a station
//   without a report makes it the default text).
// - The clouds subscription: "A2P_SUBSCRIBE_CLOUDS" to every live pilot way
//   and [WEATHER] "Clouds"; the cloud band's tops and base are held within
//   1,000..25,000 ft.
// A save that fails is told by the configuration file's own rule
// (common/config_writes.h); what was set stays in force.
// UI thread.
#pragma once

#include <string>

// What the window sends on the network.
class AtisWeatherOutlet {
public:
    virtual ~AtisWeatherOutlet() = default;
    // The line on every live way whose record's kind is one of `kinds`.
    virtual void SendToLiveWays(const char* line, const char* kinds) = 0;
    // The node sends the ATIS itself, when it is up.
    virtual void PublishAtisOnNode() = 0;
};

class AtisWeatherLogic {
public:
    static constexpr int kAtisMax = 511;            // characters of g_szAtis
    static constexpr int kCloudBandMin = 1000;      // feet
    static constexpr int kCloudBandMax = 25000;
    static constexpr const char* kLocalMetarOffText = "Disabled (Pilots in range will use default METAR source)";
    static constexpr const char* kLocalMetarOnText = "Enabled (Pilots in range will use this METAR)";
    static constexpr const char* kCloudsOffText = "Disabled";
    static constexpr const char* kCloudsOnText = "Enabled";

    explicit AtisWeatherLogic(AtisWeatherOutlet& outlet) : m_outlet(outlet) {}

    // The typed ATIS (lines separated by '\n') in its protocol form, cut to
    // kAtisMax characters.
    static std::string AtisToProtocol(const std::string& typed);
    // The protocol form as the ATIS box shows it (lines separated by '\n').
    static std::string AtisToDisplay(const char* protocol);

    // The window's first showing: g_szAtis from the configuration file, the
    // cloud subscription off.  The ATIS as the box shows it.
    std::string OnFirstShow(const char* iniPath);
    // "Set this ATIS".  False when the ATIS could not be saved (it is sent
    // all the same).
    bool SetThisAtis(const std::string& typed, const char* iniPath);

    // The local-METAR check box was clicked: the manual METAR goes on (only
    // with the licence) or off.  The state in force.
    bool SetLocalMetar(bool on);
    // "Set this METAR": the typed report (one line; line breaks become
    // blanks) becomes the own METAR and goes to the pilots; the manual
    // METAR is switched on with it.  False, and nothing done, without the
    // licence.
    bool SetThisMetar(const std::string& typed);
    // "Fill with real METAR" brought the own station's report (`code` of
    // GetMetarText, net/metar_fetch.h): a report becomes the own METAR
    // (the METAR displays show it; nothing is sent); true when the window's
    // box is to show it.  A station without a report makes the own METAR
    // the default text (kMetarDefaultText) and leaves the box as it is; a
    // failed download changes nothing.
    static bool TakeRealMetar(int code, const std::string& report);

    // The clouds check box was clicked.  False when the setting could not be
    // saved (the subscription is sent all the same).
    bool SetCloudSubscription(bool on, const char* iniPath);
    // The number a tops or base box holds (ReadInt; a box without a number
    // reads 0), held within kCloudBandMin..kCloudBandMax.
    static int ClampCloudBand(const std::string& text);

private:
    AtisWeatherOutlet& m_outlet;
};

// The network side for the program: the live ways of g_peerTable (the lines
// go at each way's next pass) and the node way.
class WayAtisWeatherOutlet : public AtisWeatherOutlet {
public:
    void SendToLiveWays(const char* line, const char* kinds) override;
    // The node's "publish the ATIS" job, and the node woken for it.
    void PublishAtisOnNode() override;
};
