/*
 * A comment input box: a plain-text editor capped at kMaxCharacters, a "typed/max" counter and a
 * send button. The placeholder shows a default prompt or the name being replied to, and m_replyId
 * (0 for a top-level comment) travels with the trimmed text in sigOnComment. Sending disables the
 * button; it is enabled again only by resetUI or setCommentButtonState, so one press sends once
 * until the owner has handled it.
 */
#include "CCommentWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QVBoxLayout>

CCommentWidget::CCommentWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CCommentWidget"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("widgetCommentContainer"));
    // Without this attribute the container's style-sheet background would not be drawn.
    m_container->setAttribute(Qt::WA_StyledBackground, true);
    outer->addWidget(m_container);

    auto* inner = new QVBoxLayout(m_container);
    inner->setContentsMargins(8, 8, 8, 8);
    inner->setSpacing(6);

    m_edit = new QTextEdit(m_container);
    m_edit->setObjectName(QStringLiteral("textEditComment"));
    // Pasted rich text arrives as plain text, so the count and the sent text hold no markup.
    m_edit->setAcceptRichText(false);
    m_edit->setMinimumHeight(60);
    m_edit->setTabChangesFocus(true);
    inner->addWidget(m_edit, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addStretch(1);
    m_count = new QLabel(m_container);
    m_count->setObjectName(QStringLiteral("labelInputNumber"));
    bottom->addWidget(m_count);
    m_send = new QPushButton(tr("Comment"), m_container);
    m_send->setObjectName(QStringLiteral("pushButtonComment"));
    m_send->setMinimumSize(80, 30);
    m_send->setCursor(Qt::PointingHandCursor);
    bottom->addWidget(m_send);
    inner->addLayout(bottom);

    connect(m_edit, &QTextEdit::textChanged, this, &CCommentWidget::onTextChanged);
    connect(m_send, &QPushButton::clicked, this, &CCommentWidget::onSend);
    showDefaultPrompt();
    // Run once by hand so the counter reads "0/max" before any typing.
    onTextChanged();
}

void CCommentWidget::resetUI()
{
    // Clearing the editor fires textChanged, which resets the counter as well.
    m_replyId = 0;
    m_edit->clear();
    showDefaultPrompt();
    m_send->setEnabled(true);
}

void CCommentWidget::setCommentButtonState(bool enabled)
{
    m_send->setEnabled(enabled);
}

void CCommentWidget::setReplyToWho(unsigned long long commentId, const QString& userName)
{
    m_replyId = commentId;
    // Id 0 stands for no reply target, so the default prompt returns.
    if (commentId == 0)
        showDefaultPrompt();
    else
        m_edit->setPlaceholderText(tr("Reply to %1:").arg(userName));
    m_edit->setFocus();
}

// A plain QWidget subclass does not paint its style-sheet background on its own; this draws it.
void CCommentWidget::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CCommentWidget::onTextChanged()
{
    // setPlainText below fires textChanged again; the flag makes that nested call return at once.
    if (m_trimming)
        return;
    QString text = m_edit->toPlainText();
    if (text.length() > kMaxCharacters) {
        // Keep what stood before the cut; the cursor goes to the end of what is kept.
        m_trimming = true;
        text.truncate(kMaxCharacters);
        m_edit->setPlainText(text);
        m_edit->moveCursor(QTextCursor::End);
        m_trimming = false;
    }
    // The count uses the text after any cut, so it never shows more than the maximum.
    m_count->setText(QStringLiteral("%1/%2").arg(text.length()).arg(kMaxCharacters));
}

void CCommentWidget::onSend()
{
    // Whitespace-only input sends nothing and leaves the button enabled.
    const QString text = m_edit->toPlainText().trimmed();
    if (text.isEmpty())
        return;
    // Disabled before the emit, so a receiver that runs at once may still enable it again.
    m_send->setEnabled(false);
    emit sigOnComment(m_replyId, text);
}

void CCommentWidget::showDefaultPrompt()
{
    m_edit->setPlaceholderText(tr("Say something about this action..."));
}
