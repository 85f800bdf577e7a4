/*
 * Streams a TableSource into one worksheet of an .xlsx workbook through libxlsxwriter, and
 * converts Qt date formats and titles into their spreadsheet forms. exportTable adds a sheet to a
 * WorkbookFile and drives a TableWriter in a fixed order. writeCaptions must come first, because
 * it sets m_top, the count of sheet rows above the data, which writeRow and writeFooter add to
 * every row index. Then each row is written, with a progress check every RowsPerStep rows, and
 * finally the footer. Nearly all cell formats are made once in the writer's constructor, one set
 * per column and level; only footer cells get new ones.
 */
#include "report/TableExport.h"

#include "report/ExportProgress.h"
#include "report/WorkbookExport.h"
#include "report/WorkbookFile.h"
#include "toolkit/Dialogs.h"
#include "toolkit/TableSource.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>
#include <cmath>
#include <vector>
#include <xlsxwriter.h>

namespace report {

namespace {

// Rows written between two looks at the progress (and its cancel button).
constexpr int RowsPerStep = 1000;

// Column width in characters of the default font for a width in pixels.
double pixelsToChars(int pixels)
{
    // Roughly 7 pixels per character after a 5-pixel pad: 75 px gives (75 - 5) / 7 = 10
    // characters, and anything up to 12 px gives the floor of 1.
    return std::max(1.0, (pixels - 5.0) / 7.0);
}

// "A1" style name of a column.
QByteArray columnName(int column)
{
    QByteArray out;
    // Letters count from 1, with no zero digit, hence the -1 before both the remainder and the
    // division: column 0 gives c = 1, "A"; column 27 gives c = 28, remainder 1 "B", then c = 1 "A"
    // in front, "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        out.prepend(char('A' + (c - 1) % 26));
    return out;
}

// The formats of one level's columns, made once.
struct ColumnFormats {
    lxw_format* number = nullptr;   // numbers in the column's pattern; null: General
    // Set only when the pattern renders differently for a whole value; writeValue then picks it
    // for integral numbers.
    lxw_format* whole = nullptr;    // whole numbers where the pattern's decimals are all optional
    lxw_format* date = nullptr;     // a date without a time
    lxw_format* dateTime = nullptr; // a date with a time
};

class TableWriter
{
public:
    TableWriter(const TableSource& table, lxw_workbook* workbook, lxw_worksheet* sheet)
        : m_table(table)
        , m_workbook(workbook)
        , m_sheet(sheet)
    {
        // Formats from workbook_add_format belong to the workbook, so they are made once here and
        // shared by every cell that uses them.
        m_caption = workbook_add_format(workbook);
        format_set_bold(m_caption);
        m_captionFill = workbook_add_format(workbook);
        format_set_bold(m_captionFill);
        format_set_pattern(m_captionFill, LXW_PATTERN_SOLID);
        format_set_bg_color(m_captionFill, 0xE8E8E8);
        // Level 0 holds the master columns and level 1 the detail columns; writeRow folds any
        // deeper row level into 1.
        for (int level = 0; level < 2; ++level) {
            const int n = table.columnCount(level);
            m_formats[level].resize(size_t(n));
            for (int c = 0; c < n; ++c)
                m_formats[level][size_t(c)] = formatsOf(table.column(c, level));
        }
        for (int c = 0; c < table.columnCount(0); ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), pixelsToChars(table.column(c, 0).width), nullptr);
        // Detail columns start one column in, as they do on screen; widen where they need more.
        for (int c = 0; c < table.columnCount(1); ++c)
            if (c + 1 >= table.columnCount(0))
                worksheet_set_column(sheet, lxw_col_t(c + 1), lxw_col_t(c + 1), pixelsToChars(table.column(c, 1).width),
                                     nullptr);
    }

    // The heading's lines, a blank row, then the captions, kept on screen while scrolling.
    void writeCaptions()
    {
        // Two heading lines fill sheet rows 0 and 1, row 2 stays blank and the captions take row
        // 3, leaving m_top at 4; the first heading line is bold.
        const QStringList heading = m_table.heading();
        for (const QString& line : heading)
            writeString(lxw_row_t(m_top++), 0, line, line == heading.first() ? m_caption : nullptr);
        if (!heading.isEmpty())
            ++m_top;
        for (int c = 0; c < m_table.columnCount(0); ++c)
            worksheet_write_string(m_sheet, lxw_row_t(m_top), lxw_col_t(c),
                                   m_table.column(c, 0).caption.toUtf8().constData(), m_captionFill);
        ++m_top;
        // Freezing at m_top keeps the heading and the caption row on screen while scrolling.
        worksheet_freeze_panes(m_sheet, lxw_row_t(m_top), 0);
    }

    void writeRow(int row)
    {
        const lxw_row_t sheetRow = lxw_row_t(row + m_top);
        // Any nonzero row level is written as detail; the index also picks which column set and
        // which formats apply.
        const int level = m_table.rowLevel(row) == 0 ? 0 : 1;
        if (level > 0) {
            m_hasDetail = true;
            // Outline level 1 groups detail rows under their master row. m_hasDetail stops the
            // footer from summing columns that detail rows share.
            lxw_row_col_options options{};
            options.level = 1;
            worksheet_set_row_opt(m_sheet, sheetRow, LXW_DEF_ROW_HEIGHT, nullptr, &options);
        }
        // Caption rows inside the data are written bold as text, whatever the type of their
        // values.
        const bool caption = m_table.isCaptionRow(row);
        const int n = m_table.columnCount(level);
        for (int c = 0; c < n; ++c) {
            // Detail values move one column right, as on screen.
            const lxw_col_t col = lxw_col_t(c + level);
            const QVariant v = m_table.value(row, c);
            if (caption)
                writeString(sheetRow, col, v.toString(), m_caption);
            else
                writeValue(sheetRow, col, v, m_formats[level][size_t(c)]);
        }
    }

    void writeFooter(int rows)
    {
        // The footer takes the sheet row right after the last data row.
        const lxw_row_t footerRow = lxw_row_t(rows + m_top);
        for (int c = 0; c < m_table.columnCount(0); ++c) {
            const TableSource::Footer f = m_table.footer(c);
            if (f.summary == TableSource::Summary::None)
                continue;
            lxw_format* format = workbook_add_format(m_workbook);
            format_set_bold(format);
            format_set_top(format, LXW_BORDER_THIN);
            if (!f.pattern.isEmpty())
                format_set_num_format(format, excelNumberFormat(f.pattern, f.value).toUtf8().constData());
            // With m_top 4 and 10 rows, the data sits on spreadsheet rows 5 to 14, so column 1
            // gets "=SUM(B5:B14)". f.value is stored as the formula's result for readers that do
            // not recalculate. With detail rows, or with no rows, the plain value is written.
            if (f.summary == TableSource::Summary::Sum && !m_hasDetail && rows > 0) {
                const QByteArray name = columnName(c);
                const QByteArray formula = "=SUM(" + name + QByteArray::number(m_top + 1) + ":" + name
                                           + QByteArray::number(rows + m_top) + ")";
                worksheet_write_formula_num(m_sheet, footerRow, lxw_col_t(c), formula.constData(), format, f.value);
            } else {
                worksheet_write_number(m_sheet, footerRow, lxw_col_t(c), f.value, format);
            }
        }
    }

private:
    ColumnFormats formatsOf(const TableSource::Column& column)
    {
        ColumnFormats out;
        if (!column.numberPattern.isEmpty()) {
            out.number = workbook_add_format(m_workbook);
            format_set_num_format(out.number, excelNumberFormat(column.numberPattern).toUtf8().constData());
            // The pattern rendered for the value 1.0 is compared with its general form; only when
            // they differ is a second format kept for whole numbers.
            const QString whole = excelNumberFormat(column.numberPattern, 1.0);
            if (whole != excelNumberFormat(column.numberPattern)) {
                out.whole = workbook_add_format(m_workbook);
                format_set_num_format(out.whole, whole.toUtf8().constData());
            }
        }
        // As the grid shows dates: its format, else the locale's short date, with the time where there is one.
        const QLocale locale;
        out.date = workbook_add_format(m_workbook);
        out.dateTime = workbook_add_format(m_workbook);
        // A column's own date format serves both dates and date-times; without one, the locale's
        // short date and short date-time forms are used.
        const QString date = column.dateFormat.isEmpty() ? locale.dateFormat(QLocale::ShortFormat) : column.dateFormat;
        const QString dateTime =
            column.dateFormat.isEmpty() ? locale.dateTimeFormat(QLocale::ShortFormat) : column.dateFormat;
        format_set_num_format(out.date, excelDateFormat(date).toUtf8().constData());
        format_set_num_format(out.dateTime, excelDateFormat(dateTime).toUtf8().constData());
        return out;
    }

    void writeString(lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* format)
    {
        // An empty text writes no cell, leaving it blank rather than an empty string.
        if (text.isEmpty())
            return;
        // Into one buffer kept across cells: no allocation per cell.
        const qsizetype room = text.size() * 3 + 1;
        if (m_utf8.size() < room)
            m_utf8.resize(room);
        // appendToBuffer returns the end of what it wrote; the terminator is set by hand because
        // worksheet_write_string reads a C string.
        char* end = m_encoder.appendToBuffer(m_utf8.data(), text);
        *end = 0;
        worksheet_write_string(m_sheet, row, col, m_utf8.constData(), format);
    }

    void writeValue(lxw_row_t row, lxw_col_t col, const QVariant& v, const ColumnFormats& formats)
    {
        switch (v.typeId()) {
        case QMetaType::UnknownType: return; // a blank
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: {
            const double d = v.toDouble();
            // With a whole format, 12.0 uses it and 12.5 uses the number format; a null format
            // leaves the cell as General.
            lxw_format* format = formats.whole && d == std::trunc(d) ? formats.whole : formats.number;
            worksheet_write_number(m_sheet, row, col, d, format);
            return;
        }
        case QMetaType::Bool: worksheet_write_boolean(m_sheet, row, col, v.toBool(), nullptr); return;
        case QMetaType::QDate:
        case QMetaType::QDateTime: {
            // A QDate becomes a date-time at midnight and gets the date-only format, as does any
            // date-time exactly at midnight; milliseconds become fractional seconds.
            const QDateTime dt = v.toDateTime();
            const QTime t = dt.time();
            lxw_datetime value{dt.date().year(), dt.date().month(), dt.date().day(),
                               t.hour(),         t.minute(),        t.second() + t.msec() / 1000.0};
            worksheet_write_datetime(m_sheet, row, col, &value, t == QTime(0, 0) ? formats.date : formats.dateTime);
            return;
        }
        // Every other type is written as its string form, without a format.
        default: writeString(row, col, v.toString(), nullptr);
        }
    }

    const TableSource& m_table;
    lxw_workbook* m_workbook;
    lxw_worksheet* m_sheet;
    lxw_format* m_caption = nullptr;
    lxw_format* m_captionFill = nullptr;
    // Indexed by level, then by that level's column.
    std::vector<ColumnFormats> m_formats[2];
    bool m_hasDetail = false;
    int m_top = 0; // sheet rows above the table's first row: the heading and the captions
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_utf8;
};

} // namespace

QString excelDateFormat(const QString& format)
{
    QString out;
    bool quoted = false;
    QString literal;
    // Text that is not a date or time code is collected and written inside double quotes, so the
    // spreadsheet shows it as is.
    auto flush = [&] {
        if (!literal.isEmpty())
            out += u'"' + literal + u'"';
        literal.clear();
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        // A single quote only toggles quoting and is itself dropped.
        if (ch == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            literal += ch;
            continue;
        }
        // run counts how many times the letter repeats; the step at the loop's end skips them, so
        // each run is handled once: "yyy" or "yyyy" becomes "yyyy", and "y" becomes "yy".
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == ch)
            ++run;
        const auto repeat = [&](char16_t c, qsizetype n) { return QString(n, QChar(c)); };
        switch (ch.unicode()) {
        case u'd':
            flush();
            out += repeat(u'd', std::min<qsizetype>(run, 4));
            break;
        // Months and minutes both become "m"; the spreadsheet reads "m" as minutes next to hours
        // or seconds, so a pattern such as "HH:mm" keeps its meaning.
        case u'M':
            flush();
            out += repeat(u'm', std::min<qsizetype>(run, 4));
            break;
        case u'y':
            flush();
            out += repeat(u'y', run >= 3 ? 4 : 2);
            break;
        case u'H':
        case u'h':
            flush();
            out += repeat(u'h', std::min<qsizetype>(run, 2));
            break;
        case u'm':
            flush();
            out += repeat(u'm', std::min<qsizetype>(run, 2));
            break;
        case u's':
            flush();
            out += repeat(u's', std::min<qsizetype>(run, 2));
            break;
        // Any run of z becomes three decimal places of the seconds.
        case u'z':
            flush();
            out += QStringLiteral(".000");
            break;
        case u'A':
        case u'a':
            // "AP" or "ap" becomes AM/PM, and run is set to 2 so that the P is skipped as well.
            if (i + 1 < format.size() && (format[i + 1] == u'P' || format[i + 1] == u'p')) {
                flush();
                out += QStringLiteral("AM/PM");
                run = 2;
                break;
            }
            literal += repeat(ch.unicode(), run);
            break;
        // Separators end any pending literal and are copied as they are.
        case u'.':
        case u'/':
        case u':':
        case u'-':
        case u' ':
        case u',':
            flush();
            out += repeat(ch.unicode(), run);
            break;
        // For example, "dd 'de' MMM" becomes dd "de" mmm: the quoted text and any unknown letters
        // are collected here and quoted by flush.
        default: literal += repeat(ch.unicode(), run);
        }
        i += run - 1;
    }
    flush();
    return out;
}

QString sheetName(const QString& title)
{
    // A sheet's name: at most 31 characters, none of []:*?/\ and no quote at either end.
    QString name = title;
    // The forbidden characters become spaces, and simplified then folds runs of blanks into one.
    for (const QChar ch : QStringView(u"[]:*?/\\"))
        name.replace(ch, u' ');
    name = name.simplified();
    if (name.size() > 31) {
        // Cut at a word where one ends in reach, not in the middle of one.
        const qsizetype blank = name.lastIndexOf(u' ', 31);
        name = name.left(blank >= 10 ? blank : 31).trimmed();
    }
    // Removing edge quotes can leave the name empty; exportTable then lets the library choose a
    // default name.
    while (name.startsWith(u'\'') || name.endsWith(u'\''))
        name = name.startsWith(u'\'') ? name.mid(1) : name.chopped(1);
    return name;
}

QString suggestedFileName(const QString& title)
{
    QString name = title;
    for (const QChar ch : QStringView(u"<>:\"/\\|?*"))
        name.replace(ch, u' ');
    name = name.simplified();
    // An empty title suggests no file name at all, rather than a bare ".xlsx".
    return name.isEmpty() ? QString() : name + QStringLiteral(".xlsx");
}

ExportResult exportTable(const TableSource& table, const QString& path)
{
    WorkbookFile file(path);
    const QByteArray name = sheetName(table.title()).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(file.workbook(), name.isEmpty() ? nullptr : name.constData());
    if (!sheet) // a name the library refuses (one Excel reserves): the default one
        sheet = workbook_add_worksheet(file.workbook(), nullptr);
    // The writer sets the column widths before any row is written.
    TableWriter writer(table, file.workbook(), sheet);
    writer.writeCaptions();
    const int rows = table.rowCount();
    ExportProgressTracker progress(QStringLiteral("Excel dosyası hazırlanıyor..."), rows);
    for (int r = 0; r < rows; ++r) {
        writer.writeRow(r);
        // Progress is checked every 1000 rows, with the step number as its page; a cancel returns
        // before commit, so no file is committed.
        if ((r + 1) % RowsPerStep == 0 && !progress.pageDone((r + 1) / RowsPerStep, r + 1))
            return ExportResult::Cancelled;
    }
    // The footer comes last because its formula's range depends on the row count.
    writer.writeFooter(rows);
    file.commit();
    return ExportResult::Written;
}

void saveTable(const TableSource& table, const QString& caption, const QString& suggestedName)
{
    const QString path =
        Dialogs::saveFilePath(caption, QStringLiteral("Excel Dosyaları|*.xlsx"),
                              suggestedName.isEmpty() ? suggestedFileName(table.title()) : suggestedName);
    if (path.isEmpty())
        return;
    // Only a fully written file is announced; a cancelled export ends quietly.
    if (exportTable(table, path) == ExportResult::Written)
        Dialogs::message(QStringLiteral("Dosyanız ") + path + QStringLiteral(" yoluna kaydedildi"));
}

} // namespace report
