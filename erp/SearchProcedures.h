#pragma once

#include <QString>

namespace erp
{

// stoksearch, stoksearchALL, stoksearchCATEGORY and reklamsearch: product rows of one shape with the
// dealer's discounts.
void registerSearchProcedures();

// The form in which codes and names are compared: upper case with dotted and dotless I as one letter,
// without blanks, dots, dashes and slashes (a code typed as "34-A.12/5" finds "34A125").
QString searchKey(const QString& text);

} // namespace erp
