// Statements of one statement each stay prepared between calls: each call still answers with its own
// values, errors and the current schema, and a kept statement holds no lock another connection waits for.
#include "erp/SqliteDb.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

class SqliteDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.script(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, AD VARCHAR(20) NOT NULL);"
                                 "INSERT INTO T (AD) VALUES ('bir'), ('iki'), ('üç');"));
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("t.db"));
    SqliteDb db{path, SqliteDb::Mode::Create};
};

TEST_F(SqliteDbTest, AKeptStatementAnswersEachCallWithItsOwnValues)
{
    const QString byId = QStringLiteral("SELECT AD FROM T WHERE ID=?");
    EXPECT_EQ(db.query(byId, {1}).at(0, 0).toString(), QStringLiteral("bir"));
    EXPECT_EQ(db.query(byId, {3}).at(0, 0).toString(), QStringLiteral("üç"));
    EXPECT_EQ(db.query(byId, {QVariant()}).rowCount(), 0) << "a value of the last call does not stay bound";

    // A failed run leaves the statement usable, and the error is the database's own.
    const QString insert = QStringLiteral("INSERT INTO T (AD) VALUES (?)");
    try {
        db.execute(insert, {QVariant()});
        ADD_FAILURE() << "a NULL name was written";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("NOT NULL"))) << e.what();
    }
    EXPECT_EQ(db.execute(insert, {QStringLiteral("dört")}), 1);
    EXPECT_EQ(db.query(byId, {db.lastInsertId()}).at(0, 0).toString(), QStringLiteral("dört"));

    // A changed table is seen by a statement kept from before.
    const QString all = QStringLiteral("SELECT * FROM T ORDER BY ID");
    EXPECT_EQ(db.query(all).columnCount(), 2);
    db.script(QStringLiteral("ALTER TABLE T ADD COLUMN NOT_ VARCHAR(10) DEFAULT 'yeni'"));
    const ResultSet after = db.query(all);
    ASSERT_EQ(after.columnCount(), 3);
    EXPECT_EQ(after.at(0, 2).toString(), QStringLiteral("yeni"));
}

TEST_F(SqliteDbTest, StatementsPushedOutByManyOthersStillRun)
{
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(db.query(QStringLiteral("SELECT %1 + ID FROM T WHERE ID=1").arg(i)).at(0, 0).toInt(), i + 1);
}

TEST_F(SqliteDbTest, AKeptStatementHoldsNoLockBetweenCalls)
{
    db.query(QStringLiteral("SELECT AD FROM T"));         // kept, read to the end
    db.query(QStringLiteral("SELECT AD FROM T LIMIT 1")); // kept, left before its last row
    SqliteDb other(path);
    sqlite3_busy_timeout(other.handle(), 0); // a held lock fails at once instead of waiting
    EXPECT_NO_THROW(other.script(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO T (AD) VALUES ('beş'); COMMIT;")));
    EXPECT_EQ(db.query(QStringLiteral("SELECT COUNT(*) FROM T")).at(0, 0).toInt(), 4);
}

TEST(SqliteDbText, DatesAndTimesAreWrittenAsTheErpStoresThem)
{
    const struct {
        QDateTime value;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2026, 6, 15), QTime(14, 30, 5)), "2026-06-15 14:30:05"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), "2026-01-01 00:00:00"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), "2026-12-31 23:59:59"},
        {QDateTime(QDate(33, 3, 3), QTime(3, 3, 3)), "0033-03-03 03:03:03"},
        {QDateTime(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SqliteDb::dateTimeText(c.value).toStdString(), c.text);
}

} // namespace
