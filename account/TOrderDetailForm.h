#pragma once

#include "toolkit/GlobalWindow.h"

class QPlainTextEdit;
class QPushButton;

class TOrderDetailForm;
extern TOrderDetailForm* OrderDetailForm;

// The line-note dialog ("Açıklama-Not Ekle"): the note of the open-orders window's current line, stored
// on "Kaydet" after a confirmation. Created once at start-up and shown modally per use.
class TOrderDetailForm : public GlobalWindow<TOrderDetailForm, OrderDetailForm, QDialog>
{
    Q_OBJECT
public:
    explicit TOrderDetailForm(QWidget* parent = nullptr);

    void FormShow() override;
    void btnKaydetClick();
    void btnIptalClick();

    QPlainTextEdit* memo() const { return m_memo; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};
