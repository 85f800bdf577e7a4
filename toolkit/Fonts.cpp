/*
 * install registers a substitution once, so that requests for Tahoma draw in Liberation Sans where
 * Tahoma is missing. tahomaFamily checks the font database anew on every call.
 */
#include "toolkit/Fonts.h"

#include <QFont>
#include <QFontDatabase>

namespace Fonts {

namespace {
const QString Tahoma = QStringLiteral("Tahoma");
const QString StandIn = QStringLiteral("Liberation Sans");
} // namespace

void install()
{
    // Static initialisation runs the lambda only on the first call.
    static const bool installed = [] {
        if (!QFontDatabase::hasFamily(Tahoma))
            QFont::insertSubstitution(Tahoma, StandIn);
        return true;
    }();
    (void)installed;
}

QString tahomaFamily()
{
    return QFontDatabase::hasFamily(Tahoma) ? Tahoma : StandIn;
}

} // namespace Fonts
