/*
 * Checks the T-SQL adapter on its own and through the embedded engine. translateTsql is fed
 * statements and compared against the SQLite text expected, or expected to throw a DatabaseError
 * naming TOP. parseCallBatch is checked on one all-or-nothing batch text and on copies of it
 * altered in one place. The engine tests then run that batch and the discount function against a
 * fresh empty ERP database, so each test builds its own fixture and engine.
 */
#include "erp/TsqlAdapter.h"
#include "engine/Engine.h"
#include "erp/EmbeddedEngine.h"
#include "tests/support/ErpFixture.h"

#include <gtest/gtest.h>

namespace {

// simplified() trims the ends and turns every run of spaces, tabs and line breaks into one space,
// so "select \ndistinct\nTOP 500" and "select distinct TOP 500" compare equal. Both sides are
// squeezed, so only word order and punctuation are compared, not layout or where a line ends.
QString squeezed(const QString& s)
{
    return s.simplified();
}

// One translation case: the T-SQL input and the SQLite text it must become, both UTF-8.
struct Rewrite {
    const char* tsql;
    const char* sqlite;
};

// TOP n (with or without parentheses, also inside a subquery) becomes LIMIT n at the end of its
// own SELECT and before a trailing line comment. Table hints in WITH (...) and the DBO. schema
// prefix, in any letter case, are dropped, as is the N before a string literal. A CTE's WITH, text
// inside quotes and statements that need nothing are left as they are.
TEST(TsqlAdapter, RewritesOnlyWhatSqliteLacks)
{
    const Rewrite cases[] = {
        {"SELECT TOP 1 * FROM KRV_B2BUSERS WHERE CARIID=? AND ADISOYADI=?",
         "SELECT * FROM KRV_B2BUSERS WHERE CARIID=? AND ADISOYADI=? LIMIT 1"},
        {"select \ndistinct\nTOP 500 \nA,\n--B,\nC\nfrom T\nWHERE X IS NOT NULL",
         "select distinct A, --B,\nC from T WHERE X IS NOT NULL LIMIT 500"},
        {"SELECT TOP (3) A FROM T ORDER BY A", "SELECT A FROM T ORDER BY A LIMIT 3"},
        {"SELECT A FROM (SELECT TOP 2 B FROM T ORDER BY B) X WHERE A>0",
         "SELECT A FROM (SELECT B FROM T ORDER BY B LIMIT 2) X WHERE A>0"},
        {"SELECT TOP 1 A FROM T -- the first", "SELECT A FROM T LIMIT 1 -- the first"},
        {"FROM\r\n  VW_CARI_HAREKET  WITH (NOLOCK, FASTFIRSTROW)\r\nleft join VW_CARI_KART  WITH (NOLOCK) on VW_CARI_KART.ID = 1",
         "FROM VW_CARI_HAREKET left join VW_CARI_KART on VW_CARI_KART.ID = 1"},
        {"WITH CTE AS (SELECT 1 AS A) SELECT * FROM CTE", "WITH CTE AS (SELECT 1 AS A) SELECT * FROM CTE"},
        {"SELECT DBO.GET_ISKONTOLU_FIYAT(1,2,3,4,5,6)*2 AS X", "SELECT GET_ISKONTOLU_FIYAT(1,2,3,4,5,6)*2 AS X"},
        {"SELECT 'TOP 5 WITH (NOLOCK) DBO.X' AS T, \"TOP\" FROM dbo.STOK",
         "SELECT 'TOP 5 WITH (NOLOCK) DBO.X' AS T, \"TOP\" FROM STOK"},
        {"SELECT N'Şikayet' AS K", "SELECT 'Şikayet' AS K"},
        {"SELECT COALESCE(SUM(GENELTOPLAM),0) FROM FATURA WHERE CARIID=5",
         "SELECT COALESCE(SUM(GENELTOPLAM),0) FROM FATURA WHERE CARIID=5"},
    };
    // The input is streamed on failure, so a broken case names itself.
    for (const Rewrite& c : cases)
        EXPECT_EQ(squeezed(erp::translateTsql(QString::fromUtf8(c.tsql))), squeezed(QString::fromUtf8(c.sqlite)))
            << c.tsql;
}

TEST(TsqlAdapter, RefusesWhatItCannotRunTheSameWay)
{
    // Percent, WITH TIES, a bound row count and TOP on one side of a UNION are each expected to be
    // refused rather than rewritten.
    const char* refused[] = {
        "SELECT TOP 10 PERCENT A FROM T",
        "SELECT TOP 5 WITH TIES A FROM T ORDER BY A",
        "SELECT TOP (?) A FROM T",
        "SELECT TOP 1 A FROM T UNION SELECT B FROM U",
    };
    for (const char* sql : refused) {
        try {
            erp::translateTsql(QString::fromUtf8(sql));
            ADD_FAILURE() << "accepted: " << sql;
        } catch (const DatabaseError& e) {
            // Each refusal must be a DatabaseError whose text mentions TOP; any other exception
            // type escapes the try and fails the test.
            EXPECT_TRUE(e.text().contains(QStringLiteral("TOP"))) << e.text().toStdString();
        }
    }
}

// The all-or-nothing frame of a batch, as the client sends it: its begin and commit are steps, its CATCH block is
// read only as "roll back, throw again", which is what the engine does on a failure between them.
const QString Framed = QStringLiteral("SET NOCOUNT ON;\nSET XACT_ABORT ON;\nBEGIN TRY\nBEGIN TRANSACTION;\n"
                                      "INSERT INTO T (A) VALUES (?);\nINSERT INTO T (A) VALUES (?);\n"
                                      "COMMIT TRANSACTION;\nEND TRY\nBEGIN CATCH\nIF @@TRANCOUNT > 0 ROLLBACK "
                                      "TRANSACTION;\nSET XACT_ABORT OFF;\nTHROW;\nEND CATCH;\nSET XACT_ABORT OFF;\n"
                                      "SELECT COUNT(*) FROM T;");

TEST(TsqlAdapter, AnAllOrNothingFrameIsReadOnlyInTheFormItIsSent)
{
    // Of the batch's lines only five become steps: the frame's begin, the two inserts, the commit
    // and the final SELECT. The SET lines and the CATCH block produce none.
    const auto steps = erp::parseCallBatch(Framed);
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 5);
    EXPECT_EQ((*steps)[0].frame, erp::BatchStep::Frame::Begin);
    EXPECT_TRUE((*steps)[1].plain);
    EXPECT_TRUE((*steps)[2].plain);
    EXPECT_EQ((*steps)[3].frame, erp::BatchStep::Frame::Commit);
    EXPECT_TRUE((*steps)[4].plain);

    // A CATCH that swallows the error or does something else, a frame never closed or never committed, a
    // statement after the commit inside TRY, a second frame's begin inside the first: not read.
    const std::pair<const char*, const char*> refused[] = {
        {"THROW;\n", ""},
        {"THROW;", "SELECT 1;"},
        {"END CATCH;", ""},
        {"COMMIT TRANSACTION;\n", ""},
        {"COMMIT TRANSACTION;\n", "COMMIT TRANSACTION;\nINSERT INTO T (A) VALUES (3);\n"},
        {"INSERT INTO T (A) VALUES (?);\nINSERT", "BEGIN TRY\nBEGIN TRANSACTION;\nINSERT"},
    };
    // replace() changes every occurrence, and each pattern here occurs once in Framed, so each
    // case alters exactly one spot.
    for (const auto& [from, to] : refused) {
        QString text = Framed;
        text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
        // Fails the case if its pattern was not found, since an unchanged text would parse and
        // prove nothing.
        ASSERT_NE(text, Framed) << from;
        EXPECT_FALSE(erp::parseCallBatch(text)) << text.toStdString();
    }
}

TEST(TsqlAdapter, AFramedBatchWritesAllOrNothing)
{
    ErpFixture erpDb(ErpFixture::Content::Empty);
    EmbeddedEngine engine(erpDb.path());
    engine.db().script(QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL)"));
    // The second statement fails: the first is taken back, and the count after the frame is never read.
    EXPECT_THROW(engine.batch(Framed, {1, QVariant()}), DatabaseError);
    // Zero rows, not one: the first insert was rolled back along with the failing second.
    EXPECT_EQ(engine.query(QStringLiteral("SELECT COUNT(*) FROM T"), {}).at(0, 0).toInt(), 0);
    // Nothing is left open: a transaction of the connection still begins.
    engine.beginTransaction();
    engine.rollback();

    // With both values valid, both inserts run and commit, and only the trailing SELECT COUNT(*)
    // yields a result set, holding 2.
    const QVector<ResultSet> rows = engine.batch(Framed, {1, 2});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].at(0, 0).toInt(), 2);
}

// The price is reduced by each rate in turn, a null rate counting as zero. For example, 100 with
// 10 then 5 gives 90 then 85.5, and 200 halved five times gives 6.25.
TEST(TsqlAdapter, DiscountFunctionAppliesFiveRatesInTurn)
{
    ErpFixture erpDb(ErpFixture::Content::Empty);
    EmbeddedEngine engine(erpDb.path());
    struct Case {
        QVariant amount, d1, d2, d3, d4, d5;
        QVariant expected;
    };
    // The fourth case gives 80 × 0.75 = 60, then 60 × 0.8 = 48. An integer amount is accepted as
    // well, and a null amount gives a null result.
    const Case cases[] = {
        {100.0, 10.0, 5.0, 0.0, 0.0, 0.0, 85.5},
        {100.0, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), 100.0},
        {200.0, 50.0, 50.0, 50.0, 50.0, 50.0, 6.25},
        {80.0, 25.0, QVariant(), 20.0, QVariant(), 0.0, 48.0},
        {qlonglong(50), qlonglong(10), 0.0, 0.0, 0.0, 0.0, 45.0},
        {QVariant(), 10.0, 0.0, 0.0, 0.0, 0.0, QVariant()},
    };
    for (const Case& c : cases) {
        const ResultSet r = engine.query(QStringLiteral("SELECT DBO.GET_ISKONTOLU_FIYAT(?,?,?,?,?,?) AS N"),
                                         {c.amount, c.d1, c.d2, c.d3, c.d4, c.d5});
        ASSERT_EQ(r.rowCount(), 1);
        if (c.expected.isNull())
            EXPECT_TRUE(r.at(0, 0).isNull());
        else
            EXPECT_NEAR(r.at(0, 0).toDouble(), c.expected.toDouble(), 1e-9) << c.amount.toDouble();
    }
}

} // namespace
