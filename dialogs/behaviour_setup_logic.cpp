/*
 * Converts the behaviour settings between their globals and a BehaviourForm, and applies a
 * submitted form. OnOK writes the globals under RadarSettingsLock, applies each sector-colour
 * choice to the radars that exist, recomputes the trail points and saves the settings. It then
 * posts redraw, behaviour and sector-reload messages to each existing radar. Sound paths and
 * swatch colours are read and written directly through PathOf and SettingOf.
 */
#include "dialogs/behaviour_setup_logic.h"

#include "common/config.h"
#include "common/messages.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "dialogs/setup_support.h"

#include <cctype>
#include <cstdio>

namespace {

char* PathOf(Sound sound) {
    // Any sound other than PrivateMessage maps to the on-air path.
    return sound == Sound::PrivateMessage ? g_szPrivateMessageWav : g_szOnAirMessageWav;
}

uint32_t* SettingOf(Swatch swatch) {
    switch (swatch) {
    case Swatch::Airborne: return &g_rgbAirborne;
    case Swatch::AirborneIfr: return &g_rgbAirborneIFR;
    case Swatch::OnGround: return &g_rgbOnGround;
    case Swatch::Rings: return &g_rgbRings;
    }
    // A value outside the four listed swatches falls back to the rings colour.
    return &g_rgbRings;
}

constexpr int kDefaultFontSize = 16;
// This is the longest path kept, one less than the buffer so the NUL fits. It is used for both
// sounds.
constexpr size_t kPathChars = sizeof g_szPrivateMessageWav - 1;

}  // namespace

// ---------------------------------------------------------------- controls

namespace behaviour {

BehaviourForm FormFromSettings() {
    BehaviourForm form;
    form.mouseStrips = g_cMouseOnAircraft == 'S';
    form.squawk = g_bDisplaySquawk != 0;
    form.trails = g_bDrawAHT != 0;
    form.antiCollision = g_bAntiCollision != 0;
    form.feather = g_bDrawFeather != 0;
    form.rings = g_nRings;
    form.dataBlock = g_nDataBlock;
    form.fontSize = std::to_string(static_cast<unsigned>(g_nFontSizeBlock));
    form.radar1SectorColours = g_bRadar1UseSectorFileColors != 0;
    form.radar2SectorColours = g_bRadar2UseSectorFileColors != 0;
    form.trail = 0;
    // The form gets the last index whose seconds equal g_nAHTLength, or 0 when none match.
    for (int i = 0; i < 6; ++i)
        if (g_nAHTLength == kTrailSeconds[i])
            form.trail = i;
    return form;
}

int FontSizeFromText(const std::string& text) {
    unsigned long size = 0;
    for (char c : text) {
        // Reading stops at the first non-digit. Stopping once the value passes 1000 keeps the
        // multiplication from growing without bound.
        if (!std::isdigit(static_cast<unsigned char>(c)) || size > 1000)
            break;
        size = size * 10 + static_cast<unsigned long>(c - '0');
    }
    // For example, "18" gives 18, "12px" gives 12, and "9", "30" and "" each give 16.
    return size >= 10 && size <= 25 ? static_cast<int>(size) : kDefaultFontSize;
}

}  // namespace behaviour

// ---------------------------------------------------------------- OK

BehaviourSetupLogic::OkResult BehaviourSetupLogic::OnOK(const BehaviourForm& form, const char* iniPath) {
    OkResult result;
    {
        // All the globals are written under one lock, so the radars read a consistent set.
        RadarSettingsLock radars;
        g_cMouseOnAircraft = form.mouseStrips ? 'S' : 'P';
        g_bDisplaySquawk = form.squawk ? 1 : 0;
        g_bDrawAHT = form.trails ? 1 : 0;
        g_bAntiCollision = form.antiCollision ? 1 : 0;
        g_bDrawFeather = form.feather ? 1 : 0;
        g_nDataBlock = form.dataBlock >= 0 ? form.dataBlock : 0;
        // A dataBlock below 0 becomes 0, and a ring count outside 0..5 becomes 0.
        g_nRings = form.rings >= 0 && form.rings <= 5 ? form.rings : 0;

        const int previousFontSize = g_nFontSizeBlock;
        g_nFontSizeBlock = result.fontSize = behaviour::FontSizeFromText(form.fontSize);
        // The redraw is posted only when the font size actually changed.
        if (g_nFontSizeBlock != previousFontSize)
            PostToEach(msg::WM_RADAR_REDRAW);

        int* const useSectorColours[2] = {&g_bRadar1UseSectorFileColors, &g_bRadar2UseSectorFileColors};
        const bool chosen[2] = {form.radar1SectorColours, form.radar2SectorColours};
        for (int radar = 0; radar < 2; ++radar) {
            // For a radar that does not exist, neither the radar nor its global flag is touched.
            if (!m_radars.Exists(radar))
                continue;
            m_radars.SetUseSectorFileColors(radar, chosen[radar] ? 1 : 0);
            *useSectorColours[radar] = chosen[radar] ? 1 : 0;
        }

        // An out-of-range trail index becomes 0, and the result reports the index actually used.
        result.trail = form.trail >= 0 && form.trail < 6 ? form.trail : 0;
        g_nAHTLength = kTrailSeconds[result.trail];
        ApplyTrailLength(true);
    }
    // The settings are saved after the lock is released.
    result.saved = SaveBehaviourSettings(iniPath);
    // Every radar reads its sector file again, so its colours are resolved
    // anew.
    PostToEach(msg::WM_RADAR_LOAD_SECTOR);
    return result;
}

void BehaviourSetupLogic::ApplyTrailLength(bool post) {
    {
        RadarSettingsLock radars;
        RecomputeTrailPoints();
    }
    if (post)
        PostToEach(msg::WM_RADAR_BEHAVIOUR);
}

void BehaviourSetupLogic::PostToEach(uint32_t message) {
    // Only the two radar slots that exist receive the message.
    for (int radar = 0; radar < 2; ++radar)
        if (m_radars.Exists(radar))
            m_radars.Post(radar, message);
}

// ---------------------------------------------------------------- sounds and colours

std::string BehaviourSetupLogic::OnSoundChosen(Sound sound, const std::string& path) {
    // The path is cut to kPathChars characters before being copied, so it always fits its buffer.
    std::snprintf(PathOf(sound), kPathChars + 1, "%s", path.substr(0, kPathChars).c_str());
    return SoundText(sound);
}

std::string BehaviourSetupLogic::OnSoundMute(Sound sound, bool checked) {
    // Checking mute empties the path. Unchecking does not restore the old path.
    if (checked)
        PathOf(sound)[0] = 0;
    return SoundText(sound);
}

std::string BehaviourSetupLogic::SoundText(Sound sound) { return PathOf(sound); }

void BehaviourSetupLogic::OnColourChosen(Swatch swatch, std::optional<uint32_t> colour) {
    // With no colour chosen, nothing changes.
    if (!colour)
        return;
    RadarSettingsLock radars;
    *SettingOf(swatch) = *colour & 0x00FFFFFFu;
    // The line colours derived from the swatches are recomputed under the same lock.
    RecomputeLowerLineColours();
}

uint32_t BehaviourSetupLogic::ColourOf(Swatch swatch) { return *SettingOf(swatch); }
