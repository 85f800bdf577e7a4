#include "erp/TsqlAdapter.h"

namespace erp {

QString translateTsql(const QString& sql)
{
    return sql;
}

} // namespace erp
