#pragma once
// Enumerations and records that the web-service client shares with the library pages and
// the transfer dialogs.

#include "VEXActionLibGlobal.h"

#include <QByteArray>
#include <QMap>
#include <QMetaType>
#include <QString>

// The list an action-list query asks for.
enum emActionGroup {
    eGroupShowLatest = 0,       // users' actions, newest first
    eGroupShowHottest = 1,
    eGroupShowComments = 2,     // most commented
    eGroupOfficialLatest = 3,   // official actions, newest first
    eGroupOfficialHottest = 4,
    eGroupOfficialComments = 5,
    eGroupMyUploads = 6,        // the user's own uploads (used inside the client only)
};

// An action's category (actionSonType); 0 asks for every category.
enum emActionType {
    eTypeAll = 0,
    eTypeDance = 1,
    eTypeStory = 2,
    eTypeSport = 3,
    eTypeChant = 4,   // children's songs
    eTypeEducation = 5,
};

// The picture an image upload carries.
enum emUploadFileType {
    eUploadHeadImg = 1, // cover
    eUploadDescImg = 2, // description picture
};

namespace Constants {
// The kind of a comment post.
enum emCommentType {
    eCommentOnAction = 1, // a comment on the action (reply target 0)
    eCommentReply = 2,    // a reply to the comment named by the reply target
};
// The picture of a promotion scheme an image request fetches.
enum emActivityImageType {
    eActivityCoverImage = 0,
    eActivityDetailedImage = 1,
};
} // namespace Constants

// The arguments of an action-list query.
struct SQUERYACTLISTPARA
{
    int group = 0;          // emActionGroup, or 6 for the user's own uploads
    int actionSonType = 0;  // emActionType; 0 sends no type
    int page = 1;           // from 1
    int pageSize = -1;      // -1 sends no page size
    int requestId = -1;     // the caller's previous request (aborted when still open)
    int countryCode = 0;    // below 1 sends an empty code
    int actionUser = 0;     // above 0: list that user's actions
    int forPc = 0;          // 1: always the "ForPc" path
};

// Multipart form fields of an upload: field name to bytes, sent in ascending key order.
typedef QMap<QString, QByteArray> MapStringDataType;
Q_DECLARE_METATYPE(MapStringDataType)
