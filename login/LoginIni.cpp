/*
 * Reads and writes Login.ini through IniFile with fixed section and key pairs, and turns the
 * remembered password into a per-user protected form and back. Each write loads the existing file
 * first so keys it does not set survive, sets its keys and saves. Saving failures throw
 * std::runtime_error carrying the path and error text. Reading returns only the `exists` flag when
 * the file is missing or load reports failure.
 */
#include "login/LoginIni.h"

#include "app/LoginIniFile.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"
#include "platform/Radix64.h"

#include <stdexcept>

namespace {

const QString CariKod = QStringLiteral("CariKod");
const QString Kod = QStringLiteral("Kod");
const QString Sirano = QStringLiteral("Sırano");
const QString Sira = QStringLiteral("Sıra");
const QString Style = QStringLiteral("Style");
const QString Theme = QStringLiteral("Theme");
const QString UserInfo = QStringLiteral("UserInfo");
const QString RememberPass = QStringLiteral("RememberPass");
const QString MyPass = QStringLiteral("MyPass");

void loadForWriting(IniFile& ini)
{
    if (ini.exists())
        ini.load(); // a damaged file is rewritten with what could be read
}

void save(IniFile& ini)
{
    if (!ini.save())
        throw std::runtime_error(
            QStringLiteral("Login.ini yazılamadı: %1 (%2)").arg(ini.path(), ini.errorString()).toStdString());
}

} // namespace

// '~' stands outside the Base64 alphabet, so no older radix-64 value can start this way.
const QString LoginIni::ProtectedPrefix = QStringLiteral("~DP1~");

QString LoginIni::path()
{
    return LoginIniFile::path();
}

bool LoginIni::exists()
{
    return LoginIniFile::exists();
}

LoginIni::State LoginIni::read()
{
    State state;
    IniFile ini(path());
    state.exists = ini.exists();
    if (!state.exists || !ini.load())
        return state;
    state.code = ini.value(CariKod, Kod);
    bool ok = false;
    const int slot = ini.value(Sirano, Sira).trimmed().toInt(&ok);
    // A slot that is not a number or lies outside 0 to 4 becomes 0: " 3 " gives 3 after trimming,
    // while "7" or "x" give 0.
    state.slotIndex = ok && slot >= 0 && slot <= 4 ? slot : 0;
    state.theme = ini.value(Style, Theme);
    // Only the exact text "1" counts as remembered, and the stored password is read only then.
    state.remember = ini.value(UserInfo, RememberPass) == u"1";
    if (state.remember)
        state.password = recoverPassword(ini.value(UserInfo, MyPass));
    return state;
}

void LoginIni::writeRemember(bool remember)
{
    IniFile ini(path());
    loadForWriting(ini);
    ini.setValue(UserInfo, RememberPass, remember ? QStringLiteral("1") : QStringLiteral("0"));
    save(ini);
}

void LoginIni::writeLogin(const QString& code, int slotIndex, bool remember, const QString& password)
{
    IniFile ini(path());
    loadForWriting(ini);
    ini.setValue(CariKod, Kod, code);
    ini.setValue(Sirano, Sira, QString::number(slotIndex));
    ini.setValue(UserInfo, RememberPass, remember ? QStringLiteral("1") : QStringLiteral("0"));
    // Turning remember off empties the stored password instead of keeping the old one.
    ini.setValue(UserInfo, MyPass, remember ? protectPassword(password) : QString());
    save(ini);
}

QString LoginIni::protectPassword(const QString& password)
{
    // The password's UTF-8 bytes are sealed by DataProtection, Base64-encoded and put behind the
    // prefix.
    return ProtectedPrefix + QString::fromLatin1(DataProtection::protect(password.toUtf8()).toBase64());
}

QString LoginIni::recoverPassword(const QString& stored)
{
    if (stored.isEmpty())
        return QString();
    // A value without the prefix is read as the older radix-64 form.
    if (!stored.startsWith(ProtectedPrefix))
        return DecodeText64(stored);
    // Strict decoding: any character outside Base64 makes the whole value unrecoverable instead of
    // partly decoded.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(ProtectedPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QString();
    const std::optional<QByteArray> plain = DataProtection::unprotect(*decoded);
    // When unprotect gives nothing, the result is empty, as the header promises.
    return plain ? QString::fromUtf8(*plain) : QString();
}
