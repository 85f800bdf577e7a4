#include "orders/QuickOrderList.h"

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
        return QString::number(v, 'g', 15);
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

// A header cell naming the code or the quantity column.
bool namesQuantity(const QString& upper)
{
    return upper.contains(QStringLiteral("MİKTAR")) || upper.contains(QStringLiteral("MIKTAR"))
           || upper.contains(QStringLiteral("ADET")) || upper.contains(QStringLiteral("QTY"))
           || upper.contains(QStringLiteral("QUANTITY"));
}

bool namesCode(const QString& upper)
{
    return upper.contains(QStringLiteral("KOD")) || upper.contains(QStringLiteral("NO"))
           || upper.contains(QStringLiteral("OEM")) || upper.contains(QStringLiteral("CODE"))
           || upper.contains(QStringLiteral("PARÇA")) || upper.contains(QStringLiteral("REF"));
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

// A quantity-like token at the end of a line split at blanks: digits with points or commas.
bool looksLikeNumber(const QString& token)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9][0-9.,]*$"));
    return number.match(token).hasMatch();
}

// One pasted line as cells.
QVariantList splitLine(const QString& line)
{
    QVariantList cells;
    if (line.contains(u'\t')) {
        for (const QString& c : line.split(u'\t'))
            cells << c;
    } else if (line.contains(u';')) {
        for (const QString& c : line.split(u';'))
            cells << c;
    } else if (const int comma = line.indexOf(u','); comma >= 0) {
        // Only the first comma separates: what follows is the quantity, written with a decimal comma or not.
        cells << line.left(comma) << line.mid(comma + 1);
    } else {
        const QStringList tokens = line.simplified().split(u' ', Qt::SkipEmptyParts);
        if (tokens.size() > 1 && looksLikeNumber(tokens.last()))
            cells << tokens.mid(0, tokens.size() - 1).join(u' ') << tokens.last();
        else
            cells << line;
    }
    return cells;
}

QString decodeText(const QByteArray& data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Spreadsheets on Turkish Windows save CSV in the Windows Turkish code page.
    QStringDecoder turkish("windows-1254");
    if (turkish.isValid())
        return turkish.decode(data);
    return QString::fromLatin1(data);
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
        // Digits, separators and blanks only: a sign or a word is not a quantity.
        const QString t = cell.toString().trimmed();
        if (t.isEmpty() || t.front() < u'0' || t.front() > u'9' || !NumberFormat::readNumber(t, &v))
            return std::nullopt;
    }
    if (!std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

QList<QuickOrderLine> fromRows(const QList<Row>& rows)
{
    QList<QuickOrderLine> lines;
    int codeColumn = 0;
    int quantityColumn = 1;
    bool first = true;
    for (const Row& row : rows) {
        QStringList cells;
        for (const QVariant& c : row.cells)
            cells << cellText(c);
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
        if (cells.isEmpty())
            continue;
        if (first) {
            first = false;
            // A header names its columns with words, not codes and numbers.
            const QString a = TurkishText::toUpper(cells.value(0));
            const QString b = TurkishText::toUpper(cells.value(1));
            const bool header =
                !hasDigit(a) && !hasDigit(b) && (namesCode(a) || namesQuantity(a) || namesQuantity(b) || namesCode(b));
            if (header) {
                int code = -1, quantity = -1;
                for (int i = 0; i < cells.size(); ++i) {
                    const QString upper = TurkishText::toUpper(cells[i]);
                    if (quantity < 0 && namesQuantity(upper))
                        quantity = i;
                    else if (code < 0 && namesCode(upper))
                        code = i;
                }
                codeColumn = code >= 0 ? code : (quantity == 0 ? 1 : 0);
                quantityColumn = quantity >= 0 ? quantity : codeColumn + 1;
                continue;
            }
        }
        QuickOrderLine line;
        line.text = row.text.isNull() ? cells.join(u'\t') : givenText(row.text);
        line.code = cells.value(codeColumn);
        if (line.code.isEmpty())
            continue;
        const QVariant quantity = row.cells.value(quantityColumn);
        line.quantityText = cellText(quantity);
        if (line.quantityText.isEmpty()) {
            line.quantity = 1; // a code alone
            line.quantityValid = true;
        } else if (const std::optional<double> q = quantityOf(quantity)) {
            line.quantity = *q;
            line.quantityValid = true;
        }
        lines << line;
    }
    return lines;
}

QList<QuickOrderLine> fromText(const QString& text)
{
    QList<Row> rows;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (line.trimmed().isEmpty())
            continue;
        rows << Row{line, splitLine(line)};
    }
    return fromRows(rows);
}

QList<Row> readCsv(const QString& path)
{
    const QByteArray data = readWhole(path);
    // A NUL byte does not occur in a text file: the dealer chose a program, a picture or a packed file.
    if (data.left(64 * 1024).contains('\0'))
        throw Failure(
            QStringLiteral("%1 okunamadı: dosya bir metin (CSV) dosyası değil.").arg(QFileInfo(path).fileName()));
    const QString text = decodeText(data);
    const QString firstLine = text.left(text.indexOf(u'\n'));
    QChar delimiter;
    qsizetype best = 0;
    for (QChar d : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        const qsizetype n = firstLine.count(d);
        if (n > best) {
            best = n;
            delimiter = d;
        }
    }
    if (delimiter.isNull()) {
        QList<Row> rows;
        for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            if (!line.trimmed().isEmpty())
                rows << Row{line, splitLine(line)};
        return rows;
    }
    return parseCsv(text, delimiter);
}

QList<Row> readXlsx(const QString& path)
{
    if (QFileInfo(path).size() > MaxFileSize)
        throw Failure(QStringLiteral("%1 okunamadı: dosya çok büyük (en çok %2 MB).")
                          .arg(QFileInfo(path).fileName())
                          .arg(MaxFileSize / (1024 * 1024)));
    const QString workbookName = QStringLiteral("xl/workbook.xml");
    const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QString stringsName = QStringLiteral("xl/sharedStrings.xml");
    QHash<QString, QByteArray> parts;
    try {
        parts = Zip::readEntries(path, {workbookName, relsName, stringsName}, MaxXmlSize);
    } catch (const Zip::Error&) {
        throw notAWorkbook(path);
    }
    if (!parts.contains(workbookName))
        throw notAWorkbook(path);

    // The first sheet of the workbook, through its relationship.
    QString sheetId;
    QXmlStreamReader workbook(parts.value(workbookName));
    while (!workbook.atEnd() && sheetId.isEmpty())
        if (workbook.readNextStartElement() && workbook.name() == u"sheet")
            sheetId = attribute(workbook, u"id");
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

    const QByteArray sheetData = Zip::readEntries(path, {sheetPath}, MaxXmlSize).value(sheetPath);
    if (sheetData.isEmpty())
        throw notAWorkbook(path);
    QList<Row> rows;
    QXmlStreamReader sheet(sheetData);
    Row row;
    bool inRow = false;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == u"row") {
            row = Row();
            inRow = true;
        } else if (sheet.isEndElement() && sheet.name() == u"row") {
            rows << row;
            inRow = false;
        } else if (inRow && sheet.isStartElement() && sheet.name() == u"c") {
            const QString type = attribute(sheet, u"t");
            const int column = columnOf(attribute(sheet, u"r"));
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
                    else if (type == u"str" || type == u"e")
                        value = v;
                    else if (type == u"b")
                        value = v;
                    else
                        value = v.toDouble();
                } else if (sheet.name() == u"is") {
                    value = runsText(sheet);
                }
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
    return rows;
}

QList<QuickOrderLine> fromFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) == 0)
        return fromRows(readXlsx(path));
    return fromRows(readCsv(path));
}

} // namespace QuickOrderList
