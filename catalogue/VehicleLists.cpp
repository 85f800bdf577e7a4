/*
 * Fills the detailed search's brand and model lists, each from a dataset of its own. Every call
 * closes its dataset so the next open() runs the query again, with the chosen brand bound for
 * models. readColumn then copies one column of every row and closes again.
 */
#include "catalogue/VehicleLists.h"

#include "data/DataSet.h"

namespace {

// Reads one column of every row, then closes: the lists are short and nothing keeps the rows.
QStringList readColumn(DataSet& dataSet, const QString& field)
{
    dataSet.open();
    QStringList values;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        const Field value = dataSet.fieldByName(field);
        // Null values are skipped, so a row whose column is null adds nothing to the list.
        if (!value.isNull())
            values.append(value.asString());
    }
    dataSet.close();
    return values;
}

} // namespace

VehicleLists::VehicleLists(Connection* connection)
    : m_brands(std::make_unique<DataSet>(QStringLiteral("AracMarkalari"), connection))
    , m_models(std::make_unique<DataSet>(QStringLiteral("AracModelleri"), connection))
{
    m_brands->setSql(QStringLiteral("Select IZAH From Grup WHERE TIP=100 AND IZAH<>'' GROUP BY IZAH"));
    m_models->setSql(QStringLiteral("SELECT SHM_OZEL_GRUP_02 FROM VW_SHM_KART WHERE SHM_OZEL_GRUP_01=:MARKA "
                                    "GROUP BY SHM_OZEL_GRUP_02 ORDER BY SHM_OZEL_GRUP_02"));
}

VehicleLists::~VehicleLists() = default;

QStringList VehicleLists::brands()
{
    // Closing first makes the read start afresh even if an earlier read threw halfway, since
    // open() does nothing on a dataset that is already open.
    m_brands->close();
    return readColumn(*m_brands, QStringLiteral("IZAH"));
}

QStringList VehicleLists::models(const QString& brand)
{
    m_models->close();
    // setParam throws for a name the SQL text does not contain; MARKA exists because setSql found
    // it in the model query.
    m_models->setParam(QStringLiteral("MARKA"), brand);
    return readColumn(*m_models, QStringLiteral("SHM_OZEL_GRUP_02"));
}
