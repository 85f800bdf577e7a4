#pragma once

#include "report/ReportLayout.h"

#include <QDialog>
#include <deque>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;

// The modal preview of a report: page navigation, zoom, search, printing and export to PDF and Excel.
// Opening it counts the pages with one layout pass that keeps only where each page begins; a page is laid
// out and painted when it is shown, never all pages up front.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const { return int(m_starts.size()); }
    int currentPage() const { return m_current; }
    double zoom() const { return m_zoom; }
    // Pages laid out for display so far (the count pass excluded).
    int pagesLaidOut() const { return m_laidOut; }

    void showPage(int number);
    void setZoom(double factor);
    void fitWidth();
    void fitPage();
    // Finds the text (case-insensitive) after the last hit, wrapping to the first page; false and a
    // message when it occurs nowhere.
    bool find(const QString& text);
    QString highlightedText() const;

    const Page& page(int number);

public Q_SLOTS:
    void print();
    void exportPdf();
    void exportXlsx();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateControls();
    void zoomChosen(int index);

    Report& m_report;
    Paginator m_paginator;
    std::vector<Paginator::Checkpoint> m_starts;
    std::deque<std::pair<int, std::unique_ptr<Page>>> m_cache;
    int m_laidOut = 0;
    int m_current = 1;
    double m_zoom = 1.0;
    QString m_lastSearch;
    int m_hitPage = 0;
    int m_hitItem = -1;
    bool m_shown = false;

    PageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_pageBox;
    QLabel* m_pageTotal;
    QComboBox* m_zoomBox;
    QLineEdit* m_search;
};

} // namespace report
