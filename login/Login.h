#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The dealer's login, step by step, without the window. It fills the data module's dealer row (`Cari`), user
// row (`UserLogin`), basket listing and balance, which the other windows read, setting their parameters only;
// what it alone reads or writes (the banner count, a new user row) goes through datasets of its own.
namespace Login {

enum class Check { Ignored, UnknownCode, WrongPassword, Accepted };

// Looks the dealer up by code and compares the password exactly. Shows the refusal messages.
// An empty code with a typed password is ignored.
Check checkDealer(const QString& code, const QString& password);

// Makes sure this computer has its user row for the dealer and leaves `UserLogin` on it.
void registerMachine(const QString& machineId);

// Whether the distributor has a banner to show.
bool bannerAvailable();
// The text of that count, which only the login sends.
QString bannerCountText();

// Opens the basket listing (text A, OZELGRUP1) and the dealer's balance.
void openBasketAndBalance();

// What "Giriş" reads once the dealer is accepted, in one request: this computer's user row (registered when
// missing, as registerMachine), the banner count, the basket listing (text A, OZELGRUP1) and the balance.
// Returns whether the distributor has a banner to show.
bool openDealerData(const QString& machineId);

// The status bar's three panel texts for the logged-in dealer.
QStringList statusTexts(const QLocale& locale = QLocale());

// "Güncel Borcunuz : " + the balance in its shortest form + " TL" and " BORÇ" / " ALACAK".
QString balanceText(double total, const QLocale& locale = QLocale());

} // namespace Login
