// The line reader of the sector text and the section scan built on it.
#include "radar/main_graph.h"

#include "common/main_log.h"
#include "common/text_helpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

enum ScanState { kScanDone = 0, kScanSeeking = 1, kScanInBlock = 2 };

void UpperCase(char* text) {
    for (unsigned char* p = reinterpret_cast<unsigned char*>(text); *p; ++p)
        *p = static_cast<unsigned char>(std::toupper(*p));
}

// The line, upper-cased in place, holds the (upper-case) header.  A header
// that starts with a character case does not change ('[') cannot be in a
// line without that character, which spares most lines the upper-casing.
bool HoldsHeader(char* line, const char* header) {
    const unsigned char first = static_cast<unsigned char>(header[0]);
    if (first && std::toupper(first) == std::tolower(first) && !std::strchr(line, header[0]))
        return false;
    UpperCase(line);
    return std::strstr(line, header) != nullptr;
}

}  // namespace

void CMainGraph::ReportNoText(const char* code) {
    ViewLogStyle(0, logcolour::kRed);
    if (std::strcmp(code, "A") == 0)
        ViewLogLine("Error code GNTL A [%d / %d]", static_cast<int>(reinterpret_cast<intptr_t>(m_pFileBuf.get())),
                    m_nFileLen);
    else
        ViewLogLine("Error code GNTL %s", code);
}

int CMainGraph::ReadSectorLine(char* line, size_t size) {
    if (!line || size == 0)
        return 0;
    if (!m_pFileBuf || m_nFileLen <= 0) {
        line[0] = 0;
        ReportNoText("A");
        return 0;
    }
    if (!m_bSectorReady) {
        line[0] = 0;
        ReportNoText("B");
        return 0;
    }
    // Characters the buffer holds besides its NUL.
    const int32_t room = static_cast<int32_t>((size < kSectorLineSize ? size : kSectorLineSize) - 1);
    const char* text = m_pFileBuf.get();
    m_nColumn = 0;
    bool onlyBlanks = true;
    while (m_nCursor < m_nFileLen) {
        const char c = text[m_nCursor++];
        if (c == '\n') {
            ++m_nLineNo;
            continue;
        }
        if (c == '\r') {
            line[m_nColumn] = 0;
            if (onlyBlanks || IsBlankText(line)) {
                m_nColumn = 0;
                onlyBlanks = true;
                continue;
            }
            if (m_nCursor < m_nFileLen && text[m_nCursor] == '\n') {
                ++m_nCursor;
                ++m_nLineNo;
            }
            m_nReportLine = m_nLineNo;
            return 1;
        }
        if ((c == ';' || c == '#') && onlyBlanks) {
            // A comment line: skipped with its line end; the blanks in front
            // of it go with it.
            while (m_nCursor < m_nFileLen) {
                const char s = text[m_nCursor++];
                if (s == '\n') {
                    ++m_nLineNo;
                } else if (s == '\r') {
                    if (m_nCursor < m_nFileLen && text[m_nCursor] == '\n') {
                        ++m_nCursor;
                        ++m_nLineNo;
                    }
                    break;
                }
            }
            m_nColumn = 0;
            continue;
        }
        const int count = c == '\t' ? 8 : 1;
        for (int i = 0; i < count; ++i) {
            if (m_nColumn >= room) {
                // Too long for the buffer: the reading ends here.
                line[m_nColumn] = 0;
                return 0;
            }
            line[m_nColumn++] = c == '\t' ? ' ' : c;
        }
        if (c != ' ' && c != '\t')
            onlyBlanks = false;
    }
    // The end of the text without a CR: no line.
    line[m_nColumn] = 0;
    return 0;
}

int CMainGraph::ReadSectorLineEx(char* line, size_t size) {
    const int result = ReadSectorLine(line, size);
    m_nReportLine = m_nLineNo;
    if (m_nReportLine > m_nSectorLines)
        m_nReportLine = m_nLineNo - m_nSectorLines + 1;
    return result;
}

void CMainGraph::RewindSectorText() {
    m_nCursor = 0;
    m_nLineNo = 0;
    m_nReportLine = 0;
    m_nColumn = 0;
}

int CMainGraph::BeginSectionScan(const char* header) {
    m_nScanState = kScanDone;
    m_bScanBlockFirst = 0;
    if (!header || !*header)
        return kSectionBadHeader;
    std::snprintf(m_szScanHeader, sizeof m_szScanHeader, "%s", header);
    UpperCase(m_szScanHeader);
    RewindSectorText();
    while (ReadSectorLineEx(m_szLine)) {
        if (HoldsHeader(m_szLine, m_szScanHeader)) {
            m_nScanState = kScanInBlock;
            m_bScanBlockFirst = 1;
            return 1;
        }
    }
    return kSectionNotFound;
}

int CMainGraph::NextSectionLine(int* firstOfBlock) {
    for (;;) {
        if (m_nScanState == kScanDone)
            return 0;
        if (!ReadSectorLineEx(m_szLine)) {
            m_nScanState = kScanDone;
            return 0;
        }
        if (m_nScanState == kScanInBlock) {
            if (m_szLine[0] != '[') {
                if (firstOfBlock)
                    *firstOfBlock = m_bScanBlockFirst;
                m_bScanBlockFirst = 0;
                return 1;
            }
            // The block ends here; this line may itself start the next one.
            m_nScanState = kScanSeeking;
        }
        if (HoldsHeader(m_szLine, m_szScanHeader)) {
            m_nScanState = kScanInBlock;
            m_bScanBlockFirst = 1;
        }
    }
}

int CMainGraph::FindSection(const char* header) {
    const int begin = BeginSectionScan(header);
    if (begin != 1)
        return begin;
    int count = 0;
    while (NextSectionLine())
        ++count;
    return count;
}
