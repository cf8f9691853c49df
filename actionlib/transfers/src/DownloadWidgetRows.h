#pragma once
// The rows of the download window: columns, roles and the look of their cells.
#include "Util.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTableWidgetItem>

namespace DownloadRows {

enum Column {
    kIdColumn,        // check box; the action id under kActionIdRole
    kNameColumn,
    kSizeColumn,
    kDateColumn,
    kStatusColumn,    // progress bar, "Downloaded" or "Download failed"
    kSyncColumn,      // "Not added" / "Added"
    kOperationColumn, // the row buttons stand over it
    kColumnCount
};

const int kActionIdRole = Qt::UserRole + 2;
const int kRowHeight = 54;

// The blue and the red are light enough to read on a hovered row's #4b4b4b.
const char* const kColorGrey = "#d3d3d3";
const char* const kColorBlue = "#61c5f8";
const char* const kColorRed = "#fea1aa";

// A centred text cell in the application font at 14 pixels.
inline QTableWidgetItem* textItem(const QString& text, const char* color)
{
    auto* item = new QTableWidgetItem(text);
    QFont font = QApplication::font();
    font.setPixelSize(14);
    item->setFont(font);
    item->setTextAlignment(Qt::AlignCenter);
    item->setForeground(QColor(QLatin1String(color)));
    return item;
}

inline QString sizeText(qint64 size)
{
    return size <= 0 ? QCoreApplication::translate("DownloadWidget", "Unknown") : GetFormatSizeString(size);
}

// When the package file came to be; now when it does not exist or has no such time.
inline QString downloadDateText(const QString& packageFile)
{
    const QFileInfo info(packageFile);
    QDateTime when = !packageFile.isEmpty() && info.exists() ? info.birthTime() : QDateTime();
    if (!when.isValid())
        when = QDateTime::currentDateTime();
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace DownloadRows
