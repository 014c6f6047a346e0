/*
 * Reads a whole file into memory and passes it to InsertRtf at the current cursor, which also
 * advances m_storageCount and hands pictures to m_pictures. The cursor is written back and the
 * document marked modified only after InsertRtf reports success.
 */
#include "controls/ole_rich_edit_ctrl.h"

#include "controls/rtf_reader.h"

#include <QTextCursor>
#include <cstdio>
#include <memory>
#include <string>

COleRichEditCtrl::COleRichEditCtrl(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(true); }

int COleRichEditCtrl::StreamInFile(const char* path) {
    if (!path || !*path)
        return 0;
    // The deleter closes the file on every return path.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
    return file ? StreamIn(file.get()) : 0;
}

int COleRichEditCtrl::StreamIn(std::FILE* file) {
    std::string data;
    char chunk[65536];
    size_t got;
    // Reads in chunks until fread returns 0, at end of file or on an error.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.append(chunk, got);
    // A file that fails part way (a directory, an I/O error) is not shown
    // in part.
    if (std::ferror(file))
        return 0;
    QTextCursor cursor = textCursor();
    if (!InsertRtf(data, cursor, &m_storageCount, &m_pictures))
        return 0;
    setTextCursor(cursor);
    document()->setModified(true);
    return 1;
}
