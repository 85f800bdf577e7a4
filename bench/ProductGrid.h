#pragma once

#include "bench/ProductTable.h"
#include "data/Connection.h"
#include "data/DataSet.h"
#include "data/DataSource.h"
#include "grid/DataGrid.h"

#include <QTemporaryDir>

#include <memory>

// The product rows of ProductTable.h in a file of their own, open as the search's dataset with its data source,
// and a data grid without columns and not yet bound: each benchmark adds the columns it measures.
struct ProductGrid {
    explicit ProductGrid(int rows = 100000)
    {
        const QString path = dir.filePath(QStringLiteral("products.db"));
        createProductTable(path, rows);
        connection = std::make_unique<Connection>(QStringLiteral("VelmData"));
        connection->configure({QStringLiteral("sqlite:") + path, QString(), QString(), QString(), QString()});
        connection->open();
        products = std::make_unique<DataSet>(QStringLiteral("TESTARA"), connection.get());
        products->setSql(QStringLiteral("SELECT * FROM PRODUCTS"));
        products->open();
        source = std::make_unique<DataSource>(QStringLiteral("TestAraDs"), products.get());
        grid = std::make_unique<DataGrid>();
    }

    QTemporaryDir dir;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<DataSet> products;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<DataGrid> grid;
};
