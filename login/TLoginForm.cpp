#include "login/TLoginForm.h"

#include "app/Application.h"
#include "app/TB2BMain.h"
#include "data/TDM.h"
#include "login/SettingsPage.h"
#include "login/StartupCheck.h"
#include "platform/InstallSettings.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <stdexcept>

TLoginForm* LoginForm = nullptr;

TLoginForm::TLoginForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Tarvik Oto B2B"));
    resize(795, 335);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    m_notice = new QLabel(QStringLiteral("Gerekli Dosyalar İndiriyor. Lütfen Bekleyiniz..."), this);
    m_notice->setObjectName(QStringLiteral("DownloadNotice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->hide();
    layout->addWidget(m_notice);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("DownloadProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->hide();
    layout->addWidget(m_progress);

    // A failed fetch is reported and the window still opens, with no settings lines.
    Application::guarded([this] { FormCreate(); });
}

void TLoginForm::FormCreate()
{
    SettingsLines.clear();
    SettingsLines = SettingsPage::fetch(InstallSettings::load());
    // Without a parent the window is a top-level window of its own, with its own taskbar button.
}

bool TLoginForm::event(QEvent* e)
{
    const bool result = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate && !m_activated)
        FormActivate();
    return result;
}

void TLoginForm::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;

    StartupCheck::Ui ui;
    ui.setCaptions = [this](const QString& caption) {
        QApplication::setApplicationDisplayName(caption);
        setWindowTitle(caption);
        if (B2BMain)
            B2BMain->setWindowTitle(caption);
    };
    ui.runtime.showNotice = [this] {
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
        m_notice->show();
        m_progress->show();
    };
    ui.runtime.setProgress = [this](int position) { m_progress->setValue(position); };
    ui.runtime.hideNotice = [this] {
        m_notice->hide();
        m_progress->hide();
    };
    if (!DM)
        throw std::runtime_error("Veri modülü oluşturulamadı; veritabanı bağlantısı açılamıyor.");
    StartupCheck(SettingsLines, *DM->VelmData, ui).run();
}
