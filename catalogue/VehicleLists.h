#pragma once

#include <QStringList>

#include <memory>

class Connection;
class DataSet;

// The vehicle brands and, per brand, the models ("Kullanım Alanı") the detailed search offers. Each list is
// read with a dataset of its own: the data module's scratch datasets serve other windows meanwhile.
class VehicleLists
{
public:
    explicit VehicleLists(Connection* connection);
    ~VehicleLists();

    // The texts of the brand groups (GRUP type 100), once each, empty texts left out.
    QStringList brands();
    // The models of the brand's products, once each and sorted; products fitting no model are left out.
    QStringList models(const QString& brand);

private:
    std::unique_ptr<DataSet> m_brands;
    std::unique_ptr<DataSet> m_models;
};
