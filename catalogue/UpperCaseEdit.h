#pragma once

#include <QLineEdit>

// A text box that writes in Turkish upper case ("i" becomes "İ", "ı" becomes "I").
class UpperCaseEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum class Mode {
        Typed, // only typed characters; pasted text stays as it is; Enter is swallowed and signalled
        All,   // every change, pasted text included
    };
    explicit UpperCaseEdit(Mode mode, QWidget* parent = nullptr);

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Mode m_mode;
};
