#pragma once

#include <QWidget>

class AdvertPictures;
class DataGrid;
class DataSet;
class DataSource;
class PictureShow;
class QAction;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressDialog;
class QPushButton;
class QToolButton;
class UpperCaseEdit;

// The product search window: one-box, word and detailed search over the ERP's search procedures, the
// results grid, the advertising picture and the dockable basket panel.
class TSearchForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSearchForm(QWidget* parent = nullptr);
    ~TSearchForm() override;

    // Actions (the buttons, keys and menus call these).
    void FormShow();
    void textSearch(); // "Arama" in "Ürün Ara", Enter in the search box
    void detailedSearch(); // "Arama" in "Arama Kriterleri"
    void brandChanged(); // fills the model list
    void clearScreen(); // "Ekranı  Temizle"
    void showBasket(); // "Sepetim"
    void changeBasketQuantity();
    void deleteBasketLine();
    // The product, picture and purchase-history windows open through the WindowRegistry.
    void openProduct(); // double-click, "Sepete Ekle", "Ürün  Detayları"
    void openPicture();
    void openHistory();
    void advertClick();
    void updateContextMenu(); // decided each time the menu opens
    void setBasketCaption(const QString& caption);
    void startAdvertWorker(); // unless it is running

    // Parts, for the main window and tests.
    UpperCaseEdit* searchBox() const { return m_searchBox; }
    QComboBox* brandList() const { return m_brand; }
    QComboBox* modelList() const { return m_model; }
    QLineEdit* oemBox() const;
    QLineEdit* secondCodeBox() const;
    QLineEdit* makerCodeBox() const;
    QLineEdit* productCodeBox() const;
    QLineEdit* productNameBox() const;
    QPushButton* basketButton() const { return m_basketButton; }
    DataGrid* grid() const { return m_grid; }
    DataGrid* basketGrid() const { return m_basketGrid; }
    QDockWidget* basketPanel() const { return m_dock; }
    QMenu* contextMenu() const { return m_menu; }
    QAction* pictureAction() const { return m_pictureAction; }
    QMenu* basketMenu() const { return m_basketMenu; }
    AdvertPictures* adverts() const { return m_adverts; }
    PictureShow* advertPicture() const { return m_picture; }
    DataSet* shownDataSet() const; // the dataset the results grid shows, if any

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void buildGrid();
    void buildBasketPanel();
    void applyColumnLook();
    void bindResults(DataSource* source);
    void fillBrands();
    void fillModels();
    void showAdvertPicture();
    QVariant focusedValue(const QString& field) const;

    QMainWindow* m_host = nullptr; // accepts the docked basket panel
    UpperCaseEdit* m_searchBox = nullptr;
    QComboBox* m_brand = nullptr;
    QComboBox* m_model = nullptr;
    UpperCaseEdit* m_criteria[5] = {}; // OEM, second code, maker code, product code, product name
    QPushButton* m_basketButton = nullptr;
    DataGrid* m_grid = nullptr;
    DataGrid* m_basketGrid = nullptr;
    QDockWidget* m_dock = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_pictureAction = nullptr;
    QMenu* m_basketMenu = nullptr;
    PictureShow* m_picture = nullptr;
    AdvertPictures* m_adverts = nullptr;
    bool m_fillingBrands = false;
    bool m_fillingModels = false;
    bool m_refillModels = false;
    bool m_placedBasket = false;
};

extern TSearchForm* SearchForm;
