#pragma once

#include "toolkit/GlobalWindow.h"

class AdvertPictures;
class BasketPanel;
class CriteriaPanel;
class DataGrid;
class DataSet;
class DataSource;
class PictureShow;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class UpperCaseEdit;

class TSearchForm;
extern TSearchForm* SearchForm;

// The product search window: one-box, word and detailed search over the ERP's search procedures, the
// results grid, the advertising picture and the dockable basket panel.
class TSearchForm : public GlobalWindow<TSearchForm, SearchForm, QWidget>
{
    Q_OBJECT
public:
    explicit TSearchForm(QWidget* parent = nullptr);

    // Actions (the buttons, keys and menus call these).
    void FormShow() override;
    void textSearch();     // "Arama" in "Ürün Ara", Enter in the search box
    void detailedSearch(); // "Arama" in "Arama Kriterleri"
    void clearScreen();    // "Ekranı  Temizle"
    void showBasket();     // "Sepetim"
    void changeBasketQuantity();
    void deleteBasketLine();
    // The product, picture and purchase-history windows open through the WindowRegistry.
    void openProduct(); // double-click, "Sepete Ekle", "Ürün  Detayları"
    void openPicture();
    void openHistory();
    void advertClick();
    void updateContextMenu(); // decided each time the menu opens
    void setBasketCaption(const QString& caption);
    void startAdvertWorker();    // unless it is running
    void exportPriceList();      // "Fiyat Listesi": the listed results
    void exportBrandPriceList(); // the whole brand of the current row's product
    void exportCatalogue();      // every active product

    // Parts, for the main window and tests.
    UpperCaseEdit* searchBox() const { return m_searchBox; }
    QComboBox* brandList() const;
    QComboBox* modelList() const;
    QLineEdit* oemBox() const;
    QLineEdit* secondCodeBox() const;
    QLineEdit* makerCodeBox() const;
    QLineEdit* productCodeBox() const;
    QLineEdit* productNameBox() const;
    QPushButton* basketButton() const { return m_basketButton; }
    QPushButton* priceListButton() const { return m_priceListButton; }
    QMenu* priceListMenu() const { return m_priceListMenu; }
    QAction* brandPriceListAction() const { return m_brandPriceListAction; }
    QAction* cataloguePriceListAction() const { return m_cataloguePriceListAction; }
    QString searchDescription() const { return m_searchDescription; } // what the results were searched by
    DataGrid* grid() const { return m_grid; }
    DataGrid* basketGrid() const;
    BasketPanel* basketPanel() const { return m_basket; }
    QMenu* contextMenu() const { return m_menu; }
    QAction* pictureAction() const { return m_pictureAction; }
    QMenu* basketMenu() const;
    AdvertPictures* adverts() const { return m_adverts; }
    PictureShow* advertPicture() const { return m_picture; }
    QLabel* cutNotice() const { return m_cutNotice; }
    DataSet* shownDataSet() const; // the dataset the results grid shows, if any

private:
    void buildLayout();
    void buildGrid();
    void bindResults(DataSource* source);
    void updateCutNotice();
    static void setDisplayFormats(DataSet* ds);
    void showAdvertPicture();
    void gridButtonClicked(int column);
    QString listPriceHint(int dataRow, int column) const;
    void updatePriceListMenu();
    QVariant focusedValue(const QString& field) const;

    QMainWindow* m_host = nullptr; // accepts the docked basket panel
    UpperCaseEdit* m_searchBox = nullptr;
    CriteriaPanel* m_criteria = nullptr;
    QPushButton* m_basketButton = nullptr;
    QPushButton* m_priceListButton = nullptr;
    QMenu* m_priceListMenu = nullptr;
    QAction* m_brandPriceListAction = nullptr;
    QAction* m_cataloguePriceListAction = nullptr;
    QString m_searchDescription;
    DataGrid* m_grid = nullptr;
    QLabel* m_cutNotice = nullptr;
    BasketPanel* m_basket = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_pictureAction = nullptr;
    PictureShow* m_picture = nullptr;
    AdvertPictures* m_adverts = nullptr;
};
