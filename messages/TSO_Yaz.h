#pragma once

#include "toolkit/GlobalWindow.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TSO_Yaz;
extern TSO_Yaz* SO_Yaz;

// "Şikayet - Öneri": writes a new message (the answer box lies beyond the window's narrow width) or shows a
// message with the distributor's answer, read-only. The list window sets the mode before showing it
// modally; the dialog keeps its texts until the next mode is set.
class TSO_Yaz : public GlobalWindow<TSO_Yaz, SO_Yaz, QDialog>
{
    Q_OBJECT
public:
    static constexpr int WritingWidth = 410;
    static constexpr int ReadingWidth = 830;
    static constexpr int ClientHeight = 330;

    explicit TSO_Yaz(QWidget* parent = nullptr);

    void setWritingMode();
    void setReadingMode(const QString& subject, const QString& message, const QString& answer);
    bool isWriting() const { return m_writing; }

    void cxButton1Click(); // "Onayla"
    void cxButton2Click(); // "Vazgeç"

    QString subject() const;
    QString message() const; // as typed; Suggestions::messageText gives its stored form

    QLineEdit* subjectBox() const { return m_subject; }
    QPlainTextEdit* messageBox() const { return m_message; }
    QPlainTextEdit* answerBox() const { return m_answer; }
    QGroupBox* messageGroup() const { return m_messageGroup; }
    QGroupBox* answerGroup() const { return m_answerGroup; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void limitMessage();

    bool m_writing = true;
    QGroupBox* m_messageGroup = nullptr;
    QGroupBox* m_answerGroup = nullptr;
    QLineEdit* m_subject = nullptr;
    QPlainTextEdit* m_message = nullptr;
    QPlainTextEdit* m_answer = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};
