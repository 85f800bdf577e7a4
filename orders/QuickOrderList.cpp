#include "orders/QuickOrderList.h"

#include "platform/CodePage1254.h"
#include "platform/Failure.h"
#include "platform/FileError.h"
#include "platform/Zip.h"
#include "toolkit/NumberFormat.h"
#include "toolkit/TurkishText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace QuickOrderList {

namespace {

// Workbook parts larger than this are refused.
constexpr qint64 MaxXmlSize = 64 * 1024 * 1024;

// Tabs, line feeds and other control characters a spreadsheet or a binary file leaves in a cell.
QString cleanCell(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        out += (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0xfffd) ? QChar(u' ') : c;
    return out.simplified();
}

QString cellText(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::Double) {
        const double v = cell.toDouble();
        // A code typed as a number comes back from a workbook as 12345.0.
        if (std::isfinite(v) && v == std::floor(v) && std::abs(v) < 1e15)
            return QString::number(qint64(v));
        // With a decimal comma, so the text read again (the paste box) gives the same number: "1.125" would be
        // Turkish thousands.
        return QString::number(v, 'g', 15).replace(u'.', u',');
    }
    return cleanCell(cell.toString());
}

bool hasDigit(const QString& text)
{
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

// The words of a header cell, upper case the Turkish way: "Parça No." -> PARÇA, NO.
QStringList wordsOf(const QString& text)
{
    static const QRegularExpression notWord(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return TurkishText::toUpper(text).split(notWord, Qt::SkipEmptyParts);
}

bool hasAny(const QStringList& words, std::initializer_list<const char16_t*> list)
{
    for (const char16_t* w : list)
        if (words.contains(QString::fromUtf16(w)))
            return true;
    return false;
}

// A header cell naming the quantity column, by whole words; a unit price ("Adet Fiyatı") is not one.
bool namesQuantity(const QStringList& words)
{
    return hasAny(words,
                  {u"MİKTAR", u"MIKTAR", u"MİKTARI", u"MIKTARI", u"ADET", u"ADEDİ", u"ADEDI", u"QTY", u"QUANTITY"})
           && !hasAny(words, {u"FİYAT", u"FIYAT", u"FİYATI", u"FIYATI", u"TUTAR", u"TUTARI", u"PRICE", u"TL"});
}

// A header cell naming the code column. "No" names one only with what it numbers: "Parça No" does, "Sıra No"
// and "Sipariş No" do not.
bool namesCode(const QStringList& words)
{
    if (hasAny(words,
               {u"KOD", u"KODU", u"KODLARI", u"CODE", u"OEM", u"REF", u"REFERANS", u"REFERANSI", u"PARÇA", u"PARCA"}))
        return true;
    return hasAny(words, {u"NO", u"NUMARA", u"NUMARASI", u"NUMBER", u"NR"})
           && hasAny(words, {u"PART", u"ÜRÜN", u"URUN", u"STOK", u"MALZEME", u"ITEM", u"ARTICLE"});
}

// A line as given, for showing and copying back: tabs kept, other control characters dropped.
QString givenText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f))
            out += c;
    return out.trimmed();
}

// A quantity-like token: digits with points or commas.
bool looksLikeNumber(const QString& token)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9.,]*$"));
    return number.match(token).hasMatch();
}

// Units dealers write after a quantity.
bool isUnit(const QString& word)
{
    QString upper = TurkishText::toUpper(word);
    if (upper.endsWith(u'.'))
        upper.chop(1);
    static const QStringList units = {
        QStringLiteral("ADET"),  QStringLiteral("AD"),   QStringLiteral("ADT"),   QStringLiteral("TK"),
        QStringLiteral("TAKIM"), QStringLiteral("SET"),  QStringLiteral("PK"),    QStringLiteral("PAKET"),
        QStringLiteral("KUTU"),  QStringLiteral("ÇİFT"), QStringLiteral("CIFT"),  QStringLiteral("PCS"),
        QStringLiteral("PC"),    QStringLiteral("LT"),   QStringLiteral("LİTRE"), QStringLiteral("LITRE"),
        QStringLiteral("KG"),    QStringLiteral("MT"),   QStringLiteral("METRE")};
    return units.contains(upper);
}

// The number of a quantity written with a unit ("5 adet", "5AD", "2 takım"); the text itself without one.
QString withoutUnit(const QString& text)
{
    const QString t = text.simplified();
    qsizetype i = t.size();
    while (i > 0 && (t.at(i - 1).isLetter() || t.at(i - 1) == u'.'))
        --i;
    // Trailing points alone belong to the number ("1.000." is not a unit).
    if (i < t.size() && t.at(i).isLetter() && i > 0 && isUnit(t.mid(i)))
        return t.left(i).trimmed();
    return t;
}

// A cell that reads as a quantity, for finding the quantity column: no leading zero (codes have them) and
// not beyond what one order holds.
bool quantityLike(const QVariant& cell, double* value)
{
    const QString t = cellText(cell);
    if (t.size() > 1 && t.front() == u'0' && t.at(1).isDigit())
        return false;
    const std::optional<double> q = quantityOf(cell);
    if (!q || *q >= 100000)
        return false;
    *value = *q;
    return true;
}

// A cell that looks like a part code rather than a description: a digit, and not several words of letters.
bool codeLike(const QString& text)
{
    if (!hasDigit(text))
        return false;
    int words = 0;
    for (const QString& w : text.split(u' ', Qt::SkipEmptyParts)) {
        bool letters = w.size() >= 4;
        for (QChar c : w)
            letters = letters && c.isLetter();
        words += letters ? 1 : 0;
    }
    return words <= 1;
}

// One line of text as cells: at tabs, else at semicolons, else at commas (a semicolon is never part of a
// number, a comma may be: "ABC;2,5" is 2.5, "ABC,2,5" three cells, pasted or in a file), else code and a
// trailing number at blanks.
Row splitLine(const QString& line)
{
    Row row;
    row.text = line;
    for (QChar separator : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        if (line.contains(separator)) {
            for (const QString& c : line.split(separator))
                row.cells << c;
            return row;
        }
    }
    const QStringList tokens = line.simplified().split(u' ', Qt::SkipEmptyParts);
    const int n = int(tokens.size());
    if (n > 2 && isUnit(tokens.last()) && looksLikeNumber(tokens[n - 2])) {
        // "ABC-100 5 adet": the unit says which word is the quantity.
        row.cells << tokens.mid(0, n - 2).join(u' ') << tokens.mid(n - 2).join(u' ');
        row.blankSplit = true;
    } else if (n > 1 && withoutUnit(tokens.last()) != tokens.last() && looksLikeNumber(withoutUnit(tokens.last()))) {
        row.cells << tokens.mid(0, n - 1).join(u' ') << tokens.last(); // "ABC-100 5AD"
        row.blankSplit = true;
    } else if (n > 1 && looksLikeNumber(tokens.last())) {
        row.cells << tokens.mid(0, n - 1).join(u' ') << tokens.last();
        row.blankSplit = true;
    } else {
        row.cells << line;
    }
    return row;
}

// Where a list keeps its code and its quantity.
struct Columns {
    int code = 0;
    int quantity = -1; // -1: no quantity column, every line is 1
};

// The columns of rows without a header (or with one that names only one of them), by their content.
Columns columnsByContent(const QList<QStringList>& texts, const QList<const Row*>& rows, int knownCode,
                         int knownQuantity)
{
    Columns columns;
    int width = 0;
    for (const QStringList& t : texts)
        width = std::max(width, int(t.size()));
    struct Tally {
        int filled = 0, quantities = 0, codes = 0;
        QList<double> values;
    };
    QList<Tally> tally(width);
    for (int r = 0; r < rows.size() && r < 500; ++r) {
        if (rows[r]->blankSplit || texts[r].size() < 2)
            continue; // a code alone, or blanks that say nothing about columns
        for (int c = 0; c < texts[r].size(); ++c) {
            if (texts[r][c].isEmpty())
                continue;
            Tally& t = tally[c];
            ++t.filled;
            double v = 0;
            if (quantityLike(rows[r]->cells.value(c), &v)) {
                ++t.quantities;
                t.values << v;
            }
            t.codes += codeLike(texts[r][c]) ? 1 : 0;
        }
    }
    const auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0.0 : v[v.size() / 2];
    };
    columns.quantity = knownQuantity;
    if (columns.quantity < 0) {
        double bestShare = 0;
        double bestMedian = 0;
        for (int c = 0; c < width; ++c) {
            if (c == knownCode || tally[c].filled == 0)
                continue;
            const double share = double(tally[c].quantities) / tally[c].filled;
            const double m = median(tally[c].values);
            if (share < 0.5) // most of a quantity column's cells are quantities
                continue;
            if (columns.quantity < 0 || share > bestShare + 1e-9
                || (std::abs(share - bestShare) <= 1e-9 && m < bestMedian)) {
                bestShare = share;
                bestMedian = m;
                columns.quantity = c;
            }
        }
    }
    columns.code = knownCode;
    if (columns.code < 0) {
        double best = -1;
        for (int c = 0; c < std::max(width, 1); ++c) {
            if (c == columns.quantity)
                continue;
            const double share = c < width && tally[c].filled ? double(tally[c].codes) / tally[c].filled : 0;
            if (share > best) {
                best = share;
                columns.code = c;
            }
        }
        if (columns.code < 0)
            columns.code = 0;
    }
    return columns;
}

bool isUtf16(const QByteArray& data)
{
    return data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF");
}

QString decodeText(const QByteArray& data)
{
    // Excel's "Unicode Text": UTF-16 with a byte order mark.
    if (data.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(data.mid(2));
    if (data.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(data.mid(2));
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Spreadsheets on Turkish Windows save CSV in the Windows Turkish code page.
    return CodePage1254::decode(data);
}

// Splits CSV text at `delimiter`, honouring quoted cells ("a;b", "say ""x""").
QList<Row> parseCsv(const QString& text, QChar delimiter)
{
    QList<Row> rows;
    Row row;
    QString cell;
    QString raw;
    bool quoted = false;
    const auto endCell = [&] {
        row.cells << cell;
        cell.clear();
    };
    const auto endRow = [&] {
        endCell();
        row.text = raw;
        rows << row;
        row = Row();
        raw.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell += c;
                    raw += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            raw += c;
            continue;
        }
        if (c == u'"' && cell.trimmed().isEmpty()) {
            quoted = true;
            cell.clear();
            raw += c;
        } else if (c == delimiter) {
            endCell();
            raw += c;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            cell += c;
            raw += c;
        }
    }
    if (!cell.isEmpty() || !row.cells.isEmpty() || !raw.isEmpty())
        endRow();
    return rows;
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(FileError::cannotRead(file));
    if (file.size() > MaxFileSize)
        throw Failure(QStringLiteral("%1 okunamadı: dosya çok büyük (en çok %2 MB).")
                          .arg(QFileInfo(path).fileName())
                          .arg(MaxFileSize / (1024 * 1024)));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(FileError::cannotRead(file));
    return data;
}

// "B12" -> 1; the column letters of a cell reference, from zero.
int columnOf(QStringView reference)
{
    int column = 0;
    for (QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (column > 16384)
            return -1;
    }
    return column - 1;
}

// The text of the element the reader stands on, with every <t> inside it (rich text runs) joined.
QString runsText(QXmlStreamReader& xml)
{
    QString text;
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isStartElement() && xml.name() == u"rPh")
            xml.skipCurrentElement(); // phonetic hints are not part of the text
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

Failure notAWorkbook(const QString& path)
{
    return Failure(QStringLiteral("%1 okunamadı: dosya bir Excel çalışma kitabı (.xlsx) değil ya da bozuk.")
                       .arg(QFileInfo(path).fileName()));
}

QString attribute(const QXmlStreamReader& xml, QStringView name)
{
    // r:id and id alike: the prefix of the relationship namespace varies between writers.
    for (const QXmlStreamAttribute& a : xml.attributes())
        if (a.name() == name)
            return a.value().toString();
    return QString();
}

} // namespace

std::optional<double> quantityOf(const QVariant& cell)
{
    double v = 0;
    if (cell.typeId() == QMetaType::Double || cell.typeId() == QMetaType::Int || cell.typeId() == QMetaType::LongLong) {
        v = cell.toDouble();
    } else {
        // Digits, separators and blanks, and a unit after them: a sign or a word is not a quantity.
        const QString t = withoutUnit(cell.toString());
        if (t.isEmpty() || t.front() < u'0' || t.front() > u'9' || !NumberFormat::readNumber(t, &v))
            return std::nullopt;
    }
    if (!std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

List readRows(const QList<Row>& rows)
{
    List list;
    QList<QStringList> texts;
    QList<const Row*> kept;
    for (const Row& row : rows) {
        QStringList cells;
        for (const QVariant& c : row.cells)
            cells << cellText(c);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (cells.isEmpty())
            continue;
        texts << cells;
        kept << &row;
    }

    // A header among the first rows names its columns with words and holds no quantity; the rows above it are
    // a title.
    int headerRow = -1;
    int knownCode = -1;
    int knownQuantity = -1;
    for (int r = 0; r < std::min(int(texts.size()), HeaderRows) && headerRow < 0; ++r) {
        if (kept[r]->blankSplit)
            continue;
        int code = -1, quantity = -1;
        bool numbers = false;
        for (int c = 0; c < texts[r].size(); ++c) {
            const QStringList words = wordsOf(texts[r][c]);
            numbers = numbers || quantityOf(kept[r]->cells.value(c)).has_value();
            if (quantity < 0 && namesQuantity(words))
                quantity = c;
            else if (code < 0 && namesCode(words))
                code = c;
        }
        if (!numbers && (code >= 0 || quantity >= 0)) {
            headerRow = r;
            knownCode = code;
            knownQuantity = quantity;
        }
    }
    if (headerRow >= 0) {
        list.header = kept[headerRow]->text.isNull() ? texts[headerRow].join(u'\t') : givenText(kept[headerRow]->text);
        texts = texts.mid(headerRow + 1);
        kept = kept.mid(headerRow + 1);
    }
    const Columns columns = columnsByContent(texts, kept, knownCode, knownQuantity);

    for (int r = 0; r < texts.size(); ++r) {
        const Row& row = *kept[r];
        const QStringList& cells = texts[r];
        QuickOrderLine line;
        line.text = row.text.isNull() ? cells.join(u'\t') : givenText(row.text);
        QVariant quantity;
        if (row.blankSplit) {
            line.code = cells.value(0);
            quantity = row.cells.value(1);
            // A bare number after blanks may be the code's last group ("0 986 494 123", "1K0 615 301"): the
            // catalogue decides. Only where the line looks like a code in groups (blanks before the number too, or
            // a number of three digits or more), so "ABC-100 3" costs no second look-up.
            const QString number = cells.value(1);
            const auto digits = std::count_if(number.begin(), number.end(), [](QChar c) { return c.isDigit(); });
            if (looksLikeNumber(number) && (cells.value(0).contains(u' ') || digits >= 3))
                line.wholeCode = row.text.simplified();
        } else if (cells.size() == 1) {
            line.code = cells[0]; // a code alone, whatever the columns of the other rows
        } else {
            line.code = cells.value(columns.code);
            if (columns.quantity >= 0)
                quantity = row.cells.value(columns.quantity);
        }
        if (line.code.isEmpty())
            continue;
        line.quantityText = cellText(quantity);
        if (line.quantityText.isEmpty()) {
            line.quantity = 1; // a code alone
            line.quantityValid = true;
        } else if (const std::optional<double> q = quantityOf(quantity)) {
            line.quantity = *q;
            line.quantityValid = true;
        }
        list.lines << line;
    }
    return list;
}

QList<QuickOrderLine> fromRows(const QList<Row>& rows)
{
    return readRows(rows).lines;
}

List readText(const QString& text)
{
    QList<Row> rows;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (!line.trimmed().isEmpty())
            rows << splitLine(line);
    return readRows(rows);
}

QList<QuickOrderLine> fromText(const QString& text)
{
    return readText(text).lines;
}

QList<Row> readCsv(const QString& path)
{
    const QByteArray data = readWhole(path);
    // A NUL byte does not occur in a text file (but for UTF-16): the dealer chose a program, a picture or a
    // packed file.
    if (!isUtf16(data) && data.left(64 * 1024).contains('\0'))
        throw Failure(
            QStringLiteral("%1 okunamadı: dosya bir metin (CSV) dosyası değil.").arg(QFileInfo(path).fileName()));
    const QString text = decodeText(data);
    // The separator of the first lines, in the order a line is split by (splitLine).
    const QString head = text.left(4096);
    QChar delimiter;
    for (QChar d : {QChar(u'\t'), QChar(u';'), QChar(u',')})
        if (delimiter.isNull() && head.contains(d))
            delimiter = d;
    QList<Row> rows;
    if (delimiter.isNull()) {
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            if (!line.trimmed().isEmpty())
                rows << splitLine(line);
        return rows;
    }
    rows = parseCsv(text, delimiter);
    // A line without the separator is read as a pasted one: a code, maybe with its quantity after blanks.
    for (Row& row : rows)
        if (row.cells.size() == 1 && !row.text.trimmed().isEmpty() && !row.text.contains(u'"'))
            row = splitLine(row.text);
    return rows;
}

namespace {

// The zero-padded width of a number format that shows integers with leading zeros ("00000": 5); 0 otherwise.
int zeroPadding(const QString& formatCode)
{
    const QString first = formatCode.section(u';', 0, 0);
    if (first.isEmpty())
        return 0;
    for (QChar c : first)
        if (c != u'0')
            return 0;
    return int(first.size());
}

// The number formats of a workbook's cell styles: per style index, the zero padding it shows (see above).
QList<int> stylePaddings(const QByteArray& styles)
{
    QHash<int, int> paddingOfFormat; // custom formats by id
    QList<int> paddings;
    QXmlStreamReader xml(styles);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"numFmt") {
            paddingOfFormat.insert(attribute(xml, u"numFmtId").toInt(), zeroPadding(attribute(xml, u"formatCode")));
        } else if (xml.isStartElement() && xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStartElement() && xml.name() == u"xf") {
            const int id = attribute(xml, u"numFmtId").toInt();
            // Built-in format 1 is "0": no padding.
            paddings << paddingOfFormat.value(id, 0);
        }
    }
    return paddings;
}

} // namespace

Sheet readXlsx(const QString& path)
{
    if (QFileInfo(path).size() > MaxFileSize)
        throw Failure(QStringLiteral("%1 okunamadı: dosya çok büyük (en çok %2 MB).")
                          .arg(QFileInfo(path).fileName())
                          .arg(MaxFileSize / (1024 * 1024)));
    const QString workbookName = QStringLiteral("xl/workbook.xml");
    const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString stringsName = QStringLiteral("xl/sharedStrings.xml");
    const QString stylesName = QStringLiteral("xl/styles.xml");
    QHash<QString, QByteArray> parts;
    try {
        parts = Zip::readEntries(path, {workbookName, relsName, stringsName, stylesName}, MaxXmlSize);
    } catch (const Zip::Error&) {
        throw notAWorkbook(path);
    }
    if (!parts.contains(workbookName))
        throw notAWorkbook(path);

    // The sheet the workbook opens on (the dealer saw that one last), through its relationship.
    int activeTab = 0;
    QStringList sheetIds;
    QXmlStreamReader workbook(parts.value(workbookName));
    while (!workbook.atEnd()) {
        if (!workbook.readNextStartElement())
            continue;
        if (workbook.name() == u"workbookView" && !attribute(workbook, u"activeTab").isEmpty())
            activeTab = attribute(workbook, u"activeTab").toInt();
        else if (workbook.name() == u"sheet")
            sheetIds << attribute(workbook, u"id");
    }
    const QString sheetId = sheetIds.value(activeTab, sheetIds.value(0));
    QString sheetPath = QStringLiteral("xl/worksheets/sheet1.xml");
    QXmlStreamReader rels(parts.value(relsName));
    while (!rels.atEnd())
        if (rels.readNextStartElement() && rels.name() == u"Relationship" && attribute(rels, u"Id") == sheetId) {
            const QString target = attribute(rels, u"Target");
            sheetPath = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            break;
        }

    QStringList shared;
    QXmlStreamReader strings(parts.value(stringsName));
    while (!strings.atEnd())
        if (strings.readNextStartElement() && strings.name() == u"si")
            shared << runsText(strings);
    const QList<int> paddings = stylePaddings(parts.value(stylesName));

    const QByteArray sheetData = Zip::readEntries(path, {sheetPath}, MaxXmlSize).value(sheetPath);
    if (sheetData.isEmpty())
        throw notAWorkbook(path);
    Sheet result;
    QXmlStreamReader sheet(sheetData);
    Row row;
    bool inRow = false;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == u"row") {
            const QString hidden = attribute(sheet, u"hidden");
            if (hidden == u"1" || hidden == u"true") {
                // Hidden by the dealer or filtered out (a filter hides the rows it leaves out).
                sheet.skipCurrentElement();
                ++result.hiddenRows;
                continue;
            }
            row = Row();
            inRow = true;
        } else if (sheet.isEndElement() && sheet.name() == u"row") {
            result.rows << row;
            inRow = false;
        } else if (inRow && sheet.isStartElement() && sheet.name() == u"c") {
            const QString type = attribute(sheet, u"t");
            const int column = columnOf(attribute(sheet, u"r"));
            const int padding = paddings.value(attribute(sheet, u"s").toInt(), 0);
            QVariant value;
            while (!sheet.atEnd()) {
                sheet.readNext();
                if (sheet.isEndElement() && sheet.name() == u"c")
                    break;
                if (!sheet.isStartElement())
                    continue;
                if (sheet.name() == u"v") {
                    const QString v = sheet.readElementText();
                    if (type == u"s")
                        value = shared.value(v.toInt());
                    else if (type == u"str" || type == u"e" || type == u"b")
                        value = v;
                    else
                        value = v.toDouble();
                } else if (sheet.name() == u"is") {
                    value = runsText(sheet);
                }
            }
            if (padding > 0 && value.typeId() == QMetaType::Double) {
                // A code stored as a number, shown with its leading zeros: read as shown.
                const double v = value.toDouble();
                if (std::isfinite(v) && v >= 0 && v == std::floor(v) && v < 1e15)
                    value = QStringLiteral("%1").arg(qint64(v), padding, 10, QChar(u'0'));
            }
            const int at = column >= 0 ? column : int(row.cells.size());
            if (at > 1000)
                continue; // a list has its code and quantity in the first columns
            while (row.cells.size() < at)
                row.cells << QVariant();
            if (row.cells.size() == at)
                row.cells << value;
            else
                row.cells[at] = value;
        }
    }
    if (sheet.hasError())
        throw notAWorkbook(path);
    return result;
}

List readFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0) {
        const Sheet sheet = readXlsx(path);
        List list = readRows(sheet.rows);
        list.hiddenRows = sheet.hiddenRows;
        return list;
    }
    return readRows(readCsv(path));
}

QList<QuickOrderLine> fromFile(const QString& path)
{
    return readFile(path).lines;
}

} // namespace QuickOrderList
