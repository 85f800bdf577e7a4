#pragma once

#include <QString>

// The computer's name as the network knows it: the host name without its domain, upper case, at most
// 15 characters (the length Windows allows a NetBIOS name).
namespace ComputerName {
QString get();
// The rule itself, for a given host name.
QString fromHostName(const QString& hostName);
} // namespace ComputerName
