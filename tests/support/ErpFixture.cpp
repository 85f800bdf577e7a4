/*
 * Gives each test its own ERP database file in a temporary folder. The file is either copied from
 * a seeded template built once per test program, or created with only the schema. settings() and
 * open() point a Connection at that file through a "sqlite:" data source. db() opens a separate
 * direct SqliteDb for arranging and checking rows.
 */
#include "tests/support/ErpFixture.h"

#include "erp/Schema.h"

#include <QFile>
#include <stdexcept>

namespace {

// The seeded database is generated once per test program and copied for every test.
QString seededTemplate()
{
    // These are function-local statics: the folder and the generated file last until the program
    // ends, and the lambda runs on the first call only.
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("template.db"));
        erp::demo::Options options;
        options.products = ErpFixture::Products;
        // The fixed product count, seed and day make the template the same in every run.
        options.seed = 7;
        options.today = ErpFixture::today();
        erp::demo::generateFile(file, options, true);
        return file;
    }();
    return path;
}

} // namespace

ErpFixture::ErpFixture(Content content)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the ERP database");
    m_path = m_dir.filePath(QStringLiteral("erp.db"));
    if (content == Content::Seeded) {
        if (!QFile::copy(seededTemplate(), m_path))
            throw std::runtime_error("cannot copy the seeded ERP database");
        // Makes the copy readable and writable by its owner, whatever permissions the template
        // file carries.
        QFile(m_path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    } else {
        // The local SqliteDb is closed when this branch ends, before any test connection opens the
        // file.
        SqliteDb db(m_path, SqliteDb::Mode::Create);
        erp::createSchema(db);
    }
}

ErpFixture::~ErpFixture() = default;

ConnectionSettings ErpFixture::settings() const
{
    ConnectionSettings s;
    s.dataSource = dataSource();
    s.initialCatalog = QStringLiteral("TARVIK");
    s.userId = QStringLiteral("b2b");
    s.password = QStringLiteral("b2b");
    s.workstationId = QStringLiteral("TESTPC");
    return s;
}

SqliteDb& ErpFixture::db()
{
    // Opened on first use and kept for the life of the fixture.
    if (!m_db)
        m_db = std::make_unique<SqliteDb>(m_path);
    return *m_db;
}

QVariant ErpFixture::scalar(const QString& sql, const QVector<QVariant>& binds)
{
    const ResultSet r = db().query(sql, binds);
    // Returns a null QVariant when the result has no rows or no columns, so toInt() on it gives 0.
    return r.rowCount() > 0 && r.columnCount() > 0 ? r.at(0, 0) : QVariant();
}

void ErpFixture::open(Connection& connection) const
{
    // Closing first lets a connection that is already open be pointed at this database instead.
    connection.close();
    connection.configure(settings());
    connection.open();
}
