#pragma once

#include <QIcon>
#include <QString>

// The stock status pictures every product list shows, drawn rather than shipped.
namespace StockImages {
QIcon stockStatus(const QString& status); // "VAR", "YOK", "SINIRLI", "TEDARİK"
} // namespace StockImages
