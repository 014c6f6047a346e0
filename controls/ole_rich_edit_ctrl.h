// COleRichEditCtrl: the rich-text box of the help window.  It streams a
// rich-text file in at its selection through our own RTF reader
// (rtf_reader.h); pictures and embedded objects of the file are skipped.
// UI thread only.
#pragma once

#include <QTextEdit>
#include <cstdio>

class COleRichEditCtrl : public QTextEdit {
    Q_OBJECT

public:
    explicit COleRichEditCtrl(QWidget* parent = nullptr);

    // Streams the rich-text file `path` in, replacing the selection, and
    // marks the text modified: 1.  0, and the text unchanged, when the name
    // is empty or the file cannot be opened, cannot be read or is not rich
    // text.
    int StreamInFile(const char* path);
    // The same from a file opened for reading: 0 when reading fails part
    // way (nothing of it is shown).
    int StreamIn(std::FILE* file);
};
