#include "UserCommentItem.h"

namespace {
// The meta type is registered on first use, so a record can travel in a QVariant of a row.
const int kMetaTypeId = qRegisterMetaType<UserCommentItem>("UserCommentItem");
} // namespace

UserCommentItem::UserCommentItem(QObject* parent)
{
    Q_UNUSED(parent);
    Q_UNUSED(kMetaTypeId);
}

UserCommentItem::UserCommentItem(const UserCommentItem& other) = default;
UserCommentItem& UserCommentItem::operator=(const UserCommentItem& other) = default;
UserCommentItem::~UserCommentItem() = default;
