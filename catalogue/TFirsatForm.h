#pragma once

#include "toolkit/GlobalWindow.h"

class DataGrid;
class QAction;
class QGroupBox;
class QMenu;

class TFirsatForm;
extern TFirsatForm* FirsatForm;

// The campaign window ("Fırsat Ürünleri"), embedded in the main window: the products with a campaign price,
// coloured by stock status. A row opens the product window (where it goes into the basket at its campaign
// price), its picture and its purchase history, all for the source "FIRSAT".
class TFirsatForm : public GlobalWindow<TFirsatForm, FirsatForm, QWidget>
{
    Q_OBJECT
public:
    // The grid's columns, in the order the dealer sees them.
    enum Column {
        Code,
        Name,
        Oem,
        Oem2,      // hidden
        ListPrice, // hidden: the campaign price in its currency, VAT added
        Currency,  // hidden
        Price,     // the campaign price in Turkish lira
        Stock,
        Brand,
        Unit,
        Picture,
        AddToBasket, // a button
        Id,          // hidden
        ColumnCount
    };

    explicit TFirsatForm(QWidget* parent = nullptr);

    // Handlers.
    void FormShow() override;           // loads the list, sets the captions, fits the columns
    void cxGrid1DBTableView1DblClick(); // double-click on a cell, the row's "Sepete Ekle"
    void UrunGorseli1Click();           // "Ürün Görseli"
    void StokAnalizi1Click();           // "Stok Analizi"

    DataGrid* grid() const { return m_grid; }
    QGroupBox* groupBox() const { return m_group; }
    QMenu* contextMenu() const { return m_menu; }
    QAction* pictureAction() const { return m_pictureAction; }
    QAction* historyAction() const { return m_historyAction; }

private:
    void buildGrid();
    void setCaptions();
    bool hasRow() const;

    QGroupBox* m_group = nullptr;
    DataGrid* m_grid = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_pictureAction = nullptr;
    QAction* m_historyAction = nullptr;
};
