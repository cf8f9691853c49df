/*
 * Every constant here is a file-static QString. A few are built by joining earlier constants, so
 * they rely on definition order within the translation unit; the rest are plain literals grouped
 * by what reads them. Lookups and comparisons use the text itself, so changing a literal stops it
 * matching the service replies or stored settings that still carry the old text.
 */
#pragma once
// The shared vocabulary of both deliverables: web-service path parts and JSON keys, the
// date format, the language-setting keys and values, icon paths, image names and colours.
// Every translation unit holds its own copy (file-static), so each deliverable has one.

#include <QString>

// Holds the same text, "Log", as LOG_DIR_NAME of the folder names, but the two are separate
// constants and can be changed apart.
static const QString LOG_ENABLE_KEYWORD = QStringLiteral("Log");

// Path parts of the web service.
static const QString NET_PATH_VEX = QStringLiteral("/vex");
// Built from NET_PATH_VEX, giving "/vex/action". It has to stay below it: within one translation
// unit these objects are constructed in definition order, and a use placed earlier would read an
// object not yet constructed.
static const QString NET_PATH_ACTION = NET_PATH_VEX + QStringLiteral("/action");
// Gives "/vex/action/detail", and the delete path below gives "/vex/action/delete"; both rely on
// NET_PATH_ACTION being constructed first.
static const QString NET_PATH_DETAIL = NET_PATH_ACTION + QStringLiteral("/detail");
static const QString NET_PATH_ACTION_DELETE = NET_PATH_ACTION + QStringLiteral("/delete");
static const QString NET_PATH_APPLICATION_JSON = QStringLiteral("application/json");

// Reply keys and formats.
static const QString NET_ACTION_DATE_FORMAT = QStringLiteral("yyyy-MM-dd hh:mm:ss");
static const QString NET_COLLECT_RELATION_ID = QStringLiteral("collectRelationId");
static const QString NET_MODELS = QStringLiteral("models");
// Capitalised key text; JSON object lookups are case-sensitive, so "status" would not match it.
static const QString NET_STATUS = QStringLiteral("Status");
static const QString NET_INFO = QStringLiteral("info");
// Same text, "count", as NET_COMMENT_COUNT; both kinds of reply use this one key name.
static const QString NET_TOTAL_RECORDS_COUNT = QStringLiteral("count");

// Action keys.
static const QString NET_ACTION_ID = QStringLiteral("actionId");
// Same text, "totalPage", as NET_COMMENT_TOTAL_PAGE.
static const QString NET_ACTION_TOTALPAGE = QStringLiteral("totalPage");
static const QString NET_ACTION_RESOURCE = QStringLiteral("actionResource");
static const QString NET_ACTION_TYPE = QStringLiteral("actionSonType");
static const QString NET_ACTION_NAME = QStringLiteral("actionName");
static const QString NET_ACTION_DESCIBER = QStringLiteral("actionDesciber");
static const QString NET_ACTION_HEADURL = QStringLiteral("actionHeadUrl");
static const QString NET_ACTION_IMAGE_PATH = QStringLiteral("actionImagePath");
static const QString NET_ACTION_VIDEO_PATH = QStringLiteral("actionVideoPath");
static const QString NET_ACTION_PATH = QStringLiteral("actionPath");
static const QString NET_ACTION_TIME = QStringLiteral("actionTime");
static const QString NET_ACTION_PUBLIC_DATE = QStringLiteral("actionDate");
static const QString NET_ACTION_SIZE = QStringLiteral("actionSize");
static const QString NET_ACTION_DOWNLOAD_TIME = QStringLiteral("actionDownloadTime");
static const QString NET_ACTION_COMMENT_TIME = QStringLiteral("actionCommentTime");
static const QString NET_ACTION_PRAISE_TIME = QStringLiteral("actionPraiseTime");
// Its key text is "actionBrowseTime", the same as the field ActItemData::actionBrowseTime.
static const QString NET_ACTION_BROWN_TIME = QStringLiteral("actionBrowseTime");
static const QString NET_ACTION_USER = QStringLiteral("actionUser");
static const QString NET_ACTION_TITLE = QStringLiteral("actionTitle");
static const QString NET_ACTION_COLLECT_TIME = QStringLiteral("actionCollectTime");
static const QString NET_ACTION_STATUS = QStringLiteral("actionStatus");
// Key text "hostSum", the same as the field ActItemData::hostSum, which holds the hot value.
static const QString NET_ACTION_HOT_VALUE = QStringLiteral("hostSum");
static const QString NET_ACTION_INFO = QStringLiteral("actionInfo");
// The key "actionUserId" belongs to an action record and is distinct from NET_USER_ID, "userId",
// of the user keys.
static const QString NET_ACTION_USER_ID = QStringLiteral("actionUserId");
static const QString NET_ACTION_ORIGINAL_ID = QStringLiteral("actionOriginalId");

// Recommendation keys.
static const QString NET_SUBJECT_RECOMMEND_ID = QStringLiteral("recommendId");
static const QString NET_SUBJECT_RECOMMEND_TYPE = QStringLiteral("recommendType");
static const QString NET_SUBJECT_RECOMMEND_ORDER = QStringLiteral("recommendOrder");
static const QString NET_SUBJECT_RECOMMEND_FORWARD_TYPE = QStringLiteral("recommendForwardType");
static const QString NET_SUBJECT_RECOMMEND_IMAGE = QStringLiteral("recommendImage");
static const QString NET_ACTION_CLICK_FORWARD = QStringLiteral("clickForward");

// Promotion-scheme keys.
static const QString NET_SCHEME_INFO = QStringLiteral("schemeInfo");
static const QString NET_SCHEME_ACTION = QStringLiteral("schemeAction");
static const QString NET_SCHEME_ID = QStringLiteral("schemeId");
static const QString NET_SCHEME_TYPE = QStringLiteral("schemeType");
static const QString NET_SCHEME_COVER_IMAGE = QStringLiteral("schemeIcon");
static const QString NET_SCHEME_DETAILED_IMAGE = QStringLiteral("schemeImage");
static const QString NET_SCHEME_DATE = QStringLiteral("schemeDate");
static const QString NET_SCHEME_NAME = QStringLiteral("schemeName");
static const QString NET_SCHEME_CONTENT = QStringLiteral("schemeContext");

// User keys.
static const QString NET_USER_ID = QStringLiteral("userId");
static const QString NET_USER_NAME = QStringLiteral("userName");
static const QString NET_USER_IMAGE = QStringLiteral("userImage");

// Comment keys.
static const QString NET_COMMENT_COUNT = QStringLiteral("count");
static const QString NET_COMMENT_TOTAL_PAGE = QStringLiteral("totalPage");
static const QString NET_COMMENT_REPLY_ID = QStringLiteral("replyId");
static const QString NET_COMMENT_REPLIER_NAME = QStringLiteral("hostName");
static const QString NET_COMMENT_REPLY_TIME = QStringLiteral("replyTime");
static const QString NET_COMMENT_REPLY_DETAIL = QStringLiteral("replyDetail");
static const QString NET_COMMENT_REPLIER_ICON = QStringLiteral("hostIcon");
static const QString NET_COMMENT_REPLY_TO = QStringLiteral("replyTo");
static const QString NET_COMMENT_REPLIED_ID = QStringLiteral("upReplyId");
static const QString NET_COMMENT_REPLY_LIST = QStringLiteral("replyList");

// Language setting ("settings.ini" of the user configuration folder).
static const QString LANGUAGE_SETTING_WIDGET_GROUP = QStringLiteral("LanguageSettingWidget");
// The language is stored under this key inside the LANGUAGE_SETTING_WIDGET_GROUP group, and its
// stored value is one of the two postfixes at the end of this file.
static const QString LANGUAGE_KEYWORD = QStringLiteral("language");

// Action-type icons.
static const QString ICON_ACTION_TYPE_DANCE = QStringLiteral(":/res/images/icon_type_dance.png");
// Paths that begin with ":/" name entries of the Qt resource system built into the program, not
// files on disk.
static const QString ICON_ACTION_TYPE_MUSIC = QStringLiteral(":/res/images/icon_type_music.png");
static const QString ICON_ACTION_TYPE_SPORTS = QStringLiteral(":/res/images/icon_type_sports.png");
static const QString ICON_ACTION_TYPE_STORY = QStringLiteral(":/res/images/icon_type_story.png");
static const QString ICON_ACTION_TYPE_EDUCATE = QStringLiteral(":/res/images/icon_type_educate.png");
// A copy of the dance icon path, so it must stay below ICON_ACTION_TYPE_DANCE; to change the
// default, point it at another of the icons above.
static const QString ICON_ACTION_TYPE_DEFAULT = ICON_ACTION_TYPE_DANCE;

// Image file names, looked up in the resource folder.
static const QString VEX_DEFAULT_IMAGE = QStringLiteral("DefaultImage.jpg"); // shown when an image is missing
static const QString VEX_LOGIN_HEAD_IMAGE = QStringLiteral("loginhead.png");
static const QString VEX_DISPLAY_IMAGE_1 = QStringLiteral("display1.png");

// Colour texts.
static const QString VEX_COLOR_GREY = QStringLiteral("#d3d3d3");
// Colour texts use the "#rrggbb" form, which QColor and Qt style sheets both accept.
static const QString VEX_COLOR_WHITE = QStringLiteral("#ffffff");
static const QString VEX_COLOR_DARK_RED = QStringLiteral("#ca0813");
static const QString VEX_COLOR_DARK_GREY = QStringLiteral("#858585");

// The two stored language values.
static const QString LANGUAGE_CHINESE_POSTFIX = QStringLiteral("zh_CN");
// Values are compared as text, so a system locale name such as "en_US" (what getUserLanguage
// returns when nothing is stored) equals neither postfix.
static const QString LANGUAGE_ENGLISH_POSTFIX = QStringLiteral("en");
