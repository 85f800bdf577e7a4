#pragma once

#include <QString>
#include <QVariant>

// Order numbers: "B2B-" + the dealer's id + "-" + four digits, counted per dealer.
namespace OrderNumber {

// The width of the order number in the ERP (`SIPARIS.FISNO`).
constexpr int MaxLength = 15;

// "B2B-<id>-". Throws Failure when the id leaves no room for four digits in MaxLength characters.
QString prefix(qint64 dealerId);

// The number after `latest` (the dealer's latest stored number; null or empty: none yet, so "0001"). Every
// "*" is ignored, the characters after the prefix's length are the counter, and after "9999" comes "0000".
// Throws Failure when that counter is not a whole number.
QString next(const QString& prefix, const QVariant& latest);

} // namespace OrderNumber
