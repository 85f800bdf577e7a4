#pragma once

#include <QString>

// Progress of a long export. The default shows a modal progress dialog with a cancel button and keeps
// the window responsive; tests install their own.
class ExportProgress
{
public:
    virtual ~ExportProgress() = default;
    virtual void start(const QString& label, int maximum) = 0;
    // Returns false once the dealer has cancelled.
    virtual bool update(int value) = 0;
    virtual void finish() = 0;

    static ExportProgress& current();
    static void setCurrent(ExportProgress* progress); // nullptr: the progress dialog
};

// One export's use of the progress: silent for the first few pages, shown after that.
class ExportProgressTracker
{
public:
    static constexpr int QuietPages = 3;

    ExportProgressTracker(const QString& label, int rows);
    ~ExportProgressTracker();
    // After each page; false when the export is to stop.
    bool pageDone(int pages, int rowsDone);

private:
    QString m_label;
    int m_rows;
    bool m_started = false;
};
