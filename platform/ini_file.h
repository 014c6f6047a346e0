// Private-profile (INI) files: get string, get int, write string, key by key.
//
// File form: "[Section]" lines open a section, "Key=Value" lines hold a key,
// lines whose first non-blank character is ';' are comments; every other
// line (blank or not) is kept as it is and otherwise ignored.  Keys before the
// first section belong to no section and are never found.
//
// Reading
//   - Section and key names are compared without regard to ASCII case;
//     surrounding blanks (space, tab, CR, VT, FF) of names in the file and of
//     the names given by the caller are ignored.
//   - The first matching key wins, searched through every section of that
//     name in file order.
//   - A value is the text after the first '=', with its surrounding blanks
//     removed and its inner blanks kept.  Quotes are not removed.
//   - A missing file, section or key gives the default.
//   - Line ends may be CRLF or LF.
//
// Writing
//   - Changes the first matching key line in place ("Key=Value" with the key
//     spelled as the file spells it); every other line, comment and line end
//     is kept byte for byte and in its order.
//   - A missing key is appended after the last key line of the first section
//     of that name (right after its header when it has none); a missing
//     section is appended, with the key, at the end of the file.  The file is
//     created on the first write.
//   - Lines that are written get CRLF.
//   - The new contents go to a temporary file in the same directory that then
//     replaces the file by rename, so a reader (in this process or another)
//     sees the old file or the new one, never a part.  Writers in this
//     process are serialised by one process-wide mutex, so concurrent writers
//     never lose each other's keys.  Writing unchanged contents touches
//     nothing.
//   - WriteStrings sets several keys, in order, in one replacement of the
//     file: the file holds all of them afterwards or none.
//   - A file that exists but cannot be read is left alone (the write fails)
//     rather than replaced by one that holds only the new keys.
//   - A write that would break the file's form is refused (false, nothing
//     written): an empty section or key name, a section name holding ']', a
//     key name holding '=' or starting with ';' or '[', and CR or LF in any of
//     the three texts.
//
// Any thread may call any function.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// One key to set: section, key, value.
struct IniWrite {
    const char* section;
    const char* key;
    const char* value;
};

// What a write did: the file replaced, left as it was because it already
// held every value, or not written (refused or failed; the file unchanged).
enum class IniWriteResult { Written, Unchanged, Failed };

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // Copies the value (or `defaultValue` when the key is absent; null counts
    // as "") into `out`, cut to `outSize` - 1 characters and terminated.
    // Returns the number of characters copied, without the terminator; 0 and
    // nothing written when `out` is null or `outSize` is below 1.  A null
    // section or key counts as absent.
    int GetString(const char* section, const char* key, const char* defaultValue, char* out,
                  int outSize) const;

    // The value read as a decimal integer: an optional sign and the leading
    // decimal digits; reading stops at the first other character ("12ab" is
    // 12, "1.9" is 1), and a value without leading digits ("abc", "-x") is 0.
    // Magnitudes beyond the int range saturate at INT_MIN / INT_MAX.  An
    // absent key, and a key whose value is empty, gives `defaultValue`.
    int GetInt(const char* section, const char* key, int defaultValue) const;

    // Sets one key (see Writing above).  True when the file holds the value
    // afterwards; false when the write was refused or failed (the file is
    // then unchanged).
    bool WriteString(const char* section, const char* key, const char* value) const;

    // Sets `count` keys, in order, in one replacement of the file.  True
    // when the file holds all of them afterwards; false, with the file
    // unchanged, when any of them is refused or the write failed.
    bool WriteStrings(const IniWrite* writes, size_t count) const;
    // The same, telling a write from one that had nothing to change.
    IniWriteResult Write(const IniWrite* writes, size_t count) const;

private:
    std::string path_;
};

}  // namespace platform
