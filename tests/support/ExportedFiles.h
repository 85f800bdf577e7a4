#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "tests/support/HostTool.h"

#include <zip.h>

// Reading back what an export wrote: a PDF's text (poppler's pdftotext, installed by scripts/setup), one
// part of an XLSX (a ZIP archive) and a whole XLSX through another reader (openpyxl, installed by
// scripts/setup); the readers are the host's (HostTool.h). A test that uses zipEntry links libzip.

inline QString runTool(const QString& program, const QStringList& args)
{
    return QString::fromUtf8(runHostTool(program, args).output);
}

// A Python reader script run on `path` with Debian's interpreter (the reader is its package).
struct ReaderRun {
    bool ran = false;
    QByteArray output;
    QString error;
};
inline ReaderRun runReader(const char* script, const QString& path)
{
    const HostRun host = runHostTool(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(script), hostPath(path)});
    ReaderRun run;
    run.ran = host.succeeded();
    run.output = host.output;
    run.error = QString::fromUtf8(host.error);
    return run;
}

inline QString pdfText(const QString& path)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), hostPath(path), QStringLiteral("-")});
}

// Where pdftotext finds each word of a PDF, in millimetres from the page's top-left corner. The glyphs' places
// are reported whether a clip hides them or not, so a word cut at its box edge still reaches past it.
struct PdfWord {
    QString text;
    double left, top, right, bottom;
};
inline QList<PdfWord> pdfWords(const QString& path)
{
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), hostPath(path), QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    constexpr double MmPerPoint = 25.4 / 72.0;
    QList<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), m.captured(1).toDouble() * MmPerPoint, m.captured(2).toDouble() * MmPerPoint,
                    m.captured(3).toDouble() * MmPerPoint, m.captured(4).toDouble() * MmPerPoint});
    }
    return out;
}

inline QByteArray zipEntry(const QString& path, const char* name)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(archive, name, 0)) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_close(archive);
    return out;
}

// An XLSX as an independent reader sees it: `problems` lists what a spreadsheet program would refuse or
// repair (the reader refuses to open it; a number in a cell, a font size, a column width, a row height or a
// page margin that is not a number in C notation, such as "9,75"); `numbers` holds the numeric cells of every
// sheet as the reader read them ("Sheet1!B3" -> value).
struct WorkbookReadBack {
    QStringList problems;
    QMap<QString, double> numbers;
};

inline WorkbookReadBack readBackWorkbook(const QString& path)
{
    static const char* script = R"PY(
import json, re, sys, zipfile
import xml.etree.ElementTree as ET
path = sys.argv[1]
problems, numbers = [], {}
number = re.compile(r'-?(\d+(\.\d*)?|\.\d+)([eE][-+]?\d+)?')
attributes = {'sz': ['val'], 'col': ['width'], 'row': ['ht'],
              'sheetFormatPr': ['defaultRowHeight', 'defaultColWidth', 'baseColWidth'],
              'pageMargins': ['left', 'right', 'top', 'bottom', 'header', 'footer']}
with zipfile.ZipFile(path) as z:
    for name in z.namelist():
        if not name.endswith('.xml'):
            continue
        for e in ET.fromstring(z.read(name)).iter():
            tag = e.tag.rsplit('}', 1)[-1]
            for a in attributes.get(tag, []):
                v = e.get(a)
                if v is not None and not number.fullmatch(v):
                    problems.append('%s: <%s %s="%s">' % (name, tag, a, v))
            if tag == 'c' and e.get('t', 'n') == 'n':
                for v in e:
                    if v.tag.rsplit('}', 1)[-1] == 'v' and not number.fullmatch(v.text or ''):
                        problems.append('%s: cell %s holds "%s"' % (name, e.get('r'), v.text))
try:
    import openpyxl
    with open(path, 'rb') as f:  # whatever the name's extension
        book = openpyxl.load_workbook(f)
    for sheet in book.worksheets:
        for row in sheet.iter_rows():
            for c in row:
                if c.data_type == 'n' and isinstance(c.value, (int, float)) and not isinstance(c.value, bool):
                    numbers['%s!%s' % (sheet.title, c.coordinate)] = c.value
except Exception as e:
    problems.append('openpyxl: %s: %s' % (type(e).__name__, e))
print(json.dumps({'problems': problems, 'numbers': numbers}))
)PY";
    const ReaderRun run = runReader(script, path);
    WorkbookReadBack out;
    if (!run.ran) {
        out.problems << QStringLiteral("the reader did not run: ") + run.error;
        return out;
    }
    const QJsonObject o = QJsonDocument::fromJson(run.output).object();
    for (const QJsonValue& v : o.value(QStringLiteral("problems")).toArray())
        out.problems << v.toString();
    const QJsonObject numbers = o.value(QStringLiteral("numbers")).toObject();
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        out.numbers.insert(it.key(), it.value().toDouble());
    return out;
}

// The numeric and date cells of an XLSX that a spreadsheet program would show as "####": each cell's value
// written in its number format (dates as their format's length, numbers with the format's decimals,
// grouping and text) is compared with its column's width from the sheet's <cols> (8.43 where none is
// given). One line per such cell, "Sheet1!C5: '10,143.45' needs 9 characters, the column has 3.2"; a line
// starting "reader:" when the file could not be read.
inline QStringList crampedCells(const QString& path)
{
    static const char* script = R"PY(
import re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
rel = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'
path = sys.argv[1]
out = []
builtin = {0: 'General', 1: '0', 2: '0.00', 3: '#,##0', 4: '#,##0.00', 14: 'mm-dd-yy', 22: 'm/d/yy h:mm'}
with zipfile.ZipFile(path) as z:
    styles = ET.fromstring(z.read('xl/styles.xml'))
    codes = dict(builtin)
    for f in styles.iterfind('m:numFmts/m:numFmt', ns):
        codes[int(f.get('numFmtId'))] = f.get('formatCode')
    xfs = [codes.get(int(x.get('numFmtId', '0')), 'General') for x in styles.iterfind('m:cellXfs/m:xf', ns)]
    book = ET.fromstring(z.read('xl/workbook.xml'))
    rels = ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))
    targets = {r.get('Id'): r.get('Target') for r in rels}
    for s in book.iterfind('m:sheets/m:sheet', ns):
        sheet = ET.fromstring(z.read('xl/' + targets[s.get(rel)].lstrip('/').replace('xl/', '', 1)))
        widths = {}
        for c in sheet.iterfind('m:cols/m:col', ns):
            for i in range(int(c.get('min')), int(c.get('max')) + 1):
                widths[i] = float(c.get('width'))
        for c in sheet.iterfind('m:sheetData/m:row/m:c', ns):
            v = c.find('m:v', ns)
            if c.get('t', 'n') != 'n' or v is None:
                continue
            ref = c.get('r')
            letters = re.match(r'[A-Z]+', ref).group(0)
            col = 0
            for ch in letters:
                col = col * 26 + ord(ch) - 64
            code = xfs[int(c.get('s', '0'))].split(';')[0]
            plain = re.sub(r'"[^"]*"|\\.|\[[^\]]*\]', '', code)
            text_len = sum(len(t) for t in re.findall(r'"([^"]*)"', code))
            value = float(v.text)
            if re.search(r'[dmyhs]', plain, re.I) and code != 'General':
                shown = re.sub(r'"[^"]*"', '', code).replace('\\', '')
            else:
                decimals = len(re.findall(r'[0#]', plain.split('.', 1)[1])) if '.' in plain else 0
                if code == 'General':
                    shown = ('%.10g' % value)
                else:
                    shown = ('{:,.%df}' % decimals).format(value) if ',' in plain else ('{:.%df}' % decimals).format(value)
                    shown += 'x' * text_len
            width = widths.get(col, 8.43)
            if len(shown) > width:
                out.append("%s!%s: '%s' needs %d characters, the column has %.1f" % (s.get('name'), ref, shown, len(shown), width))
print('\n'.join(out))
)PY";
    const ReaderRun run = runReader(script, path);
    if (!run.ran)
        return {QStringLiteral("reader: ") + run.error};
    return QString::fromUtf8(run.output).split(u'\n', Qt::SkipEmptyParts);
}
