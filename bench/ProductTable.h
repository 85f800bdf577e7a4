#pragma once

#include "erp/SqliteDb.h"

#include <QString>

// A table of product rows (the 19 columns the search procedures return) for benchmarks: `rows` products
// with realistic codes, names, brands, stock texts, prices and pictures on every other row.
inline void createProductTable(const QString& path, int rows = 100000)
{
    SqliteDb db(path, SqliteDb::Mode::Create);
    db.script(
        QStringLiteral(
            "CREATE TABLE PRODUCTS (ID INTEGER PRIMARY KEY, KOD VARCHAR(100), ADI VARCHAR(150), OZELALAN1 VARCHAR(40),"
            " OZELALAN6 VARCHAR(40), MIKTAR VARCHAR(10), MARKA VARCHAR(40), BIRIM VARCHAR(40), ISKONTO REAL, ISKONTO2 REAL,"
            " ISKONTOLUSU REAL, FIYATI REAL, SEMBOL VARCHAR(5), PROGRAM_ADI VARCHAR(255), RESIMDURUM VARCHAR(9),"
            " DOVIZLITL REAL, KAMPANYADURUMU VARCHAR(10), ORAN REAL, DOVIZID INTEGER);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < %1)"
            " INSERT INTO PRODUCTS SELECT i, 'FB-' || i, 'FREN BALATASI ÖN TAKIM ' || i, 'OEM' || (i*7), 'ALT' || (i % 97),"
            " CASE i % 3 WHEN 0 THEN 'VAR' WHEN 1 THEN 'YOK' ELSE 'SINIRLI' END, 'MARKA' || (i % 40), 'ADET',"
            " 10 + i % 5, 5, i * 0.85, i * 1.0, 'TL', CASE i % 2 WHEN 0 THEN 'P' || i || '.png' ELSE NULL END,"
            " CASE i % 2 WHEN 0 THEN 'RESİM VAR' ELSE 'RESİM YOK' END, i * 1.0, CASE i % 9 WHEN 0 THEN 'KAMPANYALI' ELSE '' END,"
            " 20, 1 FROM n;")
            .arg(rows));
}
