#pragma once

#include "erp/DemoData.h"
#include "erp/Schema.h"

#include <QCryptographicHash>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdio>

// The demo ERP with a 200,000-product catalogue that the search, quick-order and login benchmarks share:
// generated once into the file `envVar` names (default: a file in the temporary folder) and reused by every
// later run, as generating it takes minutes. The default file's name carries a mark of the schema, so a
// changed schema (an index added, say) is measured on a database that has it.
constexpr int kCatalogueProducts = 200000;

inline QString searchCatalogue(const char* envVar)
{
    const QByteArray schemaMark =
        QCryptographicHash::hash(erp::schemaSql().toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    const QString path = qEnvironmentVariable(
        envVar,
        QDir::temp().filePath(
            QStringLiteral("b2b_bench_search_%1_%2.db").arg(kCatalogueProducts).arg(QString::fromLatin1(schemaMark))));
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "generating %d products into %s ...\n", kCatalogueProducts, qPrintable(path));
        erp::demo::Options o;
        o.products = kCatalogueProducts;
        erp::demo::generateFile(path, o, false);
    }
    return path;
}
