/*
 * File-static QString folder names, each a single path component with no separator; on
 * case-sensitive file systems the exact case counts, so "res" and "Resources" are different
 * folders.
 */
#pragma once
// Names of the local folders (one copy per translation unit).

#include <QString>

static const QString ACT_LIB_DIR_NAME = QStringLiteral("actlib");
static const QString CONFIG_DIR_NAME = QStringLiteral("Config");
static const QString CUS_TEMPLATE_DIR_NAME = QStringLiteral("CusTemplate");
static const QString DEFAULT_TEMPLATE_DIR_NAME = QStringLiteral("defaultTemplate");
static const QString LOG_DIR_NAME = QStringLiteral("Log");
static const QString MUSIC_DIR_NAME = QStringLiteral("Music");
static const QString PREVIEW_IMAGE_DIR_NAME = QStringLiteral("PreviewImage");
static const QString RECOMMEND_IMAGE_DIR_NAME = QStringLiteral("RecommendImage");
static const QString TEMP_DIR_NAME = QStringLiteral("Temp");
static const QString WAVE_DIR_NAME = QStringLiteral("Wave");
static const QString DETAILED_IMAGE_DIR_NAME = QStringLiteral("DetailedImage");
static const QString LANGUAGES_DIR_NAME = QStringLiteral("languages");
static const QString RES_DIR_NAME = QStringLiteral("res");
static const QString RESOURCES_DIR_NAME = QStringLiteral("Resources");
static const QString ROBOT_DIR_NAME = QStringLiteral("Robot");

// Folders of the robot's storage card.
static const QString ROBOT_TFCARD_DIR_ACTION = QStringLiteral("action");
static const QString ROBOT_TFCARD_DIR_MUSIC = QStringLiteral("music");
// This name contains a space, so any path built from it must be kept as one argument wherever it
// is passed on as command text.
static const QString ROBOT_TFCARD_DIR_MYDOWNLOAD = QStringLiteral("my download");
