// COleRichEditCtrl: the rich-text box of the help window.  It streams a
// rich-text file in at its selection through our own RTF reader
// (rtf_reader.h).  The file's pictures, and the result pictures of its
// embedded objects, are shown at the size the file gives (rtf_picture.h);
// each is an image resource of its own in the text's document, named
// "REOLEStorage<n>" with n counted by the control: 1, 2 and so on, going on
// from one file to the next.  The text shows at once; each picture is drawn
// off the UI thread by the control's loader (rtf_picture_loader.h), which
// keeps what it drew, and fills in when it is there: a framed box of its
// size until then.  UI thread only.
#pragma once

#include "controls/rtf_picture_loader.h"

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

    // The count of embedded items the control has named so far.
    int StorageCount() const { return m_storageCount; }

    // What draws and keeps the pictures.
    RtfPictureLoader& Pictures() { return m_pictures; }

private:
    int m_storageCount = 0;
    RtfPictureLoader m_pictures;
};
