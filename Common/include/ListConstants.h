#pragma once
// Colours and icons of the list and ranking views (one copy per translation unit).

#include <QColor>
#include <QString>

namespace Constants {

static const QColor COLOR_ITEM_HOVER = QColor(QStringLiteral("#4b4b4b")); // hovered row
static const QColor COLOR_ITEM_HOVER_CLEAR = QColor(Qt::transparent);

static const QString ICON_MEDAL_1 = QStringLiteral(":/res/images/icon_medal_1.png");
static const QString ICON_MEDAL_2 = QStringLiteral(":/res/images/icon_medal_2.png");
static const QString ICON_MEDAL_3 = QStringLiteral(":/res/images/icon_medal_3.png");

static const QString ICON_HOT_1 = QStringLiteral(":/res/images/icon_hot_1.png");
static const QString ICON_HOT_2 = QStringLiteral(":/res/images/icon_hot_2.png");
static const QString ICON_HOT_3 = QStringLiteral(":/res/images/icon_hot_3.png");
static const QString ICON_HOT_OTHER = QStringLiteral(":/res/images/icon_hot_other.png");

} // namespace Constants
