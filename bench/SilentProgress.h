#pragma once

#include "report/ExportProgress.h"

// Export progress nobody watches: never cancelled.
class SilentProgress : public ExportProgress
{
public:
    void start(const QString&, int) override {}
    bool update(int) override { return true; }
    void finish() override {}
};
