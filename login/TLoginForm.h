#pragma once

#include "toolkit/GlobalWindow.h"

#include <QPixmap>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TLoginForm;
extern TLoginForm* LoginForm;

// The first window a dealer sees: customer code and password, the settings page and the start-up check.
// After a successful login it stays alive and hidden; other windows read its user slot and listing text.
class TLoginForm : public GlobalWindow<TLoginForm, LoginForm, QDialog>
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    // The settings page's lines, fetched once at creation; empty when the page could not be read.
    QStringList SettingsLines;
    // The basket listing text A, kept as the lines of a hidden list.
    QStringList BasketListingLines;
    QString basketListingText() const { return BasketListingLines.join(QStringLiteral("\r\n")); }

    // The selected user slot, 1 to 5.
    int userSlot() const;

    // Creation: fetches the settings page.
    void FormCreate();
    // Shown: captions, and what Login.ini remembers.
    void FormShow() override;
    // First activation: the start-up check (once per run).
    void FormActivate();
    // "Giriş": the login.
    void btnGirisClick();
    // "İptal": asks, then ends the program.
    void btnIptalClick();
    // The remember box was clicked.
    void chkRememberClick();
    // The logo opens the vendor's web site.
    void imgLogoClick();

    QLineEdit* codeBox() const { return m_code; }
    QLineEdit* passwordBox() const { return m_password; }
    QLabel* capsLockHint() const { return m_capsHint; }
    QCheckBox* rememberBox() const { return m_remember; }
    QComboBox* slotChoice() const { return m_slot; }
    QLabel* downloadNotice() const { return m_notice; }
    QProgressBar* downloadProgress() const { return m_progress; }

    // The picture on the left, which the main window shows too.
    static QPixmap backdropPicture(QSize size);

public Q_SLOTS:
    void reject() override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void updateCapsLockHint();
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildLayout();
    // The dealer's controls, off while the start-up check runs and after an end was requested.
    void setControlsEnabled(bool enabled);
    // A login may start: the check has returned and the program is not ending.
    bool loginAllowed() const;

    QLabel* m_backdrop = nullptr;
    QLabel* m_logo = nullptr;
    QLineEdit* m_code = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_capsHint = nullptr;
    QCheckBox* m_remember = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_cancel = nullptr;
    QComboBox* m_slot = nullptr;
    QLabel* m_notice = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_activated = false;
    bool m_checking = false;
};
