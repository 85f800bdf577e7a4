/*
 * Turns a paginated report into one worksheet through libxlsxwriter. SheetWriter fixes the sheet's
 * columns once, from the edges of every text and box object in the report's bands. It then takes
 * pages one at a time: each page's item edges give its rows, each item is mapped to a span of
 * column and row boundaries, and each row is written cell by cell before the next, as the
 * constant-memory stream needs. Formats are made once per distinct look and reused on later pages,
 * while column widths and page breaks reach the sheet only in finish(), after the last page.
 * exportXlsx drives the paginator, reports progress and commits the file only when every page is
 * written.
 */
#include "report/WorkbookExport.h"

#include "report/ExportProgress.h"
#include "report/ReportError.h"
#include "report/ReportLayout.h"
#include "report/WorkbookFile.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace report {

namespace {

// mm; edges closer than this share a column or row boundary (narrower cells would only clutter the sheet)
constexpr double Tolerance = 1.5;

double mmToPoints(double mm)
{
    return mm * 72.0 / 25.4;
}

// Column width in characters of the default font for a width in millimetres.
double mmToChars(double mm)
{
    // Millimetres become pixels at 96 per inch, then characters. A 20 mm column is 75.6 pixels,
    // and (75.6 - 5) / 7 gives about 10.1 characters. No column gets less than half a character.
    const double pixels = mm / 25.4 * 96.0;
    return std::max(0.5, (pixels - 5.0) / 7.0);
}

// Sorts the edges and keeps each one that lies more than Tolerance past the last edge kept, so a
// run of near edges collapses onto its first. For example, {0, 10, 11, 12.6, 190} gives {0, 10,
// 12.6, 190}: 11 is only 1 mm past 10, but 12.6 is 2.6 mm past it. The vector is taken by value
// because it is sorted in place.
std::vector<double> mergedEdges(std::vector<double> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<double> out;
    for (double e : edges)
        if (out.empty() || e - out.back() > Tolerance)
            out.push_back(e);
    return out;
}

// Returns the index of the first boundary at most Tolerance below x, or the last boundary if every
// one lies lower. With {0, 10, 12.6, 190}, x = 11 searches from 9.5 and gives 1 (the 10 mm edge),
// and x = 12 searches from 10.5 and gives 2. The vector must not be empty, or the result is -1.
int nearestEdge(const std::vector<double>& edges, double x)
{
    auto it = std::lower_bound(edges.begin(), edges.end(), x - Tolerance);
    if (it == edges.end())
        return int(edges.size()) - 1;
    return int(it - edges.begin());
}

enum class Align { Left, Center, Right };

// Describes how a cell looks. It is compared by value so that formatFor can reuse one workbook
// format for every cell that looks the same.
struct CellFormat {
    const TextStyle* style = nullptr;
    Align align = Align::Left;
    QRgb fill = 0;
    bool filled = false;
    QString numberFormat;
    bool operator==(const CellFormat& o) const
    {
        // Two styles match when they are the same object, or when they agree in family, size,
        // weight, underline and colour. The fill colour counts only where the cell is filled,
        // because formatFor ignores it otherwise.
        const bool sameStyle = style == o.style
                               || (style && o.style && style->family == o.style->family
                                   && style->pixelHeight == o.style->pixelHeight && style->bold == o.style->bold
                                   && style->underline == o.style->underline && style->color == o.style->color);
        return sameStyle && align == o.align && filled == o.filled && (!filled || fill == o.fill)
               && numberFormat == o.numberFormat;
    }
};

// One cell of the row being built. used means something is written there (a fill, a centred
// continuation or a value); hasValue means the cell holds a text, number or date of its own.
struct Cell {
    bool used = false;
    bool hasValue = false;
    QVariant value;
    QString text;
    CellFormat format;
};

class SheetWriter
{
public:
    // Column boundaries are fixed here for the whole sheet: 0, the printable width, and the left
    // and right edge of every text and box object in any band, merged within Tolerance. There is
    // one cell per gap between boundaries, and at least one cell even if only one boundary
    // survives. Each column starts at the width of its gap and may grow in placeText.
    SheetWriter(Report& report, lxw_workbook* workbook, lxw_worksheet* sheet)
        : m_report(report)
        , m_workbook(workbook)
        , m_sheet(sheet)
    {
        std::vector<double> edges{0, report.printableWidth()};
        for (int t = 0; t < BandTypeCount; ++t)
            if (const Band* band = report.band(BandType(t)))
                for (const ReportObject& o : band->objects)
                    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Box) {
                        edges.push_back(o.rect.left());
                        edges.push_back(o.rect.right());
                    }
        m_columns = mergedEdges(edges);
        m_cells.resize(std::max<size_t>(m_columns.size(), 2) - 1);
        m_widths.resize(m_cells.size());
        for (size_t c = 0; c + 1 < m_columns.size(); ++c)
            m_widths[c] = mmToChars(m_columns[c + 1] - m_columns[c]);
    }

    void writePage(const Page& page)
    {
        // A page break goes before the first row of every page except the first. At most
        // LXW_BREAKS_MAX breaks are kept, so later pages get none.
        if (m_row > 0 && m_breaks.size() < LXW_BREAKS_MAX)
            m_breaks.push_back(lxw_row_t(m_row));
        // Rows come from the top and bottom of every item except lines, merged the same way as the
        // columns, so items starting within Tolerance of each other share a row.
        std::vector<double> ys;
        ys.reserve(page.items.size() * 2);
        for (const PageItem& item : page.items)
            if (item.object->kind != ObjectKind::HLine && item.object->kind != ObjectKind::VLine) {
                ys.push_back(item.rect.top());
                ys.push_back(item.rect.bottom());
            }
        const std::vector<double> rows = mergedEdges(std::move(ys));
        // A page with no such item, or whose edges all fall within Tolerance of one another,
        // writes no row.
        if (rows.size() < 2)
            return;
        const double left = m_report.margins.left();
        const int lastColumn = int(m_cells.size());
        const int lastRow = int(rows.size()) - 1;
        // Each item's cells: columns and rows from the nearest boundaries of its edges.
        struct Span {
            const PageItem* item;
            int c0, c1, r0, r1;
        };
        std::vector<Span> spans;
        spans.reserve(page.items.size());
        for (const PageItem& item : page.items) {
            const ObjectKind kind = item.object->kind;
            if (kind == ObjectKind::HLine || kind == ObjectKind::VLine)
                continue;
            // Page items are placed from the page's left edge, but column boundaries are measured
            // from the left margin, hence the subtraction. Each span covers at least one column
            // and one row and stays inside the grid. An item starting at the last boundary is
            // moved back one column, and an item whose right edge lands on the same boundary as
            // its left gets c1 = c0 + 1.
            const int c0 = std::min(nearestEdge(m_columns, item.rect.left() - left), lastColumn - 1);
            const int c1 = std::max(c0 + 1, std::min(nearestEdge(m_columns, item.rect.right() - left), lastColumn));
            const int r0 = std::min(nearestEdge(rows, item.rect.top()), lastRow - 1);
            const int r1 = std::max(r0 + 1, std::min(nearestEdge(rows, item.rect.bottom()), lastRow));
            spans.push_back({&item, c0, c1, r0, r1});
        }
        // Cells are rebuilt for every row. A fill is laid on every row its item covers, but text
        // only on the item's first row, so a tall filled text box yields one value with blank
        // filled rows below it.
        for (int r = 0; r < lastRow; ++r) {
            for (Cell& c : m_cells)
                c = Cell();
            bool any = false;
            double textPoints = 0; // a row never gets lower than the text starting in it
            for (const Span& s : spans) {
                if (r < s.r0 || r >= s.r1)
                    continue;
                if (s.item->fill.isValid()) {
                    for (int c = s.c0; c < s.c1; ++c) {
                        m_cells[size_t(c)].used = true;
                        m_cells[size_t(c)].format.filled = true;
                        m_cells[size_t(c)].format.fill = s.item->fill.rgb();
                    }
                    any = true;
                }
                if (s.item->object->kind == ObjectKind::Text && r == s.r0 && !s.item->text.isEmpty()) {
                    placeText(*s.item, s.c0, s.c1);
                    // Converts the font's pixel height to points (0.75 point per pixel) and
                    // multiplies by 1.3; a 16-pixel font keeps the row at least 15.6 points high.
                    textPoints = std::max(textPoints, s.item->object->style.pixelHeight * 0.75 * 1.3);
                    any = true;
                }
            }
            // Rows with nothing to write are dropped. m_row therefore counts written rows only,
            // and empty strips of the page leave no gap in the sheet.
            if (!any)
                continue;
            const double points = std::max(mmToPoints(rows[size_t(r) + 1] - rows[size_t(r)]), textPoints);
            worksheet_set_row(m_sheet, lxw_row_t(m_row), points, nullptr);
            for (size_t c = 0; c < m_cells.size(); ++c)
                writeCell(lxw_col_t(c), m_cells[c]);
            ++m_row;
        }
    }

    void finish()
    {
        // Set once the widest value is known (the columns are written when the workbook closes).
        for (size_t c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), m_widths[c], nullptr);
        if (!m_breaks.empty()) {
            // worksheet_set_h_pagebreaks reads the list up to a 0 entry, which is why one is
            // appended.
            m_breaks.push_back(0);
            worksheet_set_h_pagebreaks(m_sheet, m_breaks.data());
        }
    }

private:
    // Puts an item's text into the row being built. Right-aligned text goes to the last column of
    // its span and any other text to the first, so the spreadsheet's own alignment places it near
    // where the report drew it. A fill already laid on that cell is kept, and a later text placed
    // in the same cell replaces this one.
    void placeText(const PageItem& item, int c0, int c1)
    {
        const ReportObject& o = *item.object;
        CellFormat format;
        format.style = &o.style;
        const Qt::Alignment h = o.alignment & Qt::AlignHorizontal_Mask;
        format.align = h & Qt::AlignRight ? Align::Right : h & Qt::AlignHCenter ? Align::Center : Align::Left;
        const int target = format.align == Align::Right ? c1 - 1 : c0;
        Cell& cell = m_cells[target];
        format.filled = cell.format.filled;
        format.fill = cell.format.fill;
        // Integers and doubles become numbers with the object's pattern, or General where it has
        // none. Date-times get the marker that formatFor turns into a day.month.year format. Every
        // other value is written as its text.
        const int type = item.value.typeId();
        const bool number = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong;
        if (number)
            format.numberFormat = o.numberFormat.isEmpty() ? QStringLiteral("General") : o.numberFormat;
        else if (type == QMetaType::QDateTime)
            format.numberFormat = QStringLiteral("\x01date");
        if (number || type == QMetaType::QDateTime) {
            // A spreadsheet shows "####" for a number or a date its column cannot hold, however the report's
            // edges split the page: the column gets the width of the value as written, in the cell's font.
            const double scale = std::max(1.0, o.style.pixelHeight * 0.75 / 11.0);
            double& width = m_widths[size_t(target)];
            width = std::max(width, item.text.trimmed().size() * scale + 1.0);
        }
        cell.used = true;
        cell.hasValue = true;
        cell.value = item.value;
        cell.text = item.text;
        cell.format = format;
        if (format.align == Align::Center) {
            // Centring across the object's columns without merging keeps the stream row by row.
            for (int c = c0 + 1; c < c1; ++c) {
                // The run stops at the first column already holding a value placed earlier in this
                // row, so a centred text never overwrites it. The continuing cells keep their own
                // fill, have no number format and no value, and writeCell writes them as
                // centre-across blanks.
                if (m_cells[c].hasValue)
                    break;
                CellFormat across = format;
                across.filled = m_cells[c].format.filled;
                across.fill = m_cells[c].format.fill;
                across.numberFormat.clear();
                m_cells[c].used = true;
                m_cells[c].format = across;
            }
        }
    }

    // Returns the workbook format for a look, made on first use and kept for the rest of the
    // export. The search is linear over every distinct look made so far. across asks for a
    // value-less cell that continues a centred text.
    lxw_format* formatFor(const CellFormat& f, bool across)
    {
        for (const auto& [key, format] : m_formats)
            if (key.first == f && key.second == across)
                return format;
        lxw_format* format = workbook_add_format(m_workbook);
        if (f.style) {
            const TextStyle& s = *f.style;
            format_set_font_name(format, s.family.toUtf8().constData());
            // Pixel height becomes points at 0.75, and the colour has its alpha byte masked off,
            // since libxlsxwriter takes 0xRRGGBB.
            format_set_font_size(format, s.pixelHeight * 0.75);
            if (s.bold)
                format_set_bold(format);
            if (s.underline)
                format_set_underline(format, LXW_UNDERLINE_SINGLE);
            format_set_font_color(format, lxw_color_t(s.color.rgb() & 0xFFFFFF));
        }
        // Alignment is set only for cells with a font of their own or cells that continue a
        // centred text; pure fill cells keep the default.
        if (f.style || across) {
            format_set_align(format, across || f.align == Align::Center ? LXW_ALIGN_CENTER_ACROSS
                                     : f.align == Align::Right          ? LXW_ALIGN_RIGHT
                                                                        : LXW_ALIGN_LEFT);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (f.filled) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, lxw_color_t(f.fill & 0xFFFFFF));
        }
        // The date marker and General map to fixed formats. Any other pattern goes through
        // excelNumberFormat, and an empty one, as for plain text, sets no number format.
        if (f.numberFormat == QStringLiteral("\x01date"))
            format_set_num_format(format, "dd.mm.yyyy");
        else if (f.numberFormat == u"General")
            format_set_num_format(format, "General"); // not a pattern: as a pattern it is quoted text, shown as such
        else if (!f.numberFormat.isEmpty())
            format_set_num_format(format, excelNumberFormat(f.numberFormat).toUtf8().constData());
        m_formats.push_back({{f, across}, format});
        return format;
    }

    // Writes one cell of the current row at m_row. Filled blanks and centre-across blanks are
    // written as blanks with a format so their look survives. Values are written by their type,
    // and all three number types as doubles.
    void writeCell(lxw_col_t col, const Cell& cell)
    {
        if (!cell.used)
            return;
        const bool across = !cell.hasValue && cell.format.style;
        lxw_format* format = formatFor(cell.format, across);
        const lxw_row_t row = lxw_row_t(m_row);
        if (!cell.hasValue) {
            worksheet_write_blank(m_sheet, row, col, format);
            return;
        }
        switch (cell.value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Int:
        case QMetaType::LongLong: worksheet_write_number(m_sheet, row, col, cell.value.toDouble(), format); return;
        case QMetaType::QDateTime: {
            const QDateTime dt = cell.value.toDateTime();
            // Only whole seconds are kept; milliseconds of the value are not carried into the
            // sheet.
            lxw_datetime value{dt.date().year(), dt.date().month(),  dt.date().day(),
                               dt.time().hour(), dt.time().minute(), double(dt.time().second())};
            worksheet_write_datetime(m_sheet, row, col, &value, format);
            return;
        }
        default: worksheet_write_string(m_sheet, row, col, cell.text.toUtf8().constData(), format);
        }
    }

    Report& m_report;
    lxw_workbook* m_workbook;
    lxw_worksheet* m_sheet;
    std::vector<double> m_columns;
    std::vector<Cell> m_cells;
    std::vector<double> m_widths; // characters, per column
    std::vector<std::pair<std::pair<CellFormat, bool>, lxw_format*>> m_formats;
    std::vector<lxw_row_t> m_breaks;
    int m_row = 0;
};

} // namespace

// Both quote characters only switch quoting and are themselves dropped. Outside quotes, the
// placeholders 0 and #, the separators, the section mark and the percent sign are copied as they
// are. Every other run of characters, quoted or not, is written between double quotes. For
// example, 'Adet' 0 gives "Adet "0: the quoted word and the space form one literal before the 0.
QString excelNumberFormat(const QString& pattern)
{
    QString out;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty())
            out += u'"' + literal + u'"';
        literal.clear();
    };
    bool quoted = false;
    for (QChar ch : pattern) {
        if (ch == u'"' || ch == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (ch == u'0' || ch == u'#' || ch == u',' || ch == u'.' || ch == u';' || ch == u'%')) {
            flush();
            out += ch;
        } else {
            literal += ch;
        }
    }
    flush();
    return out;
}

// Values with a fraction use the plain conversion. For a whole value, an unquoted point followed
// only by # placeholders (up to the end or a character other than 0) is dropped together with
// them. A point followed by nothing, or by # and then 0, stays. Quote characters are kept here for
// the second pass. For example, ##.## Adet with 3 becomes ## Adet, then ##" Adet"; #.#0 is left
// unchanged.
QString excelNumberFormat(const QString& pattern, double value)
{
    if (value != std::trunc(value))
        return excelNumberFormat(pattern);
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar ch = pattern[i];
        if (ch == u'"' || ch == u'\'')
            quoted = !quoted;
        if (!quoted && ch == u'.') {
            qsizetype end = i + 1;
            while (end < pattern.size() && pattern[end] == u'#')
                ++end;
            const bool optionalOnly = end > i + 1 && (end == pattern.size() || pattern[end] != u'0');
            if (optionalOnly) {
                i = end - 1;
                continue;
            }
        }
        out += ch;
    }
    return excelNumberFormat(out);
}

// Sets the sheet's page setup, then streams every page through SheetWriter. A cancelled export
// returns before commit, so WorkbookFile's destructor closes the workbook and removes the
// temporary file. A failure to close or rename throws from commit.
ExportResult exportXlsx(Report& report, const QString& path)
{
    WorkbookFile file(path);
    lxw_workbook* workbook = file.workbook();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_set_paper(sheet, report.pageSize == QPageSize::A4 ? 9 : 0);
    if (report.orientation == QPageLayout::Landscape)
        worksheet_set_landscape(sheet);
    // The report's margins are in millimetres and libxlsxwriter takes inches, with 25.4 mm to the
    // inch.
    worksheet_set_margins(sheet, report.margins.left() / 25.4, report.margins.right() / 25.4,
                          report.margins.top() / 25.4, report.margins.bottom() / 25.4);

    SheetWriter writer(report, workbook, sheet);
    Paginator paginator(report);
    ExportProgressTracker progress(QStringLiteral("Excel dosyası hazırlanıyor..."), paginator.masterRowCount());
    Page page;
    int pages = 0;
    // Progress is reported after each page with the master rows done so far, measured against the
    // master row count taken before the first page.
    while (paginator.next(&page)) {
        writer.writePage(page);
        if (!progress.pageDone(++pages, paginator.masterRowsDone()))
            return ExportResult::Cancelled;
    }
    writer.finish();
    file.commit();
    return ExportResult::Written;
}

} // namespace report
