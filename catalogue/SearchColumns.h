#pragma once

class DataGrid;
struct GridColumn;

// The columns of the search window's results grid, in the order the dealer sees them.
namespace SearchColumns {

enum Column {
    StockImage, // the stock status as a picture
    CampaignImage,
    Code,
    Name,
    Oem,
    Oem2,
    ListPrice, // its hint shows the net price
    Currency,
    StockText, // the stock status as text
    Brand,
    Unit,
    Discount,
    Discount2,
    NetPrice,
    Picture,     // whether the product has a picture
    AddToBasket, // a button
    CampaignText,
    Count
};

// The picture mark of a "RESIMDURUM" column: its two images and their size, the same in every product list.
void setPictureMarks(GridColumn& column);

// Adds the columns to a grid without columns.
void define(DataGrid& grid);
// Puts back the captions, the columns shown at first and the count under the code; the window does this
// whenever it shows or binds other results.
void applyLook(DataGrid& grid);

} // namespace SearchColumns
