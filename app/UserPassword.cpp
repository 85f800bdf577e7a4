/*
 * Checks a typed password against the user row's stored value in any of its forms, and carries out
 * a change request on the data module's UserLogin row. The checks run in a fixed order: length,
 * confirmation, current password, repetition. Each refusal shows its own message and returns its
 * own Change value before anything is written. Only then is the new password hashed and posted.
 */
#include "app/UserPassword.h"

#include "data/TDM.h"
#include "platform/PasswordHash.h"
#include "platform/Radix64.h"
#include "toolkit/Dialogs.h"

namespace {

const QString PasswordField = QStringLiteral("PASSWORD");
constexpr int MinimumLength = 4;

} // namespace

namespace UserPassword {

bool matches(const QString& typed, const QString& stored)
{
    // An empty stored value means no password: only an empty typed text matches.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (PasswordHash::isHashForm(stored))
        return PasswordHash::verify(typed, stored);
    // Older form: the typed text is encoded the same way and compared.
    return EncodeText64(typed) == stored;
}

Change change(const QString& current, const QString& newPassword, const QString& repeated)
{
    // Length counts QString units, so for example "abc" returns TooShort before any question is
    // asked.
    if (newPassword.size() < MinimumLength) {
        Dialogs::message(QStringLiteral("Lütfen en az 4 karakter içeren bir şifre belirleyiniz"));
        return Change::TooShort;
    }
    // Asked before the current password is checked, so declining shows no further message.
    if (!Dialogs::question(QStringLiteral("Şifre Değiştirme Talebi İşleme Alınıyor. Onaylıyor Musunuz?"),
                           QStringLiteral("Onayınız Gerekli"), Dialogs::Icon::None))
        return Change::Declined;
    DataSet* user = DM->UserLogin;
    if (!matches(current, user->fieldByName(PasswordField).asString())) {
        Dialogs::message(QStringLiteral("Mevcut şifrenizi yanlış girdiniz. Lütfen tekrar deneyiniz."));
        return Change::WrongCurrent;
    }
    if (newPassword != repeated) {
        Dialogs::message(QStringLiteral("Yeni şifreleriniz birbiriyle uyuşmuyor. Lütfen tekrar yazınız."));
        return Change::Mismatch;
    }
    const QString hash = PasswordHash::make(newPassword);
    // The row enters edit mode before the try, so the catch only ever cancels an edit that was
    // started.
    user->edit();
    try {
        user->fieldByName(PasswordField).setValue(hash);
        user->post();
    } catch (...) {
        user->cancel(); // the row keeps its previous password
        throw;
    }
    Dialogs::message(QStringLiteral("Şifreniz Başarıyla Değiştirildi."));
    return Change::Changed;
}

} // namespace UserPassword
