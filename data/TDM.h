#pragma once

#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "data/StoredProc.h"

#include <QObject>

// The data module: the one connection to the ERP and the named datasets the windows share.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);

    // Makes sure the connection is closed; it is configured and opened by the start-up check.
    void DataModuleCreate();
    // A basket line's amount always follows its price and quantity.
    void BasketGetBeforePost(DataSet& dataSet);

    DataSet* dataSet(const QString& name) const;       // nullptr when unknown
    DataSource* dataSource(const QString& name) const; // nullptr when unknown

    // The columns every product procedure returns.
    static const QStringList& productRowFields();

    Connection* VelmData;

    DataSet* Cari;
    DataSet* UserLogin;
    DataSet* CariAylik;
    DataSet* BasketGet;
    StoredProc* BasketInsert;
    DataSet* BasketCount;
    StoredProc* TESTARA;
    StoredProc* cumleayir;
    StoredProc* categorysearch;
    StoredProc* reklamurun;
    DataSet* FirsatUrunleri;
    StoredProc* SiparisMaster;
    StoredProc* SiparisDetail;
    DataSet* GetSiparis;
    DataSet* GetSiparisDt;
    DataSet* StokAnaliz;
    DataSet* Reklam;
    DataSet* ReklamQuery;
    DataSet* Oneri_Sikayet_Kontrol;

    DataSource* CariDs;
    DataSource* TestAraDs;
    DataSource* CumleAyirDs;
    DataSource* CategorySearchDS;
    DataSource* BasketGetDs;
    DataSource* FirsatDs;
    DataSource* GetSiparisDs;
    DataSource* GetSiparisDTDS;
    DataSource* StokAnalizDs;
    DataSource* reklamurunds;

private:
    DataSet* query(const QString& name, const QString& sql = QString());
    DataSet* command(const QString& name, const QString& sql = QString());
    StoredProc* proc(const QString& name, const QString& procedure);
    DataSource* source(const QString& name, DataSet* dataSet);
};

extern TDM* DM;
