#include "erp/Schema.h"

#include "erp/Ekstre.h"
#include "erp/SchemaSql.h"
#include "erp/SqliteDb.h"

#include <QRegularExpression>
#include <QStringList>

namespace erp {

QString schemaSql()
{
    // SQLite keeps texts of any length; the ERP's server refuses one longer than its column. Each
    // VARCHAR(n) column gets a check that says which column was too long.
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE (\\w+)"));
    static const QRegularExpression column(QStringLiteral("^(\\s+)(\\w+)\\s+N?VARCHAR\\((\\d+)\\)([^,]*)(,?)$"));
    const QStringList lines = QString::fromUtf8(ErpSchemaSqlText).split(u'\n');
    QString out;
    QString currentTable;
    for (const QString& line : lines) {
        if (const auto m = table.match(line); m.hasMatch())
            currentTable = m.captured(1);
        if (const auto m = column.match(line); m.hasMatch() && !currentTable.isEmpty()) {
            const QString name = m.captured(2);
            const QString width = m.captured(3);
            out += line.left(line.size() - m.captured(5).size());
            out += QStringLiteral(" CONSTRAINT \"%1.%2 alanı en fazla %3 karakter olabilir\" CHECK (length(%2) <= %3)")
                       .arg(currentTable, name, width);
            out += m.captured(5) + u'\n';
            continue;
        }
        out += line + u'\n';
    }
    out += cariKartViewSql();
    return out;
}

void createSchema(SqliteDb& db)
{
    db.script(QStringLiteral("BEGIN"));
    try {
        db.script(schemaSql());
        db.script(QStringLiteral("COMMIT"));
    } catch (...) {
        db.script(QStringLiteral("ROLLBACK"));
        throw;
    }
}

} // namespace erp
