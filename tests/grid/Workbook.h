#pragma once

#include "tests/support/ExportedFiles.h"

#include <QHash>
#include <QMap>
#include <QXmlStreamReader>

// The first worksheet of an .xlsx read back: each cell's type, value, formula and number format, the
// rows' outline levels and the columns' widths.
struct SheetCell {
    QString type;    // the cell's t attribute: "" for a number, "inlineStr", "b", "str"
    QString value;   // <v>, or the inline string's text
    QString formula; // <f>
    QString numberFormat;
};

struct Sheet {
    QMap<QString, SheetCell> cells; // by reference: "A1"
    QHash<int, int> outlineLevels;  // sheet row number (1-based) -> level, for rows that have one
    QMap<int, double> widths;       // first column (1-based) -> width
    QString pane;                   // the frozen pane's top-left cell

    bool has(const QString& ref) const { return cells.contains(ref); }
    QString text(const QString& ref) const { return cells.value(ref).value; }
    double number(const QString& ref) const { return cells.value(ref).value.toDouble(); }
    // The captions or texts of one row, from column A to the last written one.
    QStringList row(int number) const
    {
        QStringList out;
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            QString letters = it.key();
            while (!letters.isEmpty() && letters.back().isDigit())
                letters.chop(1);
            if (it.key().mid(letters.size()).toInt() != number)
                continue;
            const int column = letters.size() == 1 ? letters[0].unicode() - 'A' : 26 + letters[1].unicode() - 'A';
            while (out.size() <= column)
                out << QString();
            out[column] = it.value().value;
        }
        return out;
    }
};

inline Sheet readSheet(const QString& path)
{
    Sheet sheet;
    // styles: cellXfs index -> number format code (built-in 0 "General", 14 a date)
    QHash<int, QString> codes{{0, QStringLiteral("General")}, {14, QStringLiteral("m/d/yyyy")}};
    QList<QString> xfs;
    QXmlStreamReader styles(zipEntry(path, "xl/styles.xml"));
    bool inXfs = false;
    while (!styles.atEnd()) {
        styles.readNext();
        if (styles.isStartElement() && styles.name() == u"numFmt")
            codes[styles.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                styles.attributes().value(QStringLiteral("formatCode")).toString();
        if (styles.name() == u"cellXfs")
            inXfs = styles.isStartElement();
        if (inXfs && styles.isStartElement() && styles.name() == u"xf")
            xfs << codes.value(styles.attributes().value(QStringLiteral("numFmtId")).toInt());
    }
    QXmlStreamReader xml(zipEntry(path, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"row" && a.hasAttribute(QStringLiteral("outlineLevel")))
            sheet.outlineLevels[a.value(QStringLiteral("r")).toInt()] = a.value(QStringLiteral("outlineLevel")).toInt();
        else if (xml.name() == u"col")
            sheet.widths[a.value(QStringLiteral("min")).toInt()] = a.value(QStringLiteral("width")).toDouble();
        else if (xml.name() == u"pane")
            sheet.pane = a.value(QStringLiteral("topLeftCell")).toString();
        else if (xml.name() == u"c") {
            ref = a.value(QStringLiteral("r")).toString();
            SheetCell& c = sheet.cells[ref];
            c.type = a.value(QStringLiteral("t")).toString();
            c.numberFormat = xfs.value(a.value(QStringLiteral("s")).toInt(), QStringLiteral("General"));
        } else if (xml.name() == u"v" || xml.name() == u"t")
            sheet.cells[ref].value = xml.readElementText();
        else if (xml.name() == u"f")
            sheet.cells[ref].formula = xml.readElementText();
    }
    return sheet;
}
