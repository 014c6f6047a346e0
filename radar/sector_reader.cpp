// The line reader of the sector text and the section scan built on it.
//
// A load reads its text once into the view's line index (the first scan
// after the text is in memory builds it); every section scan then walks
// the index: from each line that holds its header over the block up to the
// next line that begins with '['.  Each line a scan hands out leaves the
// reader's fields (cursor, line number, report line, column, m_szLine)
// exactly as reading the text up to it would.
#include "radar/main_graph.h"

#include "common/main_log.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

enum ScanState { kScanDone = 0, kScanInBlock = 1 };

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
    SectorReaderPos pos{m_nCursor, m_nLineNo};
    const char* got = nullptr;
    int32_t column = 0;
    const int result = ReadSectorTextLine(m_pFileBuf.get(), m_nFileLen, pos, line, room, &got, &column);
    if (result && got != line) {
        std::memcpy(line, got, static_cast<size_t>(column));
        line[column] = 0;
    }
    m_nCursor = pos.cursor;
    m_nLineNo = pos.lineNo;
    m_nColumn = column;
    if (result)
        m_nReportLine = m_nLineNo;
    return result;
}

int CMainGraph::ReadSectorLineEx(char* line, size_t size) {
    const int result = ReadSectorLine(line, size);
    m_nReportLine = ReportLineOf(m_nLineNo);
    return result;
}

int32_t CMainGraph::ReportLineOf(int32_t lineNo) const {
    return lineNo > m_nSectorLines ? lineNo - m_nSectorLines + 1 : lineNo;
}

void CMainGraph::RewindSectorText() {
    m_nCursor = 0;
    m_nLineNo = 0;
    m_nReportLine = 0;
    m_nColumn = 0;
}

const SectorLineIndex* CMainGraph::SectorLines() {
    if (!m_pFileBuf || m_nFileLen <= 0 || !m_bSectorReady)
        return nullptr;
    if (!m_lineIndex.IsOf(m_pFileBuf.get(), m_nFileLen))
        m_lineIndex.Build(m_pFileBuf.get(), m_nFileLen, static_cast<int32_t>(kSectorLineSize - 1));
    return &m_lineIndex;
}

void CMainGraph::TakeIndexedLine(const SectorLineIndex& index, int32_t i) {
    const SectorLineIndex::Line& line = index.At(i);
    std::memcpy(m_szLine, index.TextOf(line), static_cast<size_t>(line.length));
    m_szLine[line.length] = 0;
    m_nCursor = line.cursor;
    m_nLineNo = line.lineNo;
    m_nColumn = line.length;
    m_nReportLine = ReportLineOf(line.lineNo);
}

void CMainGraph::TakeIndexEnd(const SectorLineIndex& index) {
    std::snprintf(m_szLine, sizeof m_szLine, "%s", index.EndText().c_str());
    m_nCursor = index.EndPos().cursor;
    m_nLineNo = index.EndPos().lineNo;
    m_nColumn = index.EndColumn();
    m_nReportLine = ReportLineOf(m_nLineNo);
    m_nScanState = kScanDone;
}

bool CMainGraph::SeekSectionHeader(const SectorLineIndex& index, int32_t from) {
    // A header that begins with '[' stands only in a line that holds one.
    const bool bracket = m_szScanHeader[0] == '[';
    for (int32_t i = bracket ? index.NextWithBracket(from) : from; i < index.Count();
         i = bracket ? index.NextWithBracket(i + 1) : i + 1) {
        TakeIndexedLine(index, i);
        if (HoldsHeader(m_szLine, m_szScanHeader)) {
            m_nScanState = kScanInBlock;
            m_bScanBlockFirst = 1;
            m_nScanLine = i + 1;
            m_nScanBlockEnd = index.NextOpening(i + 1);
            return true;
        }
    }
    TakeIndexEnd(index);
    return false;
}

int CMainGraph::BeginSectionScan(const char* header) {
    m_nScanState = kScanDone;
    m_bScanBlockFirst = 0;
    if (!header || !*header)
        return kSectionBadHeader;
    std::snprintf(m_szScanHeader, sizeof m_szScanHeader, "%s", header);
    UpperCase(m_szScanHeader);
    RewindSectorText();
    const SectorLineIndex* index = SectorLines();
    if (!index) {
        // No text to read: the reader says why.
        ReadSectorLineEx(m_szLine);
        return kSectionNotFound;
    }
    return SeekSectionHeader(*index, 0) ? 1 : kSectionNotFound;
}

int CMainGraph::NextSectionLine(int* firstOfBlock) {
    const SectorLineIndex* index = m_nScanState == kScanDone ? nullptr : SectorLines();
    if (!index)
        return 0;
    for (;;) {
        if (m_nScanLine < m_nScanBlockEnd) {
            TakeIndexedLine(*index, m_nScanLine++);
            if (firstOfBlock)
                *firstOfBlock = m_bScanBlockFirst;
            m_bScanBlockFirst = 0;
            return 1;
        }
        if (m_nScanBlockEnd >= index->Count()) {
            TakeIndexEnd(*index);
            return 0;
        }
        // The block ends at a line that begins with '['; that line may
        // itself start the next one.
        if (!SeekSectionHeader(*index, m_nScanBlockEnd))
            return 0;
    }
}

int CMainGraph::FindSection(const char* header) {
    const int begin = BeginSectionScan(header);
    if (begin != 1)
        return begin;
    const SectorLineIndex& index = *SectorLines();
    int count = 0;
    for (;;) {
        count += m_nScanBlockEnd - m_nScanLine;
        if (m_nScanBlockEnd >= index.Count()) {
            TakeIndexEnd(index);
            return count;
        }
        if (!SeekSectionHeader(index, m_nScanBlockEnd))
            return count;
    }
}
