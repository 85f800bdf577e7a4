// The round trips each dealer action sends to the database server, counted on the network model. Over the
// distributor's real network a round trip costs 20-80 ms, so a change that adds one to an action fails here;
// one that removes one lowers the table.
#include "bench/DealerActions.h"
#include "tests/support/TempProgramFolder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

const std::map<std::string, int> RoundTrips = {
    {"start to login window", 1},
    {"Giris to painted main window", 3},
    {"overdue figure after login", 2},
    {"code search", 1},
    {"two-word search", 1},
    {"product window", 1},
    {"add to basket", 3},
    {"product window from an advertisement", 1},
    {"basket window", 2},
    {"order of 10 lines", 9},
    {"order of 200 lines", 10},
    {"open-orders window", 2},
    {"statement Sorgula", 3},
    {"quick order of 100 lines", 3},
};

TEST(RoundTrips, EachDealerActionSendsNoMoreThanItsTable)
{
    TempProgramFolder folder;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erp.db"));
    DealerActions::generate(path);
    WanModel countOnly;
    countOnly.wait = false;
    DealerActions day(path, countOnly);
    for (const DealerActions::Action& action : DealerActions::all()) {
        const WanTraffic traffic = day.run(action);
        EXPECT_EQ(traffic.roundTrips, RoundTrips.at(action.name)) << action.name;
    }
}

} // namespace
