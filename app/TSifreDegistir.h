#pragma once

#include "toolkit/GlobalWindow.h"

class QLineEdit;
class QPushButton;

class TSifreDegistir;
extern TSifreDegistir* SifreDegistir;

// "Şifre Değiştir": changes the password of this computer's user row (app/UserPassword). Created once and
// shown modally from the skin window. The three boxes are emptied after every attempt and on closing.
class TSifreDegistir : public GlobalWindow<TSifreDegistir, SifreDegistir, QDialog>
{
    Q_OBJECT
public:
    explicit TSifreDegistir(QWidget* parent = nullptr);

    void btnOnaylaClick();
    void btnIptalClick();

    QLineEdit* currentBox() const { return m_current; }
    QLineEdit* newBox() const { return m_new; }
    QLineEdit* repeatBox() const { return m_repeat; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Escape: as "İptal".
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void emptyBoxes();

    QLineEdit* m_current = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_repeat = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};
