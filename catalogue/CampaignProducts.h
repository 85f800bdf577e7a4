#pragma once

#include "engine/Engine.h"
#include "grid/GridModel.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DataSet;

// The campaign list: the products with a default, VAT-inclusive "KAMPANYA FİYATI" price, at most 500, with
// that price in Turkish lira and the stock status. The list is the data module's `FirsatUrunleri`, whose
// current row the product, picture and history windows read for the source "FIRSAT".
namespace CampaignProducts {

// The query as the ERP's other clients hold it, one line per entry, joined by CR LF, with one change: the
// rate is the latest of the product's own currency (the newest date, the last entered on that date). It
// takes no parameters and does not depend on the dealer.
const QStringList& queryLines();
QString queryText();

// The fields the list reads and their types in the ERP (text widths in characters, decimals as precision
// and scale); `KAMPANYADURUMU` is returned but not read.
struct FieldDef {
    const char* name;
    FieldType type;
    int size = 0;
    int scale = 0;
};
const std::vector<FieldDef>& fields();

// The display pattern of `DOVIZLITL`, which the grid and the product window show.
inline QString pricePattern()
{
    return QStringLiteral("#.00 TL");
}

// Closes the dataset (by default `DM->FirsatUrunleri`), sets the query and opens it. A failure of the query
// leaves the dataset closed and is thrown.
void load(DataSet* dataSet = nullptr);

// The colours of a row by its stock status: "VAR" light yellow, "YOK" salmon, both with black text.
std::optional<GridModel::RowColors> rowColors(const QVariant& stockStatus);

} // namespace CampaignProducts
