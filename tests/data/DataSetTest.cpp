/*
 * Exercises DataSet, DataSource and StoredProc against a fixture database built from Schema. Most
 * tests run once per engine variant through DataSetTest, and the rest run on the embedded engine
 * only. The tests follow the usual order of calls: set the SQL and parameters, open, navigate,
 * edit and post. Results are checked through the dataset and through fx.reader(), which queries
 * the database directly, so a post is seen as stored. The cases cover parameters, value round
 * trips, write-back by key and its refusals, filters, master-detail, the grid model, procedures,
 * command time-outs and opening several datasets together.
 */
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/StoredProc.h"
#include "erp/EmbeddedEngine.h"
#include "erp/Procedures.h"
#include "erp/SqliteDb.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

namespace {

const QString Schema = QStringLiteral(R"(
CREATE TABLE SIPARIS (ID INTEGER PRIMARY KEY, FISNO VARCHAR(20), CARIID INTEGER, NOTLAR VARCHAR(200), TARIH DATETIME);
CREATE TABLE SIP_HAR (ID INTEGER PRIMARY KEY, FISID INTEGER, KARTID INTEGER, MIKTAR REAL, FIYAT REAL, TUTAR REAL,
                      ACIKLAMA VARCHAR(100));
CREATE TABLE STOK (ID INTEGER PRIMARY KEY, KOD VARCHAR(100), ADI VARCHAR(150));
INSERT INTO STOK VALUES (1,'FB-100','FREN BALATASI ÖN'),(2,'YF-200','YAĞ FİLTRESİ');
INSERT INTO SIPARIS VALUES (10,'B2B-1-0001',1,NULL,'2026-12-01 10:00:00'),(11,'B2B-1-0002',1,'acil','2026-12-02 00:00:00'),
                           (12,'B2B-2-0001',2,NULL,'2026-12-03 00:00:00');
INSERT INTO SIP_HAR VALUES (100,10,1,2,12.5,25,NULL),(101,10,2,1,40,40,NULL),(102,11,2,3,40,120,NULL);
CREATE TABLE DEGER (ID INTEGER PRIMARY KEY, METIN VARCHAR(100), SAYI REAL, TAMSAYI INTEGER, TARIH DATETIME);
)");

// Everything but procedures runs through both engines; the statements are ones both understand.
class DataSetTest : public ::testing::TestWithParam<Via>
{
protected:
    // Members are built in declaration order, so the fixture and its connection exist before
    // orders takes fx.connection.get().
    DataFixture fx{Schema, GetParam()};
    DataSet orders{QStringLiteral("GetSiparis"), fx.connection.get()};
};

INSTANTIATE_TEST_SUITE_P(Engines, DataSetTest, ::testing::Values(Via::Embedded, Via::Odbc, Via::OdbcWithoutTables),
                         ::testing::PrintToStringParamName());

// Holds the cases that need the embedded engine: raw date texts, registered procedures and
// swapping the engine under the connection.
class EmbeddedDataSetTest : public ::testing::Test
{
protected:
    DataFixture fx{Schema};
    DataSet orders{QStringLiteral("GetSiparis"), fx.connection.get()};
};

TEST_P(DataSetTest, ParametersByNameReopenAndExactCount)
{
    orders.setSql(QStringLiteral("select * from SIPARIS where CARIID=:CID and FISNO like :PAT order by ID"));
    // paramNames lists each :name once, in the order in which it first appears in the text.
    EXPECT_EQ(orders.paramNames(), (QStringList{QStringLiteral("CID"), QStringLiteral("PAT")}));
    orders.setParam(QStringLiteral("cid"), 1); // names compare without case
    orders.setParam(QStringLiteral("PAT"), QStringLiteral("B2B-%"));
    orders.open();
    // CARIID 1 with FISNO like 'B2B-%' matches orders 10 and 11, and the open leaves the current
    // row on the first of them, order 10.
    EXPECT_EQ(orders.recordCount(), 2);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("fisno")).asString(), QStringLiteral("B2B-1-0001"));
    EXPECT_EQ(orders.fieldByName(QStringLiteral("TARIH")).asDateTime(), QDateTime(QDate(2026, 12, 1), QTime(10, 0)));

    orders.close();
    // Only the parameter value changes between close and open, and PAT keeps its pattern, so
    // CARIID 2 gives order 12 alone.
    orders.setParam(QStringLiteral("CID"), 2);
    orders.open();
    EXPECT_EQ(orders.recordCount(), 1);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 12);

    // Changing the text keeps the values of parameters that stay.
    orders.close();
    orders.setSql(QStringLiteral("select * from SIPARIS where CARIID=:CID"));
    // CID still holds 2 from the step before, so the new text again finds only order 12.
    orders.open();
    EXPECT_EQ(orders.recordCount(), 1);
}

TEST_P(DataSetTest, WalkingTheRows)
{
    orders.setSql(QStringLiteral("select ID from SIPARIS order by ID"));
    orders.open();
    QList<int> ids;
    // eof turns true only after next has moved past the last row, so the loop reads all three IDs.
    for (orders.first(); !orders.eof(); orders.next())
        ids << orders.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(ids, (QList<int>{10, 11, 12}));
    orders.last();
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 12);
    // prior steps back from the last row to order 11.
    orders.prior();
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 11);
}

TEST_P(DataSetTest, UnknownNamesAreErrorsThatNameThem)
{
    orders.setSql(QStringLiteral("select * from SIPARIS where ID=:ID"));
    try {
        // An unknown name fails in setParam itself, before any open, and the message carries the
        // name.
        orders.setParam(QStringLiteral("NOPE"), 1);
        FAIL() << "an unknown parameter was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NOPE"))) << e.text().toStdString();
    }
    orders.setParam(QStringLiteral("ID"), 10);
    orders.open();
    try {
        // fieldByName throws when the name is not in the result; it does not hand back an empty
        // field.
        orders.fieldByName(QStringLiteral("YOKALAN"));
        FAIL() << "an unknown field was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("YOKALAN")));
    }
    // The engine's own text names what it could not find.
    orders.close();
    orders.setSql(QStringLiteral("select * from YOKTABLO"));
    try {
        orders.open();
        FAIL() << "an unknown table was opened";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("YOKTABLO"))) << e.text().toStdString();
    }
}

TEST_P(DataSetTest, ValuesTravelBothWaysUnchanged)
{
    struct Row {
        int id;
        QVariant text, number, integer, date;
    };
    // Row 1 holds Turkish letters, a fraction and a time with seconds. Row 2 is NULL in every
    // column. Row 3 has an empty but non-null text, negative numbers and midnight.
    const Row rows[] = {
        {1, QStringLiteral("ĞÜŞİÖÇ ğüşıöç"), 1234.5678, 42, QDateTime(QDate(2026, 12, 1), QTime(10, 0, 5))},
        {2, QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QStringLiteral(""), -0.25, -7, QDateTime(QDate(2026, 1, 31), QTime(0, 0))},
    };
    // Kind::Command runs a statement that returns no rows, and execSql returns the affected row
    // count, one per insert.
    DataSet insert(QStringLiteral("Ekle"), fx.connection.get(), DataSet::Kind::Command);
    insert.setSql(QStringLiteral("insert into DEGER (ID, METIN, SAYI, TAMSAYI, TARIH) values (:ID, :M, :S, :T, :D)"));
    for (const Row& r : rows) {
        // The same five names are set again for each row, while the statement text and its
        // parameter list stay the same between runs.
        insert.setParam(QStringLiteral("ID"), r.id);
        insert.setParam(QStringLiteral("M"), r.text);
        insert.setParam(QStringLiteral("S"), r.number);
        insert.setParam(QStringLiteral("T"), r.integer);
        insert.setParam(QStringLiteral("D"), r.date);
        EXPECT_EQ(insert.execSql(), 1);
    }
    orders.setSql(QStringLiteral("select ID, METIN, SAYI, TAMSAYI, TARIH from DEGER order by ID"));
    orders.open();
    ASSERT_EQ(orders.recordCount(), 3);
    // The result is ordered by ID, so its rows line up with rows and the loop moves one step per
    // case.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), r.id);
        // A NULL column must read as null. Its accessors then give an empty string, zero or an
        // invalid date-time, which match what the conversions of the null QVariant inputs give.
        EXPECT_EQ(orders.fieldByName(QStringLiteral("METIN")).isNull(), r.text.isNull());
        EXPECT_EQ(orders.fieldByName(QStringLiteral("METIN")).asString(), r.text.toString());
        EXPECT_EQ(orders.fieldByName(QStringLiteral("SAYI")).isNull(), r.number.isNull());
        EXPECT_DOUBLE_EQ(orders.fieldByName(QStringLiteral("SAYI")).asFloat(), r.number.toDouble());
        EXPECT_EQ(orders.fieldByName(QStringLiteral("TAMSAYI")).asLargeInt(), r.integer.toLongLong());
        EXPECT_EQ(orders.fieldByName(QStringLiteral("TARIH")).asDateTime(), r.date.toDateTime());
        orders.next();
    }
    // Turkish text as a parameter finds the row, and the file holds it as written.
    orders.close();
    orders.setSql(QStringLiteral("select ID from DEGER where METIN=:M"));
    orders.setParam(QStringLiteral("M"), rows[0].text);
    orders.open();
    ASSERT_EQ(orders.recordCount(), 1);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 1);
    // fx.reader() reads the stored text straight from the file, past the dataset's own
    // conversions.
    EXPECT_EQ(fx.reader().query(QStringLiteral("select METIN from DEGER where ID=1")).at(0, 0), rows[0].text);
}

TEST_P(DataSetTest, AnEmptyResultReadsAsNullsAndZeros)
{
    // No order has ID −1, so the result has columns but no rows.
    orders.setSql(QStringLiteral("select * from SIPARIS where ID=-1"));
    orders.open();
    EXPECT_EQ(orders.recordCount(), 0);
    EXPECT_TRUE(orders.eof());
    // With no current row, each field reads as NULL and ID as 0. edit then has no row to change
    // and throws.
    EXPECT_TRUE(orders.fieldByName(QStringLiteral("NOTLAR")).isNull());
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 0);
    EXPECT_THROW(orders.edit(), DatabaseError);
}

TEST_P(DataSetTest, EditAndPostWriteTheChangedColumnsBackByID)
{
    // A result with a column that is not a table column still posts the columns that are.
    orders.setSql(QStringLiteral("select *, (SELECT ADI FROM STOK WHERE STOK.ID=SIP_HAR.KARTID) AS STOKADI "
                                 "from SIP_HAR where FISID=:ID order by ID"));
    orders.setParam(QStringLiteral("ID"), 10);
    // The update table names SIP_HAR as the target of posts, so STOKADI, which comes from a
    // subquery, is left out of the write.
    orders.setUpdateTable(QStringLiteral("SIP_HAR"));
    orders.open();
    int hookRuns = 0;
    // beforePost runs inside post before the row is written, so a value it sets is stored together
    // with the user's changes.
    orders.beforePost = [&](DataSet& ds) {
        ++hookRuns;
        ds.fieldByName(QStringLiteral("TUTAR"))
            .setValue(ds.fieldByName(QStringLiteral("FIYAT")).asFloat()
                      * ds.fieldByName(QStringLiteral("MIKTAR")).asFloat());
    };
    orders.next();
    orders.edit();
    orders.fieldByName(QStringLiteral("MIKTAR")).setValue(3);
    orders.fieldByName(QStringLiteral("ACIKLAMA")).setValue(QStringLiteral("Şubeye teslim"));
    EXPECT_EQ(orders.fieldByName(QStringLiteral("STOKADI")).asString(), QStringLiteral("YAĞ FİLTRESİ"));
    // post runs the hook once: TUTAR becomes 40 × 3 = 120, and that value is written along with
    // MIKTAR and ACIKLAMA.
    orders.post();
    EXPECT_EQ(hookRuns, 1);
    EXPECT_DOUBLE_EQ(orders.fieldByName(QStringLiteral("TUTAR")).asFloat(), 120.0);

    const ResultSet stored =
        fx.reader().query(QStringLiteral("select ID, MIKTAR, TUTAR, ACIKLAMA from SIP_HAR order by ID"));
    EXPECT_DOUBLE_EQ(stored.at(1, 1).toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(stored.at(1, 2).toDouble(), 120.0);
    EXPECT_EQ(stored.at(1, 3).toString(), QStringLiteral("Şubeye teslim"));
    EXPECT_TRUE(stored.at(0, 3).isNull()); // the other line is untouched
    EXPECT_DOUBLE_EQ(stored.at(0, 1).toDouble(), 2.0);
}

TEST_P(DataSetTest, MovingToAnotherRowPostsTheEdit)
{
    orders.setUpdateTable(QStringLiteral("SIPARIS"));
    orders.setSql(QStringLiteral("select * from SIPARIS order by ID"));
    orders.open();
    // The edit starts on the first row, order 10.
    orders.edit();
    orders.fieldByName(QStringLiteral("NOTLAR")).setValue(QStringLiteral("not"));
    // next posts the pending edit before it moves, which leaves the dataset out of edit mode and
    // the note stored for order 10.
    orders.next();
    EXPECT_FALSE(orders.isEditing());
    EXPECT_EQ(fx.reader().query(QStringLiteral("select NOTLAR from SIPARIS where ID=10")).at(0, 0).toString(),
              QStringLiteral("not"));
}

TEST_P(DataSetTest, PostIsRefusedWhereTheRowCannotBeWrittenByItsKey)
{
    struct Case {
        const char* sql;
        const char* field;
        QVariant value;
    };
    // Each case gives a row that cannot be written back to SIPARIS by its ID, so post must throw
    // and nothing may reach the table.
    const Case cases[] = {
        {"select FISNO, NOTLAR from SIPARIS", "NOTLAR", QStringLiteral("x")},              // no key in the result
        {"select ID, FISNO || '!' AS ETIKET from SIPARIS", "ETIKET", QStringLiteral("x")}, // not a table column
        {"select SIPARIS.ID, STOK.ADI from SIPARIS join STOK on STOK.ID=SIPARIS.CARIID", "ADI",
         QStringLiteral("x")},                                                         // another table's column
        {"select ID, NOTLAR from SIPARIS", "ID", 99},                                  // the key itself
        {"select ID, NOTLAR from SIPARIS where ID=12", "NOTLAR", QStringLiteral("x")}, // the row is gone
    };
    orders.setUpdateTable(QStringLiteral("SIPARIS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        orders.close();
        orders.setSql(QString::fromUtf8(c.sql));
        orders.open();
        // Order 12 is deleted once a case's current row is that order, so its update then finds no
        // row by its key.
        if (orders.hasField(QStringLiteral("ID")) && orders.fieldByName(QStringLiteral("ID")).asInteger() == 12)
            fx.reader().execute(QStringLiteral("delete from SIPARIS where ID=12"));
        orders.edit();
        orders.fieldByName(QString::fromUtf8(c.field)).setValue(c.value);
        EXPECT_THROW(orders.post(), DatabaseError);
        // cancel leaves edit mode and drops the refused value before the next case closes the
        // dataset.
        orders.cancel();
    }
    const ResultSet stored = fx.reader().query(QStringLiteral("select ID, NOTLAR from SIPARIS order by ID"));
    // Only order 12 is missing, and the test deleted it itself. Order 10 keeps a NULL note and the
    // STOK name is unchanged, so no refused post wrote anything.
    ASSERT_EQ(stored.rowCount(), 2);
    EXPECT_EQ(stored.at(0, 0).toInt(), 10);
    EXPECT_TRUE(stored.at(0, 1).isNull());
    EXPECT_EQ(fx.reader().query(QStringLiteral("select ADI from STOK where ID=1")).at(0, 0).toString(),
              QStringLiteral("FREN BALATASI ÖN"));
}

TEST_P(DataSetTest, WithoutAnUpdateTableOnlyTheDriversTablesTellWhereToWrite)
{
    orders.setSql(QStringLiteral("select ID, NOTLAR from SIPARIS order by ID"));
    orders.open();
    // Column 1 is NOTLAR. With no update table, only a driver that reports each column's table
    // makes it editable.
    EXPECT_EQ(orders.isFieldEditable(1), GetParam() != Via::OdbcWithoutTables);
    orders.edit();
    orders.fieldByName(QStringLiteral("NOTLAR")).setValue(QStringLiteral("not"));
    if (GetParam() == Via::OdbcWithoutTables) {
        try {
            orders.post();
            FAIL() << "posted without knowing the table";
        } catch (const DatabaseError& e) {
            // The refusal names the column whose table is not known.
            EXPECT_TRUE(e.text().contains(QStringLiteral("NOTLAR"))) << e.text().toStdString();
        }
        orders.cancel();
    } else {
        orders.post();
    }
    const QVariant stored = fx.reader().query(QStringLiteral("select NOTLAR from SIPARIS where ID=10")).at(0, 0);
    // The note of order 10 is stored only where the driver reported the table.
    EXPECT_EQ(stored.isNull(), GetParam() == Via::OdbcWithoutTables);
}

// Dates the embedded ERP keeps as text read back as local date-times, whichever of its forms they take;
// a text that is no date reads as no value.
TEST_F(EmbeddedDataSetTest, DateTextsReadAsLocalDateTimes)
{
    // Each text is stored as it is through the raw database, then read back through the dataset in
    // insertion order.
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2026-12-01", QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
        {"2026-12-01 10:00:05", QDateTime(QDate(2026, 12, 1), QTime(10, 0, 5))},
        {"2026-12-01T23:59:59.25", QDateTime(QDate(2026, 12, 1), QTime(23, 59, 59, 250))},
        {"2026-03-29 03:30:00.123", QDateTime(QDate(2026, 3, 29), QTime(3, 30, 0, 123))},
        {"1969-12-31 23:59:59", QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59))},
        {"1901-01-01", QDateTime(QDate(1901, 1, 1), QTime(0, 0))},
        {"2026-12-01 10:00", QDateTime(QDate(2026, 12, 1), QTime(10, 0))},
        {"2026-12-01T10:00:05Z", QDateTime(QDate(2026, 12, 1), QTime(10, 0, 5), Qt::UTC)},
        {"2026-02-30", QDateTime()},
        {"2026-12-01 25:00:00", QDateTime()},
        {"yok", QDateTime()},
    };
    // The raw SqliteDb writes the texts without the dataset's own conversion.
    SqliteDb db = fx.reader();
    int id = 0;
    for (const auto& c : cases)
        db.execute(QStringLiteral("INSERT INTO DEGER (ID, TARIH) VALUES (?, ?)"), {++id, QString::fromUtf8(c.text)});
    orders.setSql(QStringLiteral("select TARIH from DEGER order by ID"));
    orders.open();
    ASSERT_EQ(orders.recordCount(), int(std::size(cases)));
    for (const auto& c : cases) {
        const Field field = orders.fieldByName(QStringLiteral("TARIH"));
        // QDateTime equality compares the instant, so the text ending in Z matches its UTC
        // expectation, while the next check still requires the value itself to be in local time.
        EXPECT_EQ(field.asDateTime(), c.expected) << c.text;
        EXPECT_EQ(field.asDateTime().timeSpec(), Qt::LocalTime) << c.text;
        // A text that is no valid date, such as 30 February or hour 25, reads as NULL and not as
        // an error.
        EXPECT_EQ(field.isNull(), !c.expected.isValid()) << c.text;
        orders.next();
    }
}

TEST_F(EmbeddedDataSetTest, DisplayFormatsStayOverReopensAndNewTexts)
{
    // Format keys compare without case: set as tutar, the format is found for the TUTAR field.
    orders.setDisplayFormat(QStringLiteral("tutar"), QStringLiteral("#,##0.00 TL")); // before the first open
    orders.setSql(QStringLiteral("select * from SIP_HAR where FISID=:ID"));
    orders.setParam(QStringLiteral("ID"), 10);
    orders.open();
    // A format set on an opened field is also kept by the dataset under that field's name.
    orders.fieldByName(QStringLiteral("FIYAT")).setDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(orders.fieldByName(QStringLiteral("TUTAR")).displayFormat(), QStringLiteral("#,##0.00 TL"));
    orders.close();
    orders.setSql(QStringLiteral("select FIYAT, MIKTAR from SIP_HAR"));
    orders.open();
    // Both formats survive a close and a new text, while MIKTAR never had one and reads empty.
    EXPECT_EQ(orders.fieldByName(QStringLiteral("FIYAT")).displayFormat(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(orders.fieldByName(QStringLiteral("MIKTAR")).displayFormat(), QString());
    // TUTAR is not in the new result, yet the dataset still holds its format, and setting an empty
    // string removes it.
    EXPECT_EQ(orders.displayFormat(QStringLiteral("TUTAR")), QStringLiteral("#,##0.00 TL"));
    orders.setDisplayFormat(QStringLiteral("TUTAR"), QString());
    EXPECT_EQ(orders.displayFormat(QStringLiteral("TUTAR")), QString());
}

TEST_P(DataSetTest, ClientSideFilterLeavesTheFetchedRowsAlone)
{
    orders.setSql(QStringLiteral("select * from SIPARIS order by ID"));
    orders.open();
    // The filter is a predicate over the rows already fetched. It hides rows from the count and
    // from navigation, and it moves the current row to the first match, order 11.
    orders.setFilter([](const RowRef& row) {
        return row.value(QStringLiteral("FISNO")).toString() == QStringLiteral("B2B-1-0002");
    });
    EXPECT_EQ(orders.recordCount(), 1);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 11);
    orders.clearFilter();
    // Clearing the filter shows all three rows again, with the current row back on the first one,
    // order 10.
    EXPECT_EQ(orders.recordCount(), 3);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 10);
}

TEST_P(DataSetTest, DetailFollowsTheMasterRow)
{
    DataSet lines(QStringLiteral("GetSiparisDt"), fx.connection.get(), DataSet::Kind::Command);
    lines.setSql(QStringLiteral("select * from SIP_HAR where FISID=:ID order by ID"));
    // setMaster binds the detail's :ID to the master's ID field. The detail is then opened,
    // reopened and closed along with its master, with no open call of its own.
    lines.setMaster(&orders, QStringLiteral("ID"), QStringLiteral("ID"));
    orders.setSql(QStringLiteral("select * from SIPARIS order by ID"));
    orders.open();
    ASSERT_TRUE(lines.isOpen());
    EXPECT_EQ(lines.recordCount(), 2);
    orders.next();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ID")).asInteger(), 102);
    orders.next();
    // Order 12 has no lines, so the detail shows no rows.
    EXPECT_EQ(lines.recordCount(), 0);
    orders.close();
    EXPECT_FALSE(lines.isOpen());
}

TEST_P(DataSetTest, GridModelFollowsTheDataset)
{
    // DataSource is the grid model over orders. It is created before the open and reports rows and
    // columns once the dataset opens.
    DataSource source(QStringLiteral("GetSiparisDs"), &orders);
    orders.setUpdateTable(QStringLiteral("SIPARIS"));
    orders.setSql(QStringLiteral("select ID, FISNO, NOTLAR from SIPARIS order by ID"));
    orders.open();
    EXPECT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.columnCount(), 3);
    // Row 2, column 1 is the FISNO of order 12.
    EXPECT_EQ(source.data(source.index(2, 1)).toString(), QStringLiteral("B2B-2-0001"));
    // A cell edited through the model is posted at once.
    ASSERT_TRUE(source.flags(source.index(1, 2)) & Qt::ItemIsEditable);
    // setData on row 1, column 2 changes NOTLAR of order 11, and the direct read confirms that it
    // was posted at once.
    ASSERT_TRUE(source.setData(source.index(1, 2), QStringLiteral("kargo")));
    EXPECT_EQ(fx.reader().query(QStringLiteral("select NOTLAR from SIPARIS where ID=11")).at(0, 0).toString(),
              QStringLiteral("kargo"));
    orders.setFilter([](const RowRef& row) { return row.value(QStringLiteral("ID")).toInt() > 10; });
    // The model shows only the rows the filter passes, orders 11 and 12.
    EXPECT_EQ(source.rowCount(), 2);
    orders.close();
    // A closed dataset leaves the model with no rows.
    EXPECT_EQ(source.rowCount(), 0);
}

TEST_F(EmbeddedDataSetTest, ProcedureWithRowsAndOutputParameters)
{
    // The registered body runs inside the embedded engine: it reads its input, sets both outputs
    // and returns the rows it found.
    erp::registerProcedure(QStringLiteral("TEST_SIPARIS_SAY"), [](erp::ProcCall& call) {
        const ResultSet rows =
            call.db().query(QStringLiteral("select ID, FISNO from SIPARIS where CARIID=? order by ID"),
                            {call.value(QStringLiteral("@cariid"))});
        // For CARIID 1 the query finds orders 10 and 11, so @adet is 2 and @toplam goes from 0.5
        // to 2.5.
        call.setOutput(QStringLiteral("@adet"), rows.rowCount());
        call.setOutput(QStringLiteral("@toplam"), call.value(QStringLiteral("@toplam")).toDouble() + rows.rowCount());
        return rows;
    });
    // The procedure name is given in lower case and still finds the one registered in upper case.
    StoredProc proc(QStringLiteral("Say"), fx.connection.get(), QStringLiteral("test_siparis_say"));
    proc.addParam(QStringLiteral("@cariid"), FieldType::Integer);
    proc.addParam(QStringLiteral("@adet"), FieldType::Integer, ParamDirection::Output);
    proc.addParam(QStringLiteral("@toplam"), FieldType::Float, ParamDirection::InputOutput);
    // Parameter names compare without case, and the text "1" is converted to the declared Integer
    // type.
    proc.setParam(QStringLiteral("@CARIID"), QStringLiteral("1")); // a typed parameter converts its value
    proc.setParam(QStringLiteral("@toplam"), 0.5);
    proc.open();
    EXPECT_EQ(proc.recordCount(), 2);
    EXPECT_EQ(proc.param(QStringLiteral("@adet")).toInt(), 2);
    EXPECT_DOUBLE_EQ(proc.param(QStringLiteral("@toplam")).toDouble(), 2.5);

    proc.close();
    proc.setParam(QStringLiteral("@cariid"), QStringLiteral("bir"));
    // "bir" cannot become an Integer, so the open throws.
    EXPECT_THROW(proc.open(), DatabaseError);

    // An unregistered procedure fails at the call, and the message carries its name.
    StoredProc missing(QStringLiteral("Yok"), fx.connection.get(), QStringLiteral("NO_SUCH_PROC"));
    try {
        missing.execProc();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NO_SUCH_PROC")));
    }
}

TEST_P(DataSetTest, RequiredFieldsMustBeInTheResult)
{
    // PROGRAM_ADI is not in the select, so the open must fail and name it.
    orders.setRequiredFields({QStringLiteral("ID"), QStringLiteral("PROGRAM_ADI")});
    orders.setSql(QStringLiteral("select ID from SIPARIS"));
    try {
        orders.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("PROGRAM_ADI")));
    }
    // A failed check leaves the dataset closed.
    EXPECT_FALSE(orders.isOpen());
}

// Records the command time-out each statement runs with.
class TimeoutRecorder final : public Engine
{
public:
    // Wraps a real engine and passes every statement on to it unchanged.
    explicit TimeoutRecorder(std::unique_ptr<Engine> engine)
        : m_engine(std::move(engine))
    {
    }
    bool isOpen() const override { return m_engine->isOpen(); }
    void close() override { m_engine->close(); }
    ResultSet query(const QString& sql, const QVector<QVariant>& binds) override
    {
        // Records the time-out that was last set, before the statement runs; execute and
        // callProcedure do the same.
        seen << m_timeout;
        return m_engine->query(sql, binds);
    }
    int execute(const QString& sql, const QVector<QVariant>& binds) override
    {
        seen << m_timeout;
        return m_engine->execute(sql, binds);
    }
    ResultSet callProcedure(const QString& name, QVector<Param>& params, bool wantRows) override
    {
        seen << m_timeout;
        return m_engine->callProcedure(name, params, wantRows);
    }
    // Transaction calls do nothing here, so only statements show up in seen.
    void beginTransaction() override {}
    void commit() override {}
    void rollback() override {}
    void setCommandTimeout(int seconds) override { m_timeout = seconds; }

    QList<int> seen;

private:
    std::unique_ptr<Engine> m_engine;
    // −1 marks a statement that ran before any time-out was set.
    int m_timeout = -1;
};

TEST_F(EmbeddedDataSetTest, EveryStatementRunsWithItsDatasetsCommandTimeout)
{
    auto recorder = std::make_unique<TimeoutRecorder>(EmbeddedEngine::open(fx.path()));
    TimeoutRecorder& seen = *recorder;
    // The connection now runs its statements through the recorder. seen is kept as a reference
    // because ownership moves with the pointer.
    fx.connection->openWith(std::move(recorder));
    erp::registerProcedure(QStringLiteral("TEST_BOS"), [](erp::ProcCall&) { return ResultSet(); });

    DataSet slow(QStringLiteral("Yavas"), fx.connection.get());
    slow.setCommandTimeout(50000);
    slow.setUpdateTable(QStringLiteral("SIPARIS"));
    slow.setSql(QStringLiteral("select ID, NOTLAR from SIPARIS"));
    orders.setSql(QStringLiteral("update SIPARIS set NOTLAR=NULL"));
    StoredProc proc(QStringLiteral("Bos"), fx.connection.get(), QStringLiteral("TEST_BOS"));
    proc.setCommandTimeout(600);

    slow.open();
    orders.execSql();
    slow.edit();
    slow.fieldByName(QStringLiteral("NOTLAR")).setValue(QStringLiteral("x"));
    slow.post();
    proc.execProc();
    // slow's open and post run at 50000, the update through orders runs at 30 because orders never
    // set a time-out, and the procedure runs at 600. Each statement takes its own dataset's value.
    EXPECT_EQ(seen.seen, (QList<int>{50000, 30, 50000, 600}));
}

// Datasets opened together: each gets the rows of its own text and values, and one already open is not read
// again (it keeps what it showed).
TEST_F(EmbeddedDataSetTest, OpenedTogetherEachGetsItsOwnRowsAndAnOpenOneIsNotReadAgain)
{
    DataSet first{QStringLiteral("First"), fx.connection.get()};
    DataSet second{QStringLiteral("Second"), fx.connection.get()};
    DataSet counted{QStringLiteral("Counted"), fx.connection.get()};
    first.setSql(QStringLiteral("select ID from SIPARIS where CARIID=:CID order by ID"));
    first.setParam(QStringLiteral("CID"), 1);
    second.setSql(QStringLiteral("select FISNO from SIPARIS where CARIID=:CID"));
    second.setParam(QStringLiteral("CID"), 2);
    counted.setSql(QStringLiteral("select COUNT(*) from SIPARIS"));
    counted.open();
    // counted reads the order count before order 10 is deleted.
    const int before = counted.field(0).asInteger();
    // The delete goes straight to the engine, so no dataset sees it until it reads again.
    fx.connection->engine().execute(QStringLiteral("DELETE FROM SIPARIS WHERE ID=10"), {});

    // The list order differs from the declaration order, and each dataset still gets its own
    // parameters.
    DataSet::openAll({&counted, &second, &first});
    // first now finds only order 11, since order 10 is gone.
    EXPECT_EQ(first.recordCount(), 1);
    EXPECT_EQ(first.field(0).asInteger(), 11);
    ASSERT_EQ(second.recordCount(), 1);
    EXPECT_EQ(second.field(0).asString(), QStringLiteral("B2B-2-0001"));
    // counted was already open, so openAll does not read it again, and it keeps the count from
    // before the delete.
    EXPECT_EQ(counted.field(0).asInteger(), before);
}

} // namespace
