#include "login/TLoginForm.h"

#include "app/AppState.h"
#include "app/Application.h"
#include "app/BasketStore.h"
#include "app/Program.h"
#include "app/TB2BMain.h"
#include "app/TFBanner.h"
#include "app/ToolbarIcons.h"
#include "data/TDM.h"
#include "login/Login.h"
#include "login/LoginIni.h"
#include "login/SettingsPage.h"
#include "login/StartupCheck.h"
#include "platform/CapsLock.h"
#include "platform/InstallSettings.h"
#include "platform/MachineId.h"
#include "platform/Shell.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"
#include "toolkit/NumberFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <stdexcept>

TLoginForm* LoginForm = nullptr;

namespace {

constexpr int ClientWidth = 795;
constexpr int ClientHeight = 335;
constexpr int PanelWidth = 341;

QPixmap logoPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(pixmap.rect()).adjusted(10, 8, -10, -8);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    fill.setColorAt(1, QColor(0x12, 0x3c, 0x70));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, 8, 8);
    // A wheel: the distributor's mark.
    const QPointF c(r.left() + r.height() / 2 + 6, r.center().y());
    const qreal radius = r.height() / 2 - 8;
    p.setBrush(QColor(0xf2, 0xa9, 0x00));
    p.drawEllipse(c, radius, radius);
    p.setBrush(QColor(0x12, 0x3c, 0x70));
    p.drawEllipse(c, radius * 0.45, radius * 0.45);
    p.setPen(QPen(QColor(0xf2, 0xa9, 0x00), 2));
    for (int i = 0; i < 5; ++i) {
        QLineF spoke(c, c + QPointF(radius * 0.45, 0));
        spoke.setAngle(90 + i * 72);
        p.drawLine(spoke);
    }
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(int(r.height() * 0.36));
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    const QRectF text = r.adjusted(r.height() + 10, 6, -8, -r.height() * 0.38);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TARVİK OTO"));
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(int(r.height() * 0.2));
    p.setFont(sub);
    p.setPen(QColor(0xd8, 0xe6, 0xf5));
    p.drawText(r.adjusted(r.height() + 10, r.height() * 0.55, -8, -4), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Bayi Sipariş Sistemi"));
    return pixmap;
}

} // namespace

QPixmap TLoginForm::backdropPicture(QSize size)
{
    return ToolbarIcons::backdrop(size);
}

TLoginForm::TLoginForm(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Tarvik Oto B2B"));
    // A single border and no title-bar buttons (the title strip is drawn here: window managers add buttons to
    // any frame they draw); a window of its own on the taskbar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    buildLayout();
    setFixedSize(ClientWidth + 2, ClientHeight + CaptionBar::Height + 2);

    BasketListingLines = BasketStore::listingTextA().split(QStringLiteral("\r\n"));

    // A failed fetch is reported and the window still opens, with no settings lines.
    ErrorBox::guarded([this] { FormCreate(); });
}

void TLoginForm::buildLayout()
{
    auto* root = new QHBoxLayout();
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    CaptionBar::install(this, root);

    m_backdrop = new QLabel(this);
    m_backdrop->setObjectName(QStringLiteral("Backdrop"));
    m_backdrop->setEnabled(false);
    m_backdrop->setFixedSize(ClientWidth - PanelWidth, ClientHeight);
    m_backdrop->setPixmap(backdropPicture(m_backdrop->size()));
    root->addWidget(m_backdrop);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("LoginPanel"));
    panel->setFixedWidth(PanelWidth);
    root->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(6);

    m_logo = new QLabel(panel);
    m_logo->setObjectName(QStringLiteral("Logo"));
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setPixmap(logoPicture(QSize(PanelWidth, 84)));
    m_logo->setToolTip(QStringLiteral("Tarvik Oto"));
    m_logo->installEventFilter(this);
    column->addWidget(m_logo);

    auto* form = new QFormLayout();
    form->setContentsMargins(18, 10, 18, 0);
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(13);
    labelFont.setBold(true);
    QFont boxFont(QStringLiteral("Arial"));
    boxFont.setPixelSize(16);
    boxFont.setBold(true);

    auto* codeLabel = new QLabel(QStringLiteral("Bayi Kodu : "), panel);
    codeLabel->setFont(labelFont);
    m_code = new QLineEdit(panel);
    m_code->setObjectName(QStringLiteral("DealerCode"));
    m_code->setFont(boxFont);
    m_code->setMinimumHeight(30);
    m_code->installEventFilter(this);
    form->addRow(codeLabel, m_code);

    auto* passwordLabel = new QLabel(QStringLiteral("Şifre : "), panel);
    passwordLabel->setFont(labelFont);
    m_password = new QLineEdit(panel);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setFont(boxFont);
    m_password->setMinimumHeight(30);
    m_password->installEventFilter(this);
    form->addRow(passwordLabel, m_password);

    // The program switches Caps Lock on at start; a dealer typing with Shift would otherwise fail unknowingly.
    // The row keeps its height while empty so that nothing moves when the hint comes and goes.
    m_capsHint = new QLabel(panel);
    m_capsHint->setObjectName(QStringLiteral("CapsLockHint"));
    QFont hintFont(QStringLiteral("Arial"));
    hintFont.setPixelSize(11);
    m_capsHint->setFont(hintFont);
    m_capsHint->setStyleSheet(QStringLiteral("QLabel { color: #B00000; }"));
    m_capsHint->setFixedHeight(QFontMetrics(hintFont).height());
    form->addRow(QString(), m_capsHint);

    m_remember = new QCheckBox(QStringLiteral("Şifremi Hatırla"), panel);
    m_remember->setObjectName(QStringLiteral("RememberPassword"));
    ErrorBox::connect(m_remember, &QCheckBox::clicked, this, [this] { chkRememberClick(); });
    form->addRow(QString(), m_remember);
    column->addLayout(form);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(18, 4, 18, 0);
    buttons->addStretch(1);
    m_login = new QPushButton(QStringLiteral("Giriş"), panel);
    m_login->setObjectName(QStringLiteral("LoginButton"));
    m_cancel = new QPushButton(QStringLiteral("İptal"), panel);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    for (QPushButton* b : {m_login, m_cancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(96, 32);
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        buttons->addWidget(b);
    }
    ErrorBox::connect(m_login, &QPushButton::clicked, this, [this] { btnGirisClick(); });
    ErrorBox::connect(m_cancel, &QPushButton::clicked, this, [this] { btnIptalClick(); });
    column->addLayout(buttons);
    column->addStretch(1);

    // The user slot choice stays hidden; its value is the user slot of the pictures.
    m_slot = new QComboBox(panel);
    m_slot->setObjectName(QStringLiteral("UserSlot"));
    for (int i = 1; i <= 5; ++i)
        m_slot->addItem(QStringLiteral("%1. Kullanıcı").arg(i), i);
    m_slot->hide();
    ErrorBox::connect(m_slot, &QComboBox::currentIndexChanged, this, [this] { AppState::setUserSlot(userSlot()); });
    AppState::setUserSlot(userSlot());

    m_notice = new QLabel(QStringLiteral("Gerekli Dosyalar İndiriyor. Lütfen Bekleyiniz..."), panel);
    m_notice->setObjectName(QStringLiteral("DownloadNotice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->hide();
    column->addWidget(m_notice);
    m_progress = new QProgressBar(panel);
    m_progress->setObjectName(QStringLiteral("DownloadProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setContentsMargins(12, 0, 12, 0);
    m_progress->hide();
    auto* progressRow = new QHBoxLayout();
    progressRow->setContentsMargins(12, 0, 12, 0);
    progressRow->addWidget(m_progress);
    column->addLayout(progressRow);
}

int TLoginForm::userSlot() const
{
    return m_slot->currentData().toInt();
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
        ErrorBox::guarded([this] { FormActivate(); });
    return result;
}

void TLoginForm::setControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_code, m_password, m_remember, m_login, m_cancel})
        w->setEnabled(enabled);
}

bool TLoginForm::loginAllowed() const
{
    return !m_checking && !Application::isTerminating();
}

void TLoginForm::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;

    // The check runs the event loop (downloads, messages): keys typed meanwhile must not start a login inside
    // it. The controls come back once it has returned, unless the program is ending (a newer version).
    QWidget* focused = focusWidget();
    m_checking = true;
    setControlsEnabled(false);
    struct Restore {
        TLoginForm* form;
        QWidget* focused;
        ~Restore()
        {
            form->m_checking = false;
            if (Application::isTerminating())
                return;
            form->setControlsEnabled(true);
            if (focused)
                focused->setFocus();
        }
    } restore{this, focused};

    StartupCheck::Ui ui;
    ui.setCaptions = [this](const QString& caption) {
        Dialogs::setApplicationTitle(caption);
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

void TLoginForm::showEvent(QShowEvent* e)
{
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    GlobalWindow::showEvent(e);
    updateCapsLockHint();
}

void TLoginForm::FormShow()
{
    // The box takes its password character from its style sheet only once polished, and a skin set by the
    // application re-styles it: ask it to read the character again, so the password shows as "*".
    m_password->ensurePolished();
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(m_password, &styleChange);

    const QString version = NumberFormat::shortest(Program::Version);
    setWindowTitle(Program::DisplayName + QStringLiteral(" v") + version);
    if (B2BMain)
        B2BMain->setWindowTitle(Program::DisplayName + QStringLiteral(" v") + version + QStringLiteral(".0"));

    const LoginIni::State ini = LoginIni::read();
    if (!ini.exists) {
        m_code->setFocus();
        return;
    }
    m_code->setText(ini.code);
    m_slot->setCurrentIndex(ini.slotIndex);
    if (B2BMain)
        B2BMain->setSkin(ini.theme.isEmpty() ? QStringLiteral("MacSkin") : ini.theme);
    m_remember->setChecked(ini.remember);
    m_password->setText(ini.remember ? ini.password : QString());
    m_password->setFocus();
}

void TLoginForm::updateCapsLockHint()
{
    m_capsHint->setText(CapsLock::isOn() ? QStringLiteral("Büyük harf kilidi (Caps Lock) açık.") : QString());
}

bool TLoginForm::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == m_code || watched == m_password)
        && (e->type() == QEvent::KeyRelease || e->type() == QEvent::FocusIn))
        updateCapsLockHint();
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_code) {
                m_password->setFocus();
                return true;
            }
            if (watched == m_password) {
                ErrorBox::guarded([this] { btnGirisClick(); });
                return true;
            }
        }
    } else if (e->type() == QEvent::MouseButtonRelease && watched == m_logo) {
        ErrorBox::guarded([this] { imgLogoClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TLoginForm::btnGirisClick()
{
    if (!loginAllowed())
        return;
    const QString machineId = MachineId::processorId();
    const QString code = m_code->text();
    const QString password = m_password->text();
    switch (Login::checkDealer(code, password)) {
    case Login::Check::Accepted: break;
    case Login::Check::WrongPassword: m_password->setFocus(); return;
    default: return;
    }
    const bool banner = Login::openDealerData(machineId);

    // From here on the dealer works in the main window; this window stays alive, hidden.
    accept();
    if (B2BMain) {
        B2BMain->showMaximized();
        B2BMain->toolClick(TB2BMain::Tool::Search);
    }
    if (banner)
        TFBanner::showInFront();
    const QStringList status = Login::statusTexts();
    if (B2BMain)
        B2BMain->setStatusTexts(status[0], status[1], status[2]);
    LoginIni::writeLogin(code, m_slot->currentIndex(), m_remember->isChecked(), password);
    if (B2BMain)
        B2BMain->startBasketCounter();
    // The dealer looks at the main window now; what the first search needs is built meanwhile.
    if (DM)
        DM->VelmData->prepareForDealer();
}

void TLoginForm::btnIptalClick()
{
    if (Dialogs::question(QStringLiteral("Çıkmak İstediğinizden Emin misiniz?"), QStringLiteral("Çıkış"),
                          Dialogs::Icon::Question))
        Application::terminate();
}

void TLoginForm::reject()
{
    // Escape asks like "İptal"; the window is never just hidden without a login. Not while the start-up check
    // runs (its own messages are answered then) or once the program is ending.
    if (!loginAllowed())
        return;
    ErrorBox::guarded([this] { btnIptalClick(); });
}

void TLoginForm::closeEvent(QCloseEvent* e)
{
    // Closed by the window manager (Alt+F4): the program ends, without the "İptal" question — QDialog would
    // ask it through reject() and end whatever the answer.
    e->accept();
    // A box still open over the window (a failed login's message) closes with it rather than waiting unseen.
    for (int i = 0; i < 8; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == this)
            break;
        modal->close();
    }
    Application::terminate();
    QDialog::done(QDialog::Rejected); // ends exec() without reject()'s question
}

void TLoginForm::chkRememberClick()
{
    LoginIni::writeRemember(m_remember->isChecked());
}

void TLoginForm::imgLogoClick()
{
    const QString site = InstallSettings::load().updaterBaseUrl;
    if (!Shell::open(site))
        Dialogs::error(QStringLiteral("Web sitesi açılamadı: %1").arg(site));
}
