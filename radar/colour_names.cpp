/*
 * Turns a colour field of the map's line and area sections into a 0x00BBGGRR colour. In the
 * program's own colours it matches the field's start against the built-in names. In the sector
 * file's colours it reads a number or looks the field up in the shared #define table. The
 * section's default is the last resort in both modes.
 */
#include "radar/colour_names.h"

#include "radar/define_table.h"
#include "radar/section_fields.h"

const ColorNameEntry g_colorNameTable[kColorNameCount] = {
    {"DEFAULT", 0x406040}, {"ALERT", 0x0B2FC1},   {"aqua", 0x8C9317},     {"blue", 0x8D3427},
    {"build", 0x4D6871},   {"Coast", 0x7A5F0C},   {"DANGE", 0x03037A},    {"fuchsia", 0x802E8B},
    {"gray", 0x5C5C5C},    {"green", 0x1B852B},   {"lime", 0x18A39F},     {"maroon", 0x045C97},
    {"MILIT", 0x129A94},   {"navy", 0x746C38},    {"olive", 0x288448},    {"PROHI", 0x0D0A8A},
    {"purple", 0x3306B7},  {"red", 0x0004BD},     {"RESTR", 0x0D4B75},    {"silver", 0x728C8F},
    {"teal", 0x506C7C},    {"TEMPO", 0x334099},   {"WARNI", 0x3A0589},    {"white", 0xFFFFFF},
    {"yellow", 0x02A0B3},  {"orange", 0x5396FB},  {"River", 0x8D3427},    {"Lowres", 0x5C5C5C},
    {"Runway", 0x557577},  {"Taxiway", 0x466162}, {"Country", 0x1698A7},  {"State", 0x127B87},
    {"Building", 0x4D6871}, {"Tower", 0x0372AD},  {"Select", 0x5C5C5C},   {"Parking", 0x528175},
    {"Expand", 0x5C5C5C},  {"Stopline", 0x02ACD0}, {"Fuel", 0x0EBCB4},    {"grey", 0x5C5C5C},
    {"Lake", 0x6A783D},    {"Rway", 0x557577},
};

uint32_t ResolveMapColor(const char* field, int useSectorFileColors, uint32_t sectionDefault) {
    // A null field is read as empty, and an empty field's first letter matches no name.
    const char* text = field ? field : "";
    if (!useSectorFileColors) {
        // Most entries differ in their first letter already.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        // Example: for "BUILDING" only names that start with b reach the full compare. "blue"
        // fails at its second letter, and "build" matches before "Building" is reached.
        const char first = lower(text[0]);
        for (const ColorNameEntry& entry : g_colorNameTable)
            if (lower(entry.m_pszName[0]) == first && sector::StartsWithNoCase(text, entry.m_pszName))
                return entry.m_rgb;
        if (sector::StartsWithDigit(text))
            return sector::ReadDigits(text);
        return sectionDefault;
    }
    if (sector::StartsWithDigit(text))
        return sector::ReadDigits(text);
    // Any field that is neither empty nor numeric goes to LookupDefineColor, which takes
    // g_csDefineTable.
    if (*text)
        return LookupDefineColor(text);
    return sectionDefault;
}
