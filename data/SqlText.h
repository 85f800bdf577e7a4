#pragma once

#include <QString>
#include <QStringList>

// SQL text with ":NAME" parameters turned into "?" placeholders, and the names in the order they stand.
// Quoted strings, quoted identifiers and comments are left alone.
struct ParsedSql {
    QString positional;
    QStringList names; // one entry per placeholder; a name used twice appears twice
};

ParsedSql parseSqlParameters(const QString& sql);
