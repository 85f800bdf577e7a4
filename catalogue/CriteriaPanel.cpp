#include "catalogue/CriteriaPanel.h"

#include "catalogue/UpperCaseEdit.h"
#include "catalogue/VehicleLists.h"
#include "toolkit/ErrorBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

QLabel* criteriaLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(QFont(QStringLiteral("Tahoma"), 9));
    return label;
}

} // namespace

CriteriaPanel::CriteriaPanel(Connection* connection, QWidget* parent)
    : QWidget(parent)
    , m_lists(std::make_unique<VehicleLists>(connection))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    m_brand = new QComboBox;
    m_model = new QComboBox;
    for (QComboBox* list : {m_brand, m_model}) {
        list->setEditable(false); // only the list's items
        list->setMinimumWidth(150);
    }
    for (UpperCaseEdit** box : {&m_oem, &m_second, &m_maker, &m_code, &m_name})
        *box = new UpperCaseEdit(UpperCaseEdit::Mode::All);
    // Two columns of captioned boxes: label and box side by side.
    const struct {
        QString caption;
        QWidget* box;
        int row;
        int column;
    } rows[] = {
        {QStringLiteral("Araç Markası       :"), m_brand, 0, 0},
        {QStringLiteral("Kullanım Alanı      :"), m_model, 1, 0},
        {QStringLiteral("OEM Kodu              :"), m_oem, 2, 0},
        {QStringLiteral("İkinci Kod         :"), m_second, 0, 2},
        {QStringLiteral("Üretici Kodu     :"), m_maker, 1, 2},
        {QStringLiteral("Ürün Kodu        :"), m_code, 2, 2},
        {QStringLiteral("Ürün Adı           :"), m_name, 3, 2},
    };
    for (const auto& r : rows) {
        grid->addWidget(criteriaLabel(r.caption), r.row, r.column);
        grid->addWidget(r.box, r.row, r.column + 1);
    }
    m_search = new QPushButton(QStringLiteral("Arama"));
    m_search->setObjectName(QStringLiteral("detailSearchButton"));
    grid->addWidget(m_search, 4, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    ErrorBox::connect(m_brand, &QComboBox::currentIndexChanged, this, &CriteriaPanel::brandChanged);
}

CriteriaPanel::~CriteriaPanel() = default;

QList<UpperCaseEdit*> CriteriaPanel::boxes() const
{
    return {m_oem, m_second, m_maker, m_code, m_name};
}

void CriteriaPanel::fillBrands()
{
    // No events are run while the list fills: it is filled from the window's show, which runs inside the main
    // window's own show, and work run from there (a deferred delete) would free a widget that show still
    // walks. Adding the items takes no time the dealer could notice.
    const QSignalBlocker block(m_brand);
    m_brand->clear();
    m_brand->addItem(QString());
    m_model->clear();
    m_model->addItem(QString());
    m_brand->addItems(m_lists->brands());
}

void CriteriaPanel::brandChanged()
{
    // A change while the list is still filling waits for that fill: the list is filled once more at its end.
    if (m_fillingModels) {
        m_refillModels = true;
        return;
    }
    do {
        m_refillModels = false;
        fillModels();
    } while (m_refillModels);
}

void CriteriaPanel::fillModels()
{
    if (m_brand->currentIndex() <= 0) {
        m_model->clear();
        return;
    }
    const QScopedValueRollback filling(m_fillingModels, true);
    const QString brand = m_brand->currentText();
    m_model->clear();
    const QStringList models = m_lists->models(brand);

    QProgressDialog progress(this);
    progress.setWindowTitle(brand + QStringLiteral(" Modelleri listeleniyor."));
    progress.setLabelText(QStringLiteral("Araç modelleri listeleniyor..."));
    progress.setCancelButton(nullptr);
    progress.setRange(0, int(models.size()));
    progress.setValue(0);
    progress.setMinimumDuration(0);
    progress.show();
    m_model->addItem(QString());
    for (const QString& model : models) {
        m_model->addItem(model);
        progress.setValue(progress.value() + 1);
        QCoreApplication::processEvents();
    }
    progress.hide();
}

void CriteriaPanel::clear()
{
    m_brand->setCurrentIndex(0);
    if (m_brand->count() == 0)
        m_model->clear();
    m_model->setCurrentIndex(0);
    for (UpperCaseEdit* box : boxes())
        box->clear();
}

SearchQuery::Criteria CriteriaPanel::criteria() const
{
    SearchQuery::Criteria c;
    if (m_brand->currentIndex() > 0)
        c.brand = m_brand->currentText();
    if (m_model->currentIndex() > 0)
        c.model = m_model->currentText();
    c.oem = m_oem->text();
    c.second = m_second->text();
    c.maker = m_maker->text();
    c.code = m_code->text();
    c.name = m_name->text();
    return c;
}
