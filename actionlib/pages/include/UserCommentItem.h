#pragma once
// One comment on an action, or one reply to a comment, as the comment section shows it.
// A plain value copied into the rows of the comment tree (Qt::UserRole + 2, meta type
// "UserCommentItem"); the comment section's parser is the only one that builds records.
#include "VEXActionLibGlobal.h"

#include <QMetaType>
#include <QString>

class QObject;

class VEXACTIONLIB_EXPORT UserCommentItem
{
public:
    // The parent is not kept: records are values.
    explicit UserCommentItem(QObject* parent = nullptr);
    UserCommentItem(const UserCommentItem& other);
    UserCommentItem& operator=(const UserCommentItem& other);
    virtual ~UserCommentItem();

    quint64 getReplyId() const { return m_replyId; }
    quint64 getRepliedCommentId() const { return m_repliedCommentId; }
    quint64 getReplyCount() const { return m_replyCount; }
    QString getReplierName() const { return m_replierName; }
    QString getReplyToWho() const { return m_replyToWho; }
    QString getReplierIcon() const { return m_replierIcon; }
    QString getReplyMessage() const { return m_replyMessage; }
    QString getReplyTime() const { return m_replyTime; }

    void setReplyId(const quint64& id) { m_replyId = id; }
    void setRepliedCommentId(const quint64& id) { m_repliedCommentId = id; }
    void setReplyCount(const quint64& count) { m_replyCount = count; }
    void setReplierName(const QString& name) { m_replierName = name; }
    void setReplyToWho(const QString& name) { m_replyToWho = name; }
    void setReplierIcon(const QString& icon) { m_replierIcon = icon; }
    void setReplyMessage(const QString& message) { m_replyMessage = message; }
    void setReplyTime(const QString& time) { m_replyTime = time; }

private:
    quint64 m_replyId = 0;          // the id a reply to this entry is sent against
    quint64 m_repliedCommentId = 0; // the comment this reply answers
    quint64 m_replyCount = 0;       // replies listed under this entry
    QString m_replierName;
    QString m_replyToWho;
    QString m_replierIcon;          // the address as received, then the local picture file
    QString m_replyMessage;
    QString m_replyTime;            // shown exactly as the service sends it
};

Q_DECLARE_METATYPE(UserCommentItem)
