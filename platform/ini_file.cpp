#include "platform/ini_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Serialises every read-modify-write of every file in this process.
std::mutex g_writeMutex;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

enum class LineKind { Other, Comment, Section, Key };

struct Line {
    size_t begin = 0;       // first byte of the line
    size_t contentEnd = 0;  // end of the text before the line end
    size_t end = 0;         // one past the line end (LF), or the file's end
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key value, trimmed
};

std::vector<Line> ParseLines(const std::string& data) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < data.size()) {
        Line line;
        line.begin = pos;
        size_t lf = data.find('\n', pos);
        if (lf == std::string::npos) {
            line.end = data.size();
            line.contentEnd = data.size();
        } else {
            line.end = lf + 1;
            line.contentEnd = (lf > pos && data[lf - 1] == '\r') ? lf - 1 : lf;
        }
        pos = line.end;

        std::string_view content(data.data() + line.begin, line.contentEnd - line.begin);
        std::string_view text = Trim(content);
        if (text.empty()) {
            line.kind = LineKind::Other;
        } else if (text.front() == ';') {
            line.kind = LineKind::Comment;
        } else if (text.front() == '[') {
            size_t close = text.find(']');
            std::string_view inner = text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
            line.kind = LineKind::Section;
            line.name = Trim(inner);
        } else {
            size_t eq = text.find('=');
            if (eq != std::string_view::npos) {
                line.kind = LineKind::Key;
                line.name = Trim(text.substr(0, eq));
                line.value = Trim(text.substr(eq + 1));
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Where a key is, or where it would go.
struct KeyLookup {
    int keyLine = -1;         // the first matching key line
    int firstSection = -1;    // header of the first section with the name
    int insertAfter = -1;     // last key line of that section, or its header
};

KeyLookup FindKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    KeyLookup found;
    bool inSection = false;
    bool inFirstSection = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const Line& line = lines[i];
        if (line.kind == LineKind::Section) {
            inSection = EqualNoCase(line.name, section);
            inFirstSection = inSection && found.firstSection < 0;
            if (inFirstSection) {
                found.firstSection = i;
                found.insertAfter = i;
            }
            continue;
        }
        if (!inSection || line.kind != LineKind::Key)
            continue;
        if (inFirstSection)
            found.insertAfter = i;
        if (found.keyLine < 0 && EqualNoCase(line.name, key))
            found.keyLine = i;
    }
    return found;
}

// The whole file; false (and empty data) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* data) {
    data->clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;  // errno tells why
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data->append(buffer, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok) {
        data->clear();
        errno = EIO;
    }
    return ok;
}

// Looks the key up in the file; false when the file, section or key is absent.
bool LookUpValue(const std::string& path, const char* section, const char* key, std::string* value) {
    if (!section || !key)
        return false;
    std::string data;
    if (!ReadWholeFile(path, &data))
        return false;
    std::vector<Line> lines = ParseLines(data);
    KeyLookup found = FindKey(lines, Trim(section), Trim(key));
    if (found.keyLine < 0)
        return false;
    value->assign(lines[found.keyLine].value);
    return true;
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file by a new one holding `data`: temporary file in the same
// directory, flushed to disk, renamed over the old name.  Called with the
// write mutex held, so the temporary name is unique within the process; the
// process id makes it unique between processes.
bool ReplaceFileAtomically(const std::string& path, const std::string& data) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".tmp%ld", static_cast<long>(::getpid()));
    std::string tempPath = path + suffix;

    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, data) && ::fdatasync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    // The rename itself reaches the disk too, so a crash right after a save
    // finds the new file under the name.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool HasLineBreak(std::string_view text) {
    return text.find('\r') != std::string_view::npos || text.find('\n') != std::string_view::npos;
}

}  // namespace

int IniFile::GetString(const char* section, const char* key, const char* defaultValue, char* out,
                       int outSize) const {
    if (!out || outSize < 1)
        return 0;
    std::string value;
    if (!LookUpValue(path_, section, key, &value))
        value = defaultValue ? defaultValue : "";
    size_t count = value.size();
    if (count > static_cast<size_t>(outSize - 1))
        count = static_cast<size_t>(outSize - 1);
    std::memcpy(out, value.data(), count);
    out[count] = 0;
    return static_cast<int>(count);
}

int IniFile::GetInt(const char* section, const char* key, int defaultValue) const {
    std::string value;
    if (!LookUpValue(path_, section, key, &value) || value.empty())
        return defaultValue;
    size_t i = 0;
    bool negative = false;
    if (value[i] == '+' || value[i] == '-') {
        negative = value[i] == '-';
        ++i;
    }
    // Accumulates the magnitude, saturating just past the int range.
    const int64_t limit = static_cast<int64_t>(INT_MAX) + 1;
    int64_t magnitude = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (value[i] - '0');
        if (magnitude > limit)
            magnitude = limit;
    }
    if (negative)
        return static_cast<int>(-magnitude);  // -limit is INT_MIN
    return magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
}

namespace {

// Why a write cannot go into the file as asked: a name or value that would
// break the file's form.
bool RefusedWrite(const IniWrite& w) {
    if (!w.section || !w.key || !w.value)
        return true;
    if (HasLineBreak(w.section) || HasLineBreak(w.key) || HasLineBreak(w.value))
        return true;
    std::string_view sectionName = Trim(w.section);
    std::string_view keyName = Trim(w.key);
    if (sectionName.empty() || keyName.empty())
        return true;
    return sectionName.find(']') != std::string_view::npos || keyName.find('=') != std::string_view::npos ||
           keyName.front() == ';' || keyName.front() == '[';
}

// The file's text with one key set (the rules at the top of ini_file.h).
std::string ApplyWrite(const std::string& data, const IniWrite& w) {
    std::string_view sectionName = Trim(w.section);
    std::string_view keyName = Trim(w.key);
    std::string_view valueText = w.value;
    std::vector<Line> lines = ParseLines(data);
    KeyLookup found = FindKey(lines, sectionName, keyName);

    std::string updated;
    if (found.keyLine >= 0) {
        // In place: the key as the file spells it, the new value, CRLF.
        const Line& line = lines[found.keyLine];
        updated.reserve(data.size() + valueText.size() + 2);
        updated.append(data, 0, line.begin);
        updated.append(line.name);
        updated.push_back('=');
        updated.append(valueText);
        updated.append("\r\n");
        updated.append(data, line.end, std::string::npos);
    } else if (found.firstSection >= 0) {
        // After the section's last key line (or its header).
        const Line& line = lines[found.insertAfter];
        updated.append(data, 0, line.end);
        if (line.end == line.contentEnd)  // the file's last line, no line end yet
            updated.append("\r\n");
        updated.append(keyName);
        updated.push_back('=');
        updated.append(valueText);
        updated.append("\r\n");
        updated.append(data, line.end, std::string::npos);
    } else {
        updated = data;
        if (!updated.empty() && updated.back() != '\n')
            updated.append("\r\n");
        updated.push_back('[');
        updated.append(sectionName);
        updated.append("]\r\n");
        updated.append(keyName);
        updated.push_back('=');
        updated.append(valueText);
        updated.append("\r\n");
    }
    return updated;
}

}  // namespace

bool IniFile::WriteString(const char* section, const char* key, const char* value) const {
    const IniWrite write{section, key, value};
    return WriteStrings(&write, 1);
}

bool IniFile::WriteStrings(const IniWrite* writes, size_t count) const {
    return Write(writes, count) != IniWriteResult::Failed;
}

IniWriteResult IniFile::Write(const IniWrite* writes, size_t count) const {
    if (!writes && count > 0)
        return IniWriteResult::Failed;
    for (size_t i = 0; i < count; ++i)
        if (RefusedWrite(writes[i]))
            return IniWriteResult::Failed;

    std::lock_guard<std::mutex> lock(g_writeMutex);
    std::string data;
    // A file that exists but cannot be read is never replaced by one that
    // holds only the new keys.
    if (!ReadWholeFile(path_, &data) && errno != ENOENT)
        return IniWriteResult::Failed;
    std::string updated = data;
    for (size_t i = 0; i < count; ++i)
        updated = ApplyWrite(updated, writes[i]);

    if (updated == data && ::access(path_.c_str(), F_OK) == 0)
        return IniWriteResult::Unchanged;
    return ReplaceFileAtomically(path_, updated) ? IniWriteResult::Written : IniWriteResult::Failed;
}

}  // namespace platform
