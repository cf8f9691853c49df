#pragma once
#include "wqlib_global.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

// The comment input box under an action's comments: a text box, a character count and a
// send button. The style sheet of the page that holds it addresses its parts by object
// name: "widgetCommentContainer", "textEditComment", "labelInputNumber" and
// "pushButtonComment".
//
// Sending emits sigOnComment with the reply target (0: a comment on the action) and the
// text, and disables the send button until the page is done with the post: resetUI() or
// setCommentButtonState(true) makes it usable again. Blank text is not sent.
class WQLIB_EXPORT CCommentWidget : public QWidget
{
    Q_OBJECT
public:
    // Longest text the box takes, in characters.
    static constexpr int kMaxCharacters = 200;

    explicit CCommentWidget(QWidget* parent = nullptr);

    // Empties the box, drops the reply target and makes the send button usable.
    void resetUI();
    void setCommentButtonState(bool enabled);
    // The next text sent is a reply to the comment commentId, written to userName.
    void setReplyToWho(unsigned long long commentId, const QString& userName);

signals:
    void sigOnComment(unsigned long long commentId, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTextChanged();
    void onSend();
    void showDefaultPrompt();

    QWidget* m_container = nullptr;
    QTextEdit* m_edit = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_send = nullptr;
    unsigned long long m_replyId = 0;
    bool m_trimming = false;
};
