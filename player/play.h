// The players of quill-picture-player: each draws one picture of the given
// size (or its own, when the size is empty) and gives its PNG, or nothing
// when it cannot.
#pragma once

#include <QSize>
#include <string>

// A Windows metafile, played by libwmf.
std::string PlayWindowsMetafile(std::string wmf, QSize size);
// An enhanced metafile, turned into SVG by libemf2svg and drawn by Qt SVG.
// Needs a QGuiApplication (for the fonts of its texts).
std::string PlayEnhancedMetafile(std::string emf, QSize size);

// Whether an allocation of the process has failed since it started
// (allocation_watch.cpp).
bool AnAllocationFailed();
