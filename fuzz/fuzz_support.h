// What the fuzz targets share: a log sink that forgets what it is given.
#pragma once

#include "common/way_log_ring.h"

#include <cstdint>

class DiscardLog : public WayLogSink {
public:
    void SetStyle(bool, uint32_t) override {}
    void Append(const char*) override {}
    void AppendLine(const char*) override {}
    void SetEndEffects(uint32_t) override {}
    void StripBraces() override {}
    void StripBraceBlocks() override {}
    void ClearAll() override {}
};
