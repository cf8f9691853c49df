#pragma once
// Shared fixtures of the promotion and topic page tests: the pictures of the resource
// folder the pages fall back to, picture files of one colour, and the style option of a
// table cell as the view hands it to its delegate.
#include "CConfigs.h"
#include "CommonConstants.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <QTableWidget>

namespace PromotionTest {

// "display/display1.png" of the resource folder: the picture shown for a missing one.
inline QString displayPicture()
{
    return CConfigs::getLocalResPath(QStringLiteral("display") + QDir::separator() + VEX_DISPLAY_IMAGE_1);
}

// Whether a shown pixmap holds exactly the picture stored at path.
inline bool samePicture(const QPixmap& shown, const QString& path)
{
    const QImage expected(path);
    return !expected.isNull() && !shown.isNull()
           && shown.toImage().convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32);
}

// A picture file of one colour in folder; empty when it cannot be written.
inline QString pictureFile(const QDir& folder, const QString& name, const QColor& colour, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    return image.save(path) ? path : QString();
}

// The option a table's view gives its delegate for the cell at row, column.
inline QStyleOptionViewItem cellOption(const QTableWidget* table, int row, int column)
{
    QStyleOptionViewItem option;
    option.rect = table->visualRect(table->model()->index(row, column));
    option.widget = table;
    return option;
}

} // namespace PromotionTest
