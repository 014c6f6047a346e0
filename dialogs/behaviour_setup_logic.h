// The behaviour setup's rules without widgets: the controls from the
// settings, OK (the settings from the controls, the trail length, the
// messages to the radars, the save), the sound files and the colours.
//
// The radars are reached through RadarAccess (dialogs/setup_support.h), so
// the rules are tested without radar threads.  UI thread.
#pragma once

#include "dialogs/setup_support.h"

#include <cstdint>
#include <optional>
#include <string>

// What the controls hold.
struct BehaviourForm {
    bool mouseStrips = true;      // radio 1054 "... -> Flight Strips" (else 1055, flight plan)
    bool squawk = false;          // 1083
    bool trails = false;          // 1086
    bool antiCollision = true;    // 1085
    bool feather = true;          // radio 1056 (else 1063, a centre line)
    int rings = 0;                // radio 1064 + rings; -1 when none is checked
    int dataBlock = 0;            // combo 1084's selection; -1 when none
    std::string fontSize;         // edit 1036
    bool radar1SectorColours = false;  // radio 1073 (else 1072)
    bool radar2SectorColours = false;  // radio 1075 (else 1074)
    int trail = 0;                // radio 1200 + trail (kTrailSeconds); -1 when none
};

// The trail lengths of the radios 1200..1205, in seconds.
inline constexpr int kTrailSeconds[6] = {30, 60, 90, 120, 300, 600};

// The colour swatches.
enum class Swatch { Airborne, AirborneIfr, OnGround, Rings };
// The two sounds.
enum class Sound { PrivateMessage, OnAirMessage };

// The colour picker's 16 custom colours at the start of the run.
inline constexpr uint32_t kCustomColours[16] = {0x000AD0D5, 0x00D8D207, 0x000AD020};

namespace behaviour {

// The controls from the settings (OnShowWindow): a trail length of no
// radio's selects 30 s.
BehaviourForm FormFromSettings();
// The font size typed, read as an unsigned number; outside 10..25 it is 16.
int FontSizeFromText(const std::string& text);

}  // namespace behaviour

class BehaviourSetupLogic {
public:
    explicit BehaviourSetupLogic(RadarAccess& radars) : m_radars(radars) {}

    // What OK did that the controls show.
    struct OkResult {
        int fontSize = 16;     // edit 1036 shows it
        int trail = 0;         // the AHT radio now checked
        bool saved = true;     // false: the file could not be written
    };
    // OK: the settings from the controls; WM_RADAR_REDRAW to the radars
    // when the font size changed; each radar's sector-file colours, then
    // the trail length (WM_RADAR_BEHAVIOUR); the save; then every radar
    // reloads its sector file (WM_RADAR_LOAD_SECTOR) so its colours are
    // resolved again.
    OkResult OnOK(const BehaviourForm& form, const char* iniPath);

    // Clamps the trail length, recomputes the trail points and, with
    // `post`, tells the radars to clear their trails (WM_RADAR_BEHAVIOUR).
    void ApplyTrailLength(bool post);

    // A sound file chosen: its path (at most 259 characters) is kept; the
    // text shown.
    static std::string OnSoundChosen(Sound sound, const std::string& path);
    // "Mute": when checked the path is emptied; the text shown.
    static std::string OnSoundMute(Sound sound, bool checked);
    static std::string SoundText(Sound sound);

    // A colour confirmed in the colour dialog (nothing when cancelled): the
    // setting takes it at once, the radars see it after OK.
    static void OnColourChosen(Swatch swatch, std::optional<uint32_t> colour);
    static uint32_t ColourOf(Swatch swatch);

private:
    void PostToEach(uint32_t message);

    RadarAccess& m_radars;
};
