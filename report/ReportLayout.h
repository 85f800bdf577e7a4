#pragma once

#include "report/ReportModel.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <vector>

namespace report {

// One object placed on a page, with its text resolved and its look as its band's hook left it.
struct PageItem {
    const ReportObject* object;
    BandType band;
    QRectF rect; // mm from the page's top-left corner
    QString text;
    QVariant value; // numbers and dates keep their type (workbooks write them as such)
    QColor fill;
    FrameStyle frame;
    double frameWidth;
    QColor frameColor;
};

struct Page {
    int number = 0;
    QSizeF size; // mm
    std::vector<PageItem> items;
};

// The layout pass: turns the report's bands and rows into pages, one page at a time, so that nothing but
// the page being written is held. A checkpoint taken before a page lets a later pass lay out that page
// again without the pages before it (the preview renders pages on demand this way).
class Paginator
{
public:
    struct Checkpoint {
        int page = 1;
        int stage = 0;
        int master = 0;
        int detail = -1;
    };

    explicit Paginator(Report& report);
    ~Paginator();

    bool atEnd() const;
    Checkpoint checkpoint() const;
    void seek(const Checkpoint& at);
    // Lays out the next page into `page` (cleared first); with nullptr only the position moves on.
    // Returns false when every page has been laid out.
    bool next(Page* page);

    int masterRowCount() const { return m_masterCount; }
    int masterRowsDone() const { return m_master; }
    QDateTime printTime() const { return m_printTime; }

private:
    struct Segment;
    struct Compiled;
    enum Stage { Start, Rows, Summary, Done };

    void compile();
    void beginGroup();
    double place(BandType type, double y, ReportSource* source, int row, bool runHook);
    void runHook(Band& band, ReportSource* source, int row);
    QVariant evaluate(Compiled& c, const ReportObject& o, ReportSource* source, int row, QString* text);
    QString display(const ReportObject& o, const QVariant& value) const;
    double sumOf(const QString& field);
    int resolve(ReportSource* source, const QString& field) const;
    double height(BandType type) const;
    bool shows(BandType type) const;

    Report& m_report;
    ReportSource* m_masterSource;
    ReportSource* m_detailSource;
    QDateTime m_printTime;
    std::vector<std::vector<Compiled>> m_compiled;
    QHash<QString, double> m_sums;
    Page* m_out = nullptr;

    int m_masterCount = 0;
    int m_page = 1;
    int m_stage = Start;
    int m_master = 0;
    int m_detail = -1;
    int m_detailCount = 0;
};

} // namespace report
