/*
 * A dialog that previews a report one page at a time. The constructor runs the paginator once over
 * the whole report without output, keeping a checkpoint before each page. page() later seeks to a
 * checkpoint and lays out only that page, keeping the most recent pages in a small
 * first-in-first-out cache. Navigation, zoom and search all end in showPage(), which clamps the
 * number, fetches the page, marks the search hit and resizes the PageView. Search walks the pages
 * forward from the last hit and wraps to the first page.
 */
#include "report/ReportPreview.h"

#include "report/PagePainter.h"
#include "report/PdfExport.h"
#include "report/ReportPrinter.h"
#include "report/WorkbookExport.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

namespace {
// References returned by page() stay usable until this many other pages have been laid out.
constexpr size_t CachedPages = 6;
// At 96 dpi one millimetre is about 3.78 pixels, so a 210 mm wide page is about 794 pixels at
// 100%.
constexpr double ScreenDotsPerMm = 96.0 / 25.4;
} // namespace

// The shown page, painted at the preview's zoom.
class PageView : public QWidget
{
public:
    PageView(ReportPreview* preview)
        : m_preview(preview)
    {
        setAutoFillBackground(false);
    }
    void setPage(const Page* page, double zoom, std::vector<const PageItem*> marked)
    {
        m_page = page;
        m_zoom = zoom;
        m_marked = std::move(marked);
        const QSizeF mm = page ? page->size : QSizeF(210, 297);
        // A 16-pixel grey border around the sheet; paintEvent() and showPage() use the same 16
        // pixels.
        const int margin = 16;
        setFixedSize(int(mm.width() * ScreenDotsPerMm * zoom) + 2 * margin,
                     int(mm.height() * ScreenDotsPerMm * zoom) + 2 * margin);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        if (!m_page)
            return;
        const QRect sheet = rect().adjusted(16, 16, -16, -16);
        painter.fillRect(sheet.translated(3, 3), QColor(70, 70, 70));
        painter.fillRect(sheet, Qt::white);
        // paintPage() expects its origin at the page's top-left corner; the clip keeps drawing
        // inside the white sheet.
        painter.translate(sheet.topLeft());
        painter.setClipRect(QRect(QPoint(0, 0), sheet.size()));
        paintPage(painter, *m_page, ScreenDotsPerMm * m_zoom, m_marked);
    }

private:
    ReportPreview* m_preview;
    const Page* m_page = nullptr;
    double m_zoom = 1;
    std::vector<const PageItem*> m_marked;
};

ReportPreview::ReportPreview(Report& report, QWidget* parent)
    : QDialog(parent)
    , m_report(report)
    , m_paginator(report)
{
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("Rapor Önizleme") : report.title);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 760);

    // A counting pass: next(nullptr) moves the position and runs the band hooks but builds no
    // items. m_starts[i] is the position before page i + 1.
    while (!m_paginator.atEnd()) {
        m_starts.push_back(m_paginator.checkpoint());
        m_paginator.next(nullptr);
    }

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ErrorBox::connect(bar->addAction(QStringLiteral("Yazdır")), &QAction::triggered, this, &ReportPreview::print);
    ErrorBox::connect(bar->addAction(QStringLiteral("PDF")), &QAction::triggered, this, &ReportPreview::exportPdf);
    ErrorBox::connect(bar->addAction(QStringLiteral("Excel")), &QAction::triggered, this, &ReportPreview::exportXlsx);
    bar->addSeparator();
    ErrorBox::connect(bar->addAction(QStringLiteral("|<")), &QAction::triggered, this, [this] { showPage(1); });
    ErrorBox::connect(bar->addAction(QStringLiteral("<")), &QAction::triggered, this,
                      [this] { showPage(m_current - 1); });
    m_pageBox = new QSpinBox(bar);
    // The range stays 1..1 even when the report has no pages.
    m_pageBox->setRange(1, std::max(1, pageCount()));
    // Without keyboard tracking, valueChanged fires only when an entry is committed, not on every
    // digit typed.
    m_pageBox->setKeyboardTracking(false);
    bar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(QStringLiteral(" / %1 ").arg(pageCount()), bar);
    bar->addWidget(m_pageTotal);
    ErrorBox::connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) { showPage(value); });
    ErrorBox::connect(bar->addAction(QStringLiteral(">")), &QAction::triggered, this,
                      [this] { showPage(m_current + 1); });
    ErrorBox::connect(bar->addAction(QStringLiteral(">|")), &QAction::triggered, this,
                      [this] { showPage(pageCount()); });
    bar->addSeparator();
    m_zoomBox = new QComboBox(bar);
    m_zoomBox->addItems({QStringLiteral("Sayfa Genişliği"), QStringLiteral("Tüm Sayfa"), QStringLiteral("%50"),
                         QStringLiteral("%75"), QStringLiteral("%100"), QStringLiteral("%150"),
                         QStringLiteral("%200")});
    // 100% is shown until showEvent() switches to the page width, once the viewport has its size.
    m_zoomBox->setCurrentIndex(4);
    bar->addWidget(m_zoomBox);
    ErrorBox::connect(m_zoomBox, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    bar->addSeparator();
    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(QStringLiteral("Ara"));
    m_search->setMaximumWidth(180);
    bar->addWidget(m_search);
    auto findNext = [this] {
        if (!m_search->text().isEmpty())
            find(m_search->text());
    };
    ErrorBox::connect(m_search, &QLineEdit::returnPressed, this, findNext);
    ErrorBox::connect(bar->addAction(QStringLiteral("Bul")), &QAction::triggered, this, findNext);

    m_view = new PageView(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    showPage(1);
}

ReportPreview::~ReportPreview() = default;

// number must be 1..pageCount(), since it indexes m_starts. A miss lays out the page again from
// its checkpoint and drops the oldest cached page when the cache is full.
const Page& ReportPreview::page(int number)
{
    for (auto& [n, page] : m_cache)
        if (n == number)
            return *page;
    auto page = std::make_unique<Page>();
    m_paginator.seek(m_starts[size_t(number - 1)]);
    m_paginator.next(page.get());
    ++m_laidOut;
    if (m_cache.size() >= CachedPages)
        m_cache.pop_front();
    m_cache.emplace_back(number, std::move(page));
    return *m_cache.back().second;
}

void ReportPreview::showPage(int number)
{
    if (pageCount() == 0)
        return;
    // The hit item is kept only when moving to the page that holds it; moving anywhere else clears
    // it.
    number = std::clamp(number, 1, pageCount());
    if (number != m_current)
        m_hitItem = m_hitPage == number ? m_hitItem : -1;
    m_current = number;
    const Page& p = page(number);
    std::vector<const PageItem*> marked;
    if (m_hitPage == number && m_hitItem >= 0 && size_t(m_hitItem) < p.items.size())
        marked.push_back(&p.items[size_t(m_hitItem)]);
    const PageItem* hit = marked.empty() ? nullptr : marked.front();
    m_view->setPage(&p, m_zoom, std::move(marked));
    if (hit) {
        const double dots = ScreenDotsPerMm * m_zoom;
        // The scroll target is the hit's centre plus the 16-pixel border; the margins are half the
        // item's width or its full height, each with 20 extra pixels.
        m_scroll->ensureVisible(16 + int(hit->rect.center().x() * dots), 16 + int(hit->rect.center().y() * dots),
                                int(hit->rect.width() * dots / 2) + 20, int(hit->rect.height() * dots) + 20);
    } else {
        m_scroll->verticalScrollBar()->setValue(0);
    }
    updateControls();
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        // The whole width of the page is the most useful first view; the viewport has its size only now.
        m_shown = true;
        m_zoomBox->setCurrentIndex(0);
        fitWidth();
    }
}

void ReportPreview::updateControls()
{
    // Blocking the spin box's signals stops setValue() from calling showPage() again through
    // valueChanged.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(m_current);
}

void ReportPreview::setZoom(double factor)
{
    m_zoom = std::clamp(factor, 0.1, 8.0);
    showPage(m_current);
}

void ReportPreview::fitWidth()
{
    // 40 pixels leave room for the two 16-pixel borders. Example: an 834-pixel viewport gives 794
    // / (210 × 3.78) ≈ 1.0.
    const double available = m_scroll->viewport()->width() - 40;
    setZoom(available / (m_report.pageSizeMm().width() * ScreenDotsPerMm));
}

void ReportPreview::fitPage()
{
    const QSizeF mm = m_report.pageSizeMm();
    const double w = (m_scroll->viewport()->width() - 40) / (mm.width() * ScreenDotsPerMm);
    const double h = (m_scroll->viewport()->height() - 40) / (mm.height() * ScreenDotsPerMm);
    setZoom(std::min(w, h));
}

void ReportPreview::zoomChosen(int index)
{
    // Entries 0 and 1 are the fit modes, so their factors are never read.
    static const double factors[] = {0, 0, 0.5, 0.75, 1.0, 1.5, 2.0};
    if (index == 0)
        fitWidth();
    else if (index == 1)
        fitPage();
    else if (index > 1 && index < 7)
        setZoom(factors[index]);
}

bool ReportPreview::find(const QString& text)
{
    // New text restarts at the current page before its first item; the same text continues after
    // the last hit.
    if (text != m_lastSearch) {
        m_lastSearch = text;
        m_hitPage = m_current;
        m_hitItem = -1;
    }
    // The loop makes pageCount() + 1 steps, so the start page is searched twice: first after the
    // hit, and last from item 0. Example: 5 pages from page 3 visits 3, 4, 5, 1, 2, 3.
    const int start = std::max(1, m_hitPage);
    // From the last hit to the end, then from the first page back to it.
    for (int step = 0; step <= pageCount(); ++step) {
        const int number = (start - 1 + step) % pageCount() + 1;
        const Page& p = page(number);
        const size_t from = step == 0 ? size_t(m_hitItem + 1) : 0;
        for (size_t i = from; i < p.items.size(); ++i) {
            if (p.items[i].text.contains(text, Qt::CaseInsensitive)) {
                m_hitPage = number;
                m_hitItem = int(i);
                showPage(number);
                return true;
            }
        }
    }
    // The hit page stays, so the next search with new text starts from it.
    m_hitItem = -1;
    Dialogs::message(QStringLiteral("\"%1\" bulunamadı.").arg(text));
    return false;
}

QString ReportPreview::highlightedText() const
{
    // Only cached pages are looked at, so the result is empty once the hit's page has left the
    // cache.
    for (const auto& [n, page] : m_cache)
        if (n == m_hitPage && m_hitItem >= 0 && size_t(m_hitItem) < page->items.size())
            return page->items[size_t(m_hitItem)].text;
    return {};
}

void ReportPreview::print()
{
    ReportPrinter::print(m_report, this);
}

void ReportPreview::exportPdf()
{
    const QString path = Dialogs::saveFilePath(QStringLiteral("PDF Aktar"), QStringLiteral("PDF Dosyası|*.pdf"));
    if (path.isEmpty())
        return;
    // The export lays out the report with its own paginator. A cancelled export returns without a
    // message.
    if (report::exportPdf(m_report, path) == ExportResult::Written)
        Dialogs::message(QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi"));
}

void ReportPreview::exportXlsx()
{
    const QString path = Dialogs::saveFilePath(QStringLiteral("Excel Aktar"), QStringLiteral("Excel Dosyaları|*.xlsx"));
    if (path.isEmpty())
        return;
    if (report::exportXlsx(m_report, path) == ExportResult::Written)
        Dialogs::message(QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi"));
}

} // namespace report
