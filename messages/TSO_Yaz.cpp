/*
 * A modal dialog for writing a new complaint or suggestion, or for reading a stored one with its
 * answer. The constructor places a subject line and a message box on the left and a read-only
 * answer box at a fixed position to their right. setWritingMode clears the inputs and narrows the
 * fixed size so that only the left box shows; setReadingMode fills all three boxes and widens the
 * window. While the dealer writes, every text change trims the message so that its stored form
 * fits. The confirm button checks minimum lengths before accepting, and in reading mode it only
 * closes.
 */
#include "messages/TSO_Yaz.h"

#include "messages/Suggestions.h"
#include "toolkit/CaptionBar.h"
#include "toolkit/Dialogs.h"
#include "toolkit/ErrorBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

// Starts null and is passed to GlobalWindow as a template argument.
TSO_Yaz* SO_Yaz = nullptr;

namespace {

constexpr int BoxTop = 4;
// 410 - 16 = 394 wide from x 8, so the message box ends at 402, inside the 412-wide writing
// window.
constexpr int BoxWidth = TSO_Yaz::WritingWidth - 16;
// 330 - 52 = 278 pixels.
constexpr int BoxHeight = TSO_Yaz::ClientHeight - 52;

QPlainTextEdit* memo(const QString& name)
{
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return edit;
}

} // namespace

TSO_Yaz::TSO_Yaz(QWidget* parent)
    : GlobalWindow(parent)
{
    setObjectName(QStringLiteral("SO_Yaz"));
    setWindowTitle(QStringLiteral("Şikayet - Öneri"));
    // No border icons: it closes only through its buttons. The title strip is drawn here.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    CaptionBar::install(this, content);

    // The two boxes side by side at fixed places: the narrow writing width hides the answer box.
    auto* boxes = new QWidget;
    boxes->setObjectName(QStringLiteral("boxes"));
    // 278 + 4 + 4 = 286, which leaves the group's top offset and a small bottom margin.
    boxes->setFixedHeight(BoxHeight + BoxTop + 4);
    m_messageGroup = new QGroupBox(QStringLiteral("İletiniz"), boxes);
    m_messageGroup->setObjectName(QStringLiteral("messageGroup"));
    m_messageGroup->setGeometry(8, BoxTop, BoxWidth, BoxHeight);
    auto* left = new QVBoxLayout(m_messageGroup);
    left->addWidget(new QLabel(QStringLiteral("Konu")));
    m_subject = new QLineEdit;
    m_subject->setObjectName(QStringLiteral("subjectBox"));
    m_subject->setMaxLength(Suggestions::SubjectLength);
    left->addWidget(m_subject);
    left->addWidget(new QLabel(QStringLiteral("Detaylar")));
    m_message = memo(QStringLiteral("messageBox"));
    left->addWidget(m_message, 1);

    m_answerGroup = new QGroupBox(QStringLiteral("Yetkilinin Cevabı"), boxes);
    m_answerGroup->setObjectName(QStringLiteral("answerGroup"));
    // The group starts at x 412 and is 830 - 410 - 10 = 410 wide. In writing mode the window is
    // exactly 412 wide, so the group begins at its right edge and stays out of view.
    m_answerGroup->setGeometry(WritingWidth + 2, BoxTop, ReadingWidth - WritingWidth - 10, BoxHeight);
    auto* right = new QVBoxLayout(m_answerGroup);
    m_answer = memo(QStringLiteral("answerBox"));
    m_answer->setReadOnly(true);
    right->addWidget(m_answer);
    content->addWidget(boxes);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 8);
    bar->addStretch(1);
    m_confirm = new QPushButton(QStringLiteral("Onayla"));
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_cancel = new QPushButton(QStringLiteral("Vazgeç"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    for (QPushButton* b : {m_confirm, m_cancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(90, 28);
        bar->addWidget(b);
    }
    content->addLayout(bar);
    content->addStretch(1);

    // Every change is checked, pastes included, so the box never holds more than the stored column
    // takes.
    QObject::connect(m_message, &QPlainTextEdit::textChanged, this, &TSO_Yaz::limitMessage);
    ErrorBox::connect(m_confirm, &QPushButton::clicked, this, &TSO_Yaz::cxButton1Click);
    ErrorBox::connect(m_cancel, &QPushButton::clicked, this, &TSO_Yaz::cxButton2Click);
    // Sets the first fixed size and clears the inputs; before this call the dialog has no fixed
    // size.
    setWritingMode();
}

void TSO_Yaz::setWritingMode()
{
    m_writing = true;
    m_subject->setEnabled(true);
    m_subject->clear();
    m_message->setReadOnly(false);
    m_message->clear();
    // The +2 matches the answer group's x offset, so the answer box stays just outside the window.
    setFixedSize(WritingWidth + 2, ClientHeight + CaptionBar::Height + 2);
    m_subject->setFocus();
}

void TSO_Yaz::setReadingMode(const QString& subject, const QString& message, const QString& answer)
{
    m_writing = false;
    m_subject->setEnabled(false);
    m_subject->setText(subject);
    m_message->setReadOnly(true);
    // Stored lines end in CR LF; the box shows them as lines.
    QString shown = message;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A stored message ending in CR LF would otherwise show an empty last line; only one line end
    // is dropped.
    if (shown.endsWith(u'\n'))
        shown.chop(1);
    m_message->setPlainText(shown);
    m_answer->setPlainText(answer);
    setFixedSize(ReadingWidth + 2, ClientHeight + CaptionBar::Height + 2);
}

QString TSO_Yaz::subject() const
{
    return m_subject->text();
}

QString TSO_Yaz::message() const
{
    return m_message->toPlainText();
}

void TSO_Yaz::limitMessage()
{
    // The stored form (line ends as CR LF) must fit the message column.
    if (m_message->isReadOnly())
        return;
    QString text = m_message->toPlainText();
    // Returning early avoids resetting the text, which would move the cursor on every keystroke.
    if (Suggestions::messageText(text).size() <= Suggestions::MessageLength)
        return;
    // Characters are chopped one at a time and the stored form is measured again each time,
    // because a line end counts as two stored characters.
    while (Suggestions::messageText(text).size() > Suggestions::MessageLength)
        text.chop(1);
    // Without the blocker, setPlainText would call this slot again from inside itself.
    const QSignalBlocker block(m_message);
    m_message->setPlainText(text);
    // setPlainText puts the cursor back at the start, so it is moved to the end where the typing
    // stopped.
    m_message->moveCursor(QTextCursor::End);
}

void TSO_Yaz::cxButton1Click()
{
    // When reading, confirm closes the dialog as rejected, so the caller never takes a shown
    // message as new input.
    if (!m_writing) {
        reject();
        return;
    }
    if (subject().size() < Suggestions::MinimumSubject) {
        Dialogs::message(QStringLiteral("Lütfen konu başlığı belirleyiniz."));
        return;
    }
    if (Suggestions::messageText(message()).size() < Suggestions::MinimumMessage) {
        Dialogs::message(QStringLiteral("Mesajınız en az 20 karakterden oluşmalıdır."));
        return;
    }
    accept();
}

void TSO_Yaz::cxButton2Click()
{
    reject();
}
