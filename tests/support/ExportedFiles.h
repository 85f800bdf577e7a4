#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <zip.h>

// Reading back what an export wrote: a PDF's text (poppler's pdftotext, installed by scripts/setup), one
// part of an XLSX (a ZIP archive) and a whole XLSX through another reader (openpyxl, installed by
// scripts/setup). A test that uses zipEntry links libzip.

inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfText(const QString& path)
{
    return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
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
    QProcess p;
    // Debian's interpreter: the reader is its package.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    WorkbookReadBack out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        out.problems << QStringLiteral("the reader did not run: ") + QString::fromUtf8(p.readAllStandardError());
        return out;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& v : o.value(QStringLiteral("problems")).toArray())
        out.problems << v.toString();
    const QJsonObject numbers = o.value(QStringLiteral("numbers")).toObject();
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        out.numbers.insert(it.key(), it.value().toDouble());
    return out;
}
