#pragma once

#include <QString>
#include <QVariant>

class DataSet;

// A product's purchase history for the logged-in dealer: every product line of STK_FIS_HAR on the dealer's
// account with its invoice, the matrix discounts of the dealer and product groups and the net amount, on
// the data module's `StokAnaliz`.
namespace PurchaseHistory {

QString sql();

// Re-opens `StokAnaliz` for the dealer and the product.
void open(const QVariant& productId);

// `ADI` of the first line: the product's name, empty when the dealer never bought it.
QString productName();

} // namespace PurchaseHistory
