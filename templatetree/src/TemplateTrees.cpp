/*
 * Tree widgets that let the user drag a template out by pressing it. A left press on a
 * second-level item (one whose parent is top level) loads that item's file, found under PathRole,
 * into m_name and m_data. A later move past the drag distance wraps these in mime data and runs a
 * move drag. Loading checks the header against the file size before allocating a buffer of that
 * size, and a refused file is logged and reported through a translated warning. The two subclasses
 * differ only in the folder they name.
 */
#include "TemplateTrees.h"

#include "CConfigs.h"
#include "CMessageBox.h"
#include "CommonConstants.h"
#include "IDendrix.h"
#include "NelvotronLog.h"
#include "TemplateFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <cstring>
#include <vector>

// The warning is translated in the context of the concrete tree class.
static const char* const kTemplateTreeTexts[] = {
    QT_TRANSLATE_NOOP("DefTreeWidget", "data"),
    QT_TRANSLATE_NOOP("DefTreeWidget", "invalid file"),
    QT_TRANSLATE_NOOP("CusTreeWidget", "data"),
    QT_TRANSLATE_NOOP("CusTreeWidget", "invalid file"),
};

QString CTemplateTreeWidget::itemPath(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PathRole).toString() : QString();
}

QString CTemplateTreeWidget::templateImageFile()
{
    return CConfigs::getLocalResPath(VEX_LOGIN_HEAD_IMAGE);
}

CTemplateTreeWidget::CTemplateTreeWidget(QWidget* parent)
    : QTreeWidget(parent),
      m_dragRunner([](QDrag* drag) { drag->exec(Qt::MoveAction); })
{
    // The array only registers the texts for translation under both class names; translated looks
    // them up under the runtime class name.
    Q_UNUSED(kTemplateTreeTexts);
}

QString CTemplateTreeWidget::translated(const char* text) const
{
    return QCoreApplication::translate(metaObject()->className(), text);
}

QTreeWidgetItem* CTemplateTreeWidget::pressedItem() const
{
    return m_pressedIndex.isValid() ? itemFromIndex(m_pressedIndex) : nullptr;
}

bool CTemplateTreeWidget::ParseData(char* buffer, int size)
{
    QByteArray payload;
    const CTemplateFile::ParseResult result = CTemplateFile::parse(buffer, size, payload);
    if (result != CTemplateFile::Ok) {
        refuse(CTemplateFile::describe(result));
        return false;
    }
    m_data = payload;
    return true;
}

QMimeData* CTemplateTreeWidget::createTemplateMimeData() const
{
    auto* mime = new QMimeData;
    mime->setData(templateActionMimeType(), m_data);
    mime->setText(m_name);
    return mime;
}

void CTemplateTreeWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    m_pressPos = event->pos();
    QTreeWidgetItem* item = itemAt(m_pressPos);
    // A persistent index becomes invalid if its item is removed, which mouseMoveEvent checks
    // before starting a drag.
    m_pressedIndex = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
    if (!item)
        return; // an empty area keeps the selection as it is

    const QTreeWidgetItem* parent = item->parent();
    if (parent && !parent->parent()) {
        // Returning here also skips the base handler, so the press neither loads a template nor
        // changes the selection.
        if (!QDir(templateFolder()).exists())
            return;
        loadTemplate(itemPath(item), item->text(0));
    }
    QTreeWidget::mousePressEvent(event);
}

void CTemplateTreeWidget::loadTemplate(const QString& path, const QString& text)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return; // nothing to load: the last template stays ready to drag
    m_name = text;
    // Cleared before opening, so a file that fails to open or is refused leaves an empty payload
    // rather than the previous template.
    m_data.clear();
    if (!file.open(QIODevice::ReadOnly)) {
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Template file cannot be opened: %1").arg(path));
        return;
    }
    const qint64 size = file.size();
    // The header is read and checked first: a file it refuses (one larger than any template
    // among them, however plausible its header) costs no buffer of the file's size.
    char header[CTemplateFile::HeaderBytes];
    const qint64 headerRead = file.read(header, sizeof header);
    if (headerRead < 0) {
        refuse(QStringLiteral("cannot be read"), path);
        return;
    }
    const CTemplateFile::ParseResult head =
        headerRead < CTemplateFile::HeaderBytes ? CTemplateFile::TooShort : CTemplateFile::checkHeader(header, size);
    if (head != CTemplateFile::Ok) {
        refuse(CTemplateFile::describe(head), path);
        return;
    }
    // An exact-size buffer: the parser gets precisely the bytes of the file.
    std::vector<char> bytes(static_cast<size_t>(size));
    std::memcpy(bytes.data(), header, sizeof header);
    const qint64 rest = file.read(bytes.data() + sizeof header, size - qint64(sizeof header));
    if (rest < 0) {
        refuse(QStringLiteral("cannot be read"), path);
        return;
    }
    // A short read of the rest gives a smaller byte count than the length field, so parse refuses
    // it as a length mismatch.
    if (!ParseData(bytes.data(), int(qint64(sizeof header) + rest)))
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Skipped malformed template file: %1").arg(path));
}

void CTemplateTreeWidget::refuse(const QString& why, const QString& path) const
{
    NelvotronLog::getInstance()->printError(
        path.isEmpty() ? QStringLiteral("Template file refused: %1").arg(why)
                       : QStringLiteral("Template file refused (%1): %2").arg(why, path));
    CMessageBox::warning(nullptr, translated("data"), translated("invalid file"), QMessageBox::Ok);
}

void CTemplateTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if ((event->pos() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // A press on empty space, or on an item removed since then, leaves no pressed item to drag.
    if (!pressedItem())
        return;

    auto* drag = new QDrag(this);
    drag->setMimeData(createTemplateMimeData());
    const QPixmap image(templateImageFile());
    if (!image.isNull())
        drag->setPixmap(image.scaled(30, 30, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // The default runner calls exec, which blocks until the drag ends, so the drag is deleted only
    // after it is over.
    if (m_dragRunner)
        m_dragRunner(drag);
    delete drag;
}

QString DefTreeWidget::templateFolder() const
{
    return CConfigs::getLocalDefaultTemplateDir();
}

QString CusTreeWidget::templateFolder() const
{
    return CConfigs::getLocalCusTemplateDir();
}
