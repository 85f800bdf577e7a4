/*
 * A fixed-size modal dialog listing the skin library's names, for choosing a skin. FormShow()
 * refills the list on every showing and preselects the skin stored in Login.ini, matching
 * case-insensitively. A double click applies the selected skin at once: through the main window
 * when it exists, otherwise directly. "Kapat" writes the selection to Login.ini and accepts.
 * "Şifre Değiştir" opens the password dialog modally on top.
 */
#include "app/TThemeForm.h"

#include "app/LoginIniFile.h"
#include "app/TB2BMain.h"
#include "app/TSifreDegistir.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/Skins.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

TThemeForm* ThemeForm = nullptr;

namespace {

// The client area's width and height in pixels, without frame or caption strip.
constexpr int ClientWidth = 137;
constexpr int ClientHeight = 218;
// The fixed height of each list row in pixels.
constexpr int ItemHeight = 16;

} // namespace

TThemeForm::TThemeForm(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("ThemeForm"));
    setWindowTitle(QStringLiteral("Tema Seçimi"));
    // Single-line border, no title-bar buttons: the title strip is drawn here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    // Adds a one-pixel frame on each side and the caption strip's height: 139 wide and 218 +
    // CaptionBar::Height + 2 high.
    setFixedSize(ClientWidth + 2, ClientHeight + CaptionBar::Height + 2);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(2, 3, 2, 3);
    content->setSpacing(3);
    CaptionBar::install(this, content);

    // Bold in Arial's metrics, small enough that the longest skin name fits the narrow list. In a style sheet:
    // the skin's style sheet would otherwise give the inherited font.
    setStyleSheet(styleSheet()
                  + QStringLiteral("\n#title, #skinList { font-family: Arial, \"Liberation Sans\"; font-size: 11px;"
                                   " font-weight: bold; }"));
    m_title = new QLabel(QStringLiteral("Tema Seçiniz"));
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    content->addWidget(m_title);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("skinList"));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->verticalScrollBar()->setFixedWidth(11);
    content->addWidget(m_list, 1);

    m_password = new QPushButton(QStringLiteral("Şifre Değiştir"));
    m_password->setObjectName(QStringLiteral("passwordButton"));
    m_close = new QPushButton(QStringLiteral("Kapat"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton* b : {m_password, m_close}) {
        // Neither button becomes the default on focus, so Enter presses neither of them.
        b->setAutoDefault(false);
        b->setMinimumHeight(25);
        content->addWidget(b);
    }

    ErrorBox::connect(m_list, &QListWidget::itemDoubleClicked, this, &TThemeForm::lstTemaDblClick);
    ErrorBox::connect(m_password, &QPushButton::clicked, this, &TThemeForm::btnSifreClick);
    ErrorBox::connect(m_close, &QPushButton::clicked, this, &TThemeForm::btnKapatClick);
}

void TThemeForm::FormShow()
{
    // Rebuilt on each showing, so the list always matches the current skin names.
    m_list->clear();
    for (const QString& name : Skins::names()) {
        auto* item = new QListWidgetItem(name, m_list);
        // Only the height of the size hint matters; the width of 0 leaves the width to the list.
        item->setSizeHint(QSize(0, ItemHeight));
    }
    m_list->setCurrentRow(-1);
    // Starts with nothing selected, so with no stored match selectedSkin() is empty and "Kapat"
    // writes nothing.
    m_list->clearSelection();
    // Without a Login.ini file the list stays unselected.
    if (!LoginIniFile::exists())
        return;
    const QString stored = LoginIniFile::theme();
    for (int row = 0; row < m_list->count(); ++row)
        if (m_list->item(row)->text().compare(stored, Qt::CaseInsensitive) == 0) {
            m_list->setCurrentRow(row);
            m_list->scrollToItem(m_list->item(row));
            break;
        }
}

QString TThemeForm::selectedSkin() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Single-selection mode allows at most one selected item, so first() is that item.
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void TThemeForm::lstTemaDblClick()
{
    // Tried at once, kept only by "Kapat".
    const QString name = selectedSkin();
    if (name.isEmpty())
        return;
    // When the main window exists, its setSkin receives the name; otherwise Skins::apply is called
    // on its own.
    if (B2BMain)
        B2BMain->setSkin(name);
    else
        Skins::apply(name);
}

void TThemeForm::btnSifreClick()
{
    // Opens the password dialog through its static showModal, on top of this modal dialog.
    TSifreDegistir::showModal();
}

void TThemeForm::btnKapatClick()
{
    const QString name = selectedSkin();
    // With no selection nothing is written, but the dialog still closes.
    if (!name.isEmpty())
        LoginIniFile::writeTheme(name); // only where Login.ini exists
    accept();
}
