#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/StoredProc.h"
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
)");

class DataSetTest : public ::testing::Test
{
protected:
    DataFixture fx{Schema};
    DataSet orders{QStringLiteral("GetSiparis"), fx.connection.get()};
};

TEST_F(DataSetTest, ParametersByNameReopenAndExactCount)
{
    orders.setSql(QStringLiteral("select * from SIPARIS where CARIID=:CID and FISNO like :PAT order by ID"));
    EXPECT_EQ(orders.paramNames(), (QStringList{QStringLiteral("CID"), QStringLiteral("PAT")}));
    orders.setParam(QStringLiteral("cid"), 1); // names compare without case
    orders.setParam(QStringLiteral("PAT"), QStringLiteral("B2B-%"));
    orders.open();
    EXPECT_EQ(orders.recordCount(), 2);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("fisno")).asString(), QStringLiteral("B2B-1-0001"));
    EXPECT_EQ(orders.fieldByName(QStringLiteral("TARIH")).asDateTime(), QDateTime(QDate(2026, 12, 1), QTime(10, 0)));

    orders.close();
    orders.setParam(QStringLiteral("CID"), 2);
    orders.open();
    EXPECT_EQ(orders.recordCount(), 1);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 12);

    // Changing the text keeps the values of parameters that stay.
    orders.close();
    orders.setSql(QStringLiteral("select * from SIPARIS where CARIID=:CID"));
    orders.open();
    EXPECT_EQ(orders.recordCount(), 1);
}

TEST_F(DataSetTest, WalkingTheRows)
{
    orders.setSql(QStringLiteral("select ID from SIPARIS order by ID"));
    orders.open();
    QList<int> ids;
    for (orders.first(); !orders.eof(); orders.next())
        ids << orders.fieldByName(QStringLiteral("ID")).asInteger();
    EXPECT_EQ(ids, (QList<int>{10, 11, 12}));
    orders.last();
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 12);
    orders.prior();
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 11);
}

TEST_F(DataSetTest, UnknownNamesAreErrorsThatNameThem)
{
    orders.setSql(QStringLiteral("select * from SIPARIS where ID=:ID"));
    try {
        orders.setParam(QStringLiteral("NOPE"), 1);
        FAIL() << "an unknown parameter was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NOPE"))) << e.text().toStdString();
    }
    orders.setParam(QStringLiteral("ID"), 10);
    orders.open();
    try {
        orders.fieldByName(QStringLiteral("YOKALAN"));
        FAIL() << "an unknown field was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("YOKALAN")));
    }
}

TEST_F(DataSetTest, AnEmptyResultReadsAsNullsAndZeros)
{
    orders.setSql(QStringLiteral("select * from SIPARIS where ID=-1"));
    orders.open();
    EXPECT_EQ(orders.recordCount(), 0);
    EXPECT_TRUE(orders.eof());
    EXPECT_TRUE(orders.fieldByName(QStringLiteral("NOTLAR")).isNull());
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 0);
    EXPECT_THROW(orders.edit(), DatabaseError);
}

TEST_F(DataSetTest, EditAndPostWriteTheChangedColumnsBackByID)
{
    // A result with a column that is not a table column still posts the columns that are.
    orders.setSql(QStringLiteral("select *, (SELECT ADI FROM STOK WHERE STOK.ID=SIP_HAR.KARTID) AS STOKADI "
                                 "from SIP_HAR where FISID=:ID order by ID"));
    orders.setParam(QStringLiteral("ID"), 10);
    orders.open();
    int hookRuns = 0;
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

TEST_F(DataSetTest, MovingToAnotherRowPostsTheEdit)
{
    orders.setSql(QStringLiteral("select * from SIPARIS order by ID"));
    orders.open();
    orders.edit();
    orders.fieldByName(QStringLiteral("NOTLAR")).setValue(QStringLiteral("not"));
    orders.next();
    EXPECT_FALSE(orders.isEditing());
    EXPECT_EQ(fx.reader().query(QStringLiteral("select NOTLAR from SIPARIS where ID=10")).at(0, 0).toString(),
              QStringLiteral("not"));
}

TEST_F(DataSetTest, PostIsRefusedWhereTheRowCannotBeFoundByItsKey)
{
    // No ID of the table in the result.
    orders.setSql(QStringLiteral("select FISNO, NOTLAR from SIPARIS"));
    orders.open();
    orders.edit();
    orders.fieldByName(QStringLiteral("NOTLAR")).setValue(QStringLiteral("x"));
    EXPECT_THROW(orders.post(), DatabaseError);
    orders.cancel();
    orders.close();

    // An expression column.
    orders.setSql(QStringLiteral("select ID, FISNO || '!' AS ETIKET from SIPARIS"));
    orders.open();
    orders.edit();
    orders.fieldByName(QStringLiteral("ETIKET")).setValue(QStringLiteral("x"));
    EXPECT_THROW(orders.post(), DatabaseError);
    orders.cancel();
    orders.close();

    // Changed columns from two tables.
    orders.setSql(
        QStringLiteral("select SIP_HAR.ID, SIP_HAR.MIKTAR, STOK.ADI from SIP_HAR join STOK on STOK.ID=SIP_HAR.KARTID"));
    orders.open();
    orders.edit();
    orders.fieldByName(QStringLiteral("MIKTAR")).setValue(9);
    orders.fieldByName(QStringLiteral("ADI")).setValue(QStringLiteral("x"));
    EXPECT_THROW(orders.post(), DatabaseError);
    orders.cancel();
    EXPECT_DOUBLE_EQ(fx.reader().query(QStringLiteral("select MIKTAR from SIP_HAR where ID=100")).at(0, 0).toDouble(),
                     2.0);
}

TEST_F(DataSetTest, ClientSideFilterLeavesTheFetchedRowsAlone)
{
    orders.setSql(QStringLiteral("select * from SIPARIS order by ID"));
    orders.open();
    orders.setFilter([](const RowRef& row) {
        return row.value(QStringLiteral("FISNO")).toString() == QStringLiteral("B2B-1-0002");
    });
    EXPECT_EQ(orders.recordCount(), 1);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 11);
    orders.clearFilter();
    EXPECT_EQ(orders.recordCount(), 3);
    EXPECT_EQ(orders.fieldByName(QStringLiteral("ID")).asInteger(), 10);
}

TEST_F(DataSetTest, DetailFollowsTheMasterRow)
{
    DataSet lines(QStringLiteral("GetSiparisDt"), fx.connection.get(), DataSet::Kind::Command);
    lines.setSql(QStringLiteral("select * from SIP_HAR where FISID=:ID order by ID"));
    lines.setMaster(&orders, QStringLiteral("ID"), QStringLiteral("ID"));
    orders.setSql(QStringLiteral("select * from SIPARIS order by ID"));
    orders.open();
    ASSERT_TRUE(lines.isOpen());
    EXPECT_EQ(lines.recordCount(), 2);
    orders.next();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ID")).asInteger(), 102);
    orders.next();
    EXPECT_EQ(lines.recordCount(), 0);
    orders.close();
    EXPECT_FALSE(lines.isOpen());
}

TEST_F(DataSetTest, GridModelFollowsTheDataset)
{
    DataSource source(QStringLiteral("GetSiparisDs"), &orders);
    orders.setSql(QStringLiteral("select ID, FISNO, NOTLAR from SIPARIS order by ID"));
    orders.open();
    EXPECT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.columnCount(), 3);
    EXPECT_EQ(source.data(source.index(2, 1)).toString(), QStringLiteral("B2B-2-0001"));
    // A cell edited through the model is posted at once.
    ASSERT_TRUE(source.flags(source.index(1, 2)) & Qt::ItemIsEditable);
    ASSERT_TRUE(source.setData(source.index(1, 2), QStringLiteral("kargo")));
    EXPECT_EQ(fx.reader().query(QStringLiteral("select NOTLAR from SIPARIS where ID=11")).at(0, 0).toString(),
              QStringLiteral("kargo"));
    orders.setFilter([](const RowRef& row) { return row.value(QStringLiteral("ID")).toInt() > 10; });
    EXPECT_EQ(source.rowCount(), 2);
    orders.close();
    EXPECT_EQ(source.rowCount(), 0);
}

TEST_F(DataSetTest, ProcedureWithRowsAndOutputParameters)
{
    erp::registerProcedure(QStringLiteral("TEST_SIPARIS_SAY"), [](erp::ProcCall& call) {
        const ResultSet rows =
            call.db().query(QStringLiteral("select ID, FISNO from SIPARIS where CARIID=? order by ID"),
                            {call.value(QStringLiteral("@cariid"))});
        call.setOutput(QStringLiteral("@adet"), rows.rowCount());
        call.setOutput(QStringLiteral("@toplam"), call.value(QStringLiteral("@toplam")).toDouble() + rows.rowCount());
        return rows;
    });
    StoredProc proc(QStringLiteral("Say"), fx.connection.get(), QStringLiteral("test_siparis_say"));
    proc.addParam(QStringLiteral("@cariid"), FieldType::Integer);
    proc.addParam(QStringLiteral("@adet"), FieldType::Integer, ParamDirection::Output);
    proc.addParam(QStringLiteral("@toplam"), FieldType::Float, ParamDirection::InputOutput);
    proc.setParam(QStringLiteral("@CARIID"), QStringLiteral("1")); // a typed parameter converts its value
    proc.setParam(QStringLiteral("@toplam"), 0.5);
    proc.open();
    EXPECT_EQ(proc.recordCount(), 2);
    EXPECT_EQ(proc.param(QStringLiteral("@adet")).toInt(), 2);
    EXPECT_DOUBLE_EQ(proc.param(QStringLiteral("@toplam")).toDouble(), 2.5);

    proc.close();
    proc.setParam(QStringLiteral("@cariid"), QStringLiteral("bir"));
    EXPECT_THROW(proc.open(), DatabaseError);

    StoredProc missing(QStringLiteral("Yok"), fx.connection.get(), QStringLiteral("NO_SUCH_PROC"));
    try {
        missing.execProc();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NO_SUCH_PROC")));
    }
}

TEST_F(DataSetTest, RequiredFieldsMustBeInTheResult)
{
    orders.setRequiredFields({QStringLiteral("ID"), QStringLiteral("PROGRAM_ADI")});
    orders.setSql(QStringLiteral("select ID from SIPARIS"));
    try {
        orders.open();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("PROGRAM_ADI")));
    }
    EXPECT_FALSE(orders.isOpen());
}

} // namespace
