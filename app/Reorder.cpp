/*
 * Keeps one handler in a function-local static; run() hands the lines to it when one is set.
 */
#include "app/Reorder.h"

namespace Reorder {

namespace {

Handler& handler()
{
    static Handler h;
    return h;
}

} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

bool run(const QList<Line>& lines)
{
    if (!handler())
        return false;
    handler()(lines);
    return true;
}

} // namespace Reorder
