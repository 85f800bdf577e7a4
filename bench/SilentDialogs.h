#pragma once

#include "toolkit/Dialogs.h"

#include <cstdio>

// The benchmarks' answers to the program's boxes: messages go to stderr, every question is answered No and
// every file dialog is cancelled.
class SilentDialogs : public Dialogs::Backend
{
public:
    void message(const QString& text, const QString&, Dialogs::Icon) override
    {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    bool question(const QString&, const QString&, Dialogs::Icon) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString openFileName(const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
};
