/*
 * Tests that the vehicle brand and model lists read from the ERP data give each name once, in
 * order, and leave out gaps. Each test adds GRUP rows for brands and models, and STK_ARAC rows
 * fitting stock items to them. It then reads the lists through a VehicleLists bound to the
 * fixture's connection.
 */
#include "catalogue/VehicleLists.h"
#include "data/Connection.h"
#include "tests/support/ErpFixture.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

class VehicleListsTest : public ::testing::Test
{
protected:
    // Opens the fixture's database on the connection that lists reads through, before any row is
    // added.
    void SetUp() override { erp.open(connection); }
    // Adds a group (100: vehicle brand, 101: vehicle model); returns its id.
    qint64 group(int tip, const QString& text)
    {
        erp.db().execute(QStringLiteral("INSERT INTO GRUP (TIP, KOD, IZAH) VALUES (?, 'T', ?)"), {tip, text});
        // The new group's id is taken as the largest one, so ids must grow with each insert.
        return erp.scalar(QStringLiteral("SELECT MAX(ID) FROM GRUP")).toLongLong();
    }
    void fits(int stokId, qint64 brand, qint64 model)
    {
        erp.db().execute(QStringLiteral("INSERT INTO STK_ARAC (STOKID, MARKAID, MODELID) VALUES (?, ?, ?)"),
                         {stokId, brand, model});
    }

    ErpFixture erp;
    Connection connection{QStringLiteral("VelmData")};
    VehicleLists lists{&connection};
};

TEST_F(VehicleListsTest, ModelsOfABrandComeOnceEachSortedWithoutProductsOfNoModel)
{
    const qint64 brand = group(100, QStringLiteral("TESTMARKA"));
    const qint64 b = group(101, QStringLiteral("TESTMARKA B"));
    // Added after B, so it has a larger id: the expected A-before-B order comes from the texts,
    // not the ids.
    const qint64 a = group(101, QStringLiteral("TESTMARKA A"));
    fits(1, brand, b);
    fits(2, brand, a);
    fits(3, brand, b);
    fits(4, brand, -1); // fits the brand, no model

    EXPECT_EQ(lists.models(QStringLiteral("TESTMARKA")),
              QStringList({QStringLiteral("TESTMARKA A"), QStringLiteral("TESTMARKA B")}));
    // The same lists serve the next brand with its own models.
    const QStringList ford = lists.models(QStringLiteral("FORD"));
    ASSERT_FALSE(ford.isEmpty());
    for (const QString& model : ford)
        EXPECT_TRUE(model.startsWith(QStringLiteral("FORD "))) << model.toStdString();
    EXPECT_TRUE(lists.models(QStringLiteral("NO SUCH BRAND")).isEmpty());
}

TEST_F(VehicleListsTest, BrandsComeOnceEachWithoutEmptyTexts)
{
    group(100, QStringLiteral("FORD"));
    group(100, QStringLiteral(""));
    const QStringList brands = lists.brands();
    EXPECT_EQ(brands.count(QStringLiteral("FORD")), 1);
    EXPECT_FALSE(brands.contains(QString()));
    // Equal to the size of the set of its names only when no brand repeats.
    EXPECT_EQ(brands.size(), QSet<QString>(brands.begin(), brands.end()).size());
    EXPECT_GT(brands.size(), 1);
}

} // namespace
