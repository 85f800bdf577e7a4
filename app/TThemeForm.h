#pragma once

#include "toolkit/GlobalWindow.h"

class QLabel;
class QListWidget;
class QPushButton;

class TThemeForm;
extern TThemeForm* ThemeForm;

// "Tema Seçimi": the skins of the client's skin library. A double click tries a skin at once; "Kapat" keeps
// the selected one in Login.ini for the next start. Created once and shown modally from the main window.
class TThemeForm : public GlobalWindow<TThemeForm, ThemeForm, QDialog>
{
    Q_OBJECT
public:
    explicit TThemeForm(QWidget* parent = nullptr);

    void FormShow() override;
    void lstTemaDblClick();
    void btnSifreClick();
    void btnKapatClick();

    // The selected skin's name; empty without a selection.
    QString selectedSkin() const;

    QLabel* title() const { return m_title; }
    QListWidget* skinList() const { return m_list; }
    QPushButton* passwordButton() const { return m_password; }
    QPushButton* closeButton() const { return m_close; }

private:
    QLabel* m_title = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_password = nullptr;
    QPushButton* m_close = nullptr;
};
