// CActUpdateMangr: the local download records and the start-up clean-up of the action
// folder. Each operation loads the whole record file, changes it in memory and saves it
// again (atomically, so a crash never leaves half a file); nothing is cached.
#include "ActUpdateMangr.h"

#include "FileDirHandle.h"
#include "GlobalConfig.h"
#include "Markup.h"
#include "PackageFolder.h"
#include "Util.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace {

const std::string ACT_INFO_ELEMENT_ACTLIST = "ACTLIST";
const std::string ACT_INFO_ELEMENT_ACTINFO = "ACTINFO";
const std::string ACT_INFO_ELEMENT_GUID = "GUID";
const std::string ACT_INFO_ELEMENT_ITEMID = "ITEMID";
const std::string ACT_INFO_ELEMENT_IMAGEHEADURL = "IMAGEHEADURL";
const std::string ACT_INFO_ELEMENT_IMAGEURL = "IMAGEURL";
const std::string ACT_INFO_ELEMENT_VIDEOURL = "VIDEOURL";
const std::string ACT_INFO_ELEMENT_ACTNAME = "ACTNAME";
const std::string ACT_INFO_ELEMENT_ACTDESC = "ACTDESC";
const std::string ACT_INFO_ELEMENT_PUBLISHTIME = "PUBLISHTIME";
const std::string ACT_INFO_ELEMENT_ACTSIZE = "ACTSIZE";
const std::string ACT_INFO_ELEMENT_DOWNLOADURL = "DOWNLOADURL";
const std::string ACT_INFO_ELEMENT_ACTTYPE = "ACTTYPE";
const std::string ACT_INFO_ELEMENT_ACTTIMELEN = "ACTTIMELEN";
const std::string ACT_INFO_ELEMENT_DOWNLOADS = "DOWNLOADS";
const std::string ACT_INFO_ELEMENT_COMMENTS = "COMMENTS";
const std::string ACT_INFO_ELEMENT_LIKES = "LIKES";
const std::string ACT_INFO_ELEMENT_COLLECTTIME = "COLLECTTIME";
const std::string ACT_INFO_ELEMENT_PUBLISHER = "PUBLISHER";
const std::string ACT_INFO_ELEMENT_TITLE = "TITLE";
const std::string ACT_INFO_ELEMENT_LOCALPATH = "LOCALPATH";
const std::string ACT_INFO_ELEMENT_HASDOWNLOADED = "HASDOWNLOADED";

const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString text(const CMarkup& doc, const std::string& name)
{
    return QString::fromStdString(doc.x_GetAttrib(name));
}

// The leading decimal integer of a text (an optional sign and digits), 0 when none: the
// way an integer field has always been read back.
qint64 leadingInteger(const QString& value)
{
    const QString trimmed = value.trimmed();
    int end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+')))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 0x80)
        ++end;
    return trimmed.left(end).toLongLong();
}

// A count written as digits, or as a decimal fraction that is truncated.
qint64 truncatedNumber(const QString& value)
{
    bool ok = false;
    const qint64 whole = value.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const double d = value.trimmed().toDouble(&ok);
    return ok ? qint64(d) : 0;
}

qint64 truncatedCount(const QString& value)
{
    const qint64 number = truncatedNumber(value);
    return number > 0 ? number : 0;
}

// Loads a record file and steps into its ACTLIST; false when either fails, and error (when
// given) then says why.
bool openRecords(CMarkup& doc, const QString& path, QString* error = nullptr)
{
    std::string reason = "no record file";
    if (!path.isEmpty() && doc.Load(utf8(path), &reason)) {
        if (doc.FindElem(ACT_INFO_ELEMENT_ACTLIST) && doc.IntoElem())
            return true;
        reason = "no " + ACT_INFO_ELEMENT_ACTLIST + " element";
    }
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}

// Moves to the first ACTINFO whose GUID is guid (case-sensitive).
bool findRecord(CMarkup& doc, const QString& guid)
{
    while (doc.FindElem(ACT_INFO_ELEMENT_ACTINFO)) {
        if (text(doc, ACT_INFO_ELEMENT_GUID) == guid)
            return true;
    }
    return false;
}

QString cleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void CActUpdateMangr::setXMLData(CMarkup& doc, const ActItemData& item)
{
    // 64-bit values are written whole: package sizes and byte offsets can pass 2 GiB.
    doc.x_SetAttrib(ACT_INFO_ELEMENT_ITEMID, static_cast<long long>(item.actionId));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_IMAGEHEADURL, utf8(item.actionHeadUrl));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_IMAGEURL, utf8(item.actionImagePath));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_VIDEOURL, utf8(item.actionVideoPath));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_ACTNAME, utf8(item.actionName));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_ACTDESC, utf8(item.actionDesciber));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_PUBLISHTIME, utf8(item.actionDate));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_ACTSIZE, static_cast<long long>(item.actionSize));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_DOWNLOADURL, utf8(item.actionPath));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_ACTTYPE, static_cast<long long>(item.actionSonType));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_ACTTIMELEN, static_cast<long long>(item.actionTime));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_DOWNLOADS, static_cast<long long>(item.actionDownloadTime));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_COMMENTS, static_cast<long long>(item.actionCommentTime));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_LIKES, static_cast<long long>(item.actionPraiseTime));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_COLLECTTIME, static_cast<long long>(item.actionCollectTime));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_PUBLISHER, utf8(item.actionUser));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_TITLE, utf8(item.actionTitle));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_LOCALPATH, utf8(item.localPath));
    doc.x_SetAttrib(ACT_INFO_ELEMENT_HASDOWNLOADED, static_cast<long long>(item.hasDownloaded));
}

void CActUpdateMangr::getXMLData(const CMarkup& doc, ActItemData& item)
{
    item.guid = text(doc, ACT_INFO_ELEMENT_GUID);
    item.actionId = int(leadingInteger(text(doc, ACT_INFO_ELEMENT_ITEMID)));
    item.actionHeadUrl = text(doc, ACT_INFO_ELEMENT_IMAGEHEADURL);
    item.actionImagePath = text(doc, ACT_INFO_ELEMENT_IMAGEURL);
    item.actionVideoPath = text(doc, ACT_INFO_ELEMENT_VIDEOURL);
    item.actionName = text(doc, ACT_INFO_ELEMENT_ACTNAME);
    item.actionDesciber = text(doc, ACT_INFO_ELEMENT_ACTDESC);
    item.actionDate = text(doc, ACT_INFO_ELEMENT_PUBLISHTIME);
    item.actionSize = truncatedNumber(text(doc, ACT_INFO_ELEMENT_ACTSIZE));
    item.actionPath = text(doc, ACT_INFO_ELEMENT_DOWNLOADURL);
    item.actionSonType = int(leadingInteger(text(doc, ACT_INFO_ELEMENT_ACTTYPE)));
    item.actionTime = leadingInteger(text(doc, ACT_INFO_ELEMENT_ACTTIMELEN));
    item.actionDownloadTime = truncatedCount(text(doc, ACT_INFO_ELEMENT_DOWNLOADS));
    item.actionCommentTime = truncatedCount(text(doc, ACT_INFO_ELEMENT_COMMENTS));
    item.actionPraiseTime = truncatedCount(text(doc, ACT_INFO_ELEMENT_LIKES));
    item.actionCollectTime = truncatedCount(text(doc, ACT_INFO_ELEMENT_COLLECTTIME));
    item.actionUser = text(doc, ACT_INFO_ELEMENT_PUBLISHER);
    item.actionTitle = text(doc, ACT_INFO_ELEMENT_TITLE);
    item.localPath = text(doc, ACT_INFO_ELEMENT_LOCALPATH);
    item.hasDownloaded = truncatedCount(text(doc, ACT_INFO_ELEMENT_HASDOWNLOADED));
}

bool CActUpdateMangr::AddActInfo(const QString& path, const ActItemData& item, QString* error)
{
    CMarkup doc;
    if (path.isEmpty() || QFileInfo::exists(path)) {
        // A file that does not parse is left as it is: no record is added until it is
        // repaired or removed.
        if (!openRecords(doc, path, error))
            return false;
        // One record per action, the newer replacing the older: the listings know an action
        // by its id, and an older record would come back once the newer one is removed.
        while (doc.FindElem(ACT_INFO_ELEMENT_ACTINFO)) {
            if (item.actionId > 0 && int(leadingInteger(text(doc, ACT_INFO_ELEMENT_ITEMID))) == item.actionId)
                doc.RemoveElem();
        }
    } else {
        // The first record may come before the download has made the action folder.
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            if (error)
                *error = qt_error_string(errno);
            return false;
        }
        if (!doc.SetDoc(kDeclaration) || !doc.x_AddElem(ACT_INFO_ELEMENT_ACTLIST) || !doc.IntoElem())
            return false;
    }
    doc.x_AddElem(ACT_INFO_ELEMENT_ACTINFO);
    doc.x_SetAttrib(ACT_INFO_ELEMENT_GUID, utf8(item.guid));
    setXMLData(doc, item);
    doc.OutOfElem();
    std::string reason;
    if (doc.Save(utf8(path), &reason))
        return true;
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}

bool CActUpdateMangr::getActList(const QString& path, QMap<int, ActItemData>& map)
{
    if (path.isEmpty())
        return false;
    CMarkup doc;
    if (!doc.Load(utf8(path)))
        return false;
    map.clear();
    if (!doc.FindElem(ACT_INFO_ELEMENT_ACTLIST))
        return true;
    doc.IntoElem();
    while (doc.FindElem(ACT_INFO_ELEMENT_ACTINFO)) {
        ActItemData item;
        getXMLData(doc, item);
        if (!item.guid.isEmpty() && item.actionId > 0)
            map.insert(item.actionId, item);
    }
    doc.OutOfElem();
    return true;
}

bool CActUpdateMangr::UpdateDownloadingActInfo(const ActItemData& item)
{
    CMarkup doc;
    if (!openRecords(doc, g_sDownloadingActInfoXMLPath))
        return false;
    const bool found = findRecord(doc, item.guid);
    if (found)
        setXMLData(doc, item);
    doc.OutOfElem();
    return found && doc.Save(utf8(g_sDownloadingActInfoXMLPath));
}

bool CActUpdateMangr::RemoveActInfo(const QString& path, const QString& guid)
{
    CMarkup doc;
    if (!openRecords(doc, path))
        return false;
    const bool found = findRecord(doc, guid);
    if (found)
        doc.RemoveElem();
    doc.OutOfElem();
    return found && doc.Save(utf8(path));
}

bool CActUpdateMangr::RemoveDownloadingActInfo(const QString& guid)
{
    return RemoveActInfo(g_sDownloadingActInfoXMLPath, guid);
}

bool CActUpdateMangr::RemoveDownloadedActInfo(const QString& guid)
{
    return RemoveActInfo(g_sDownloadedActInfoXMLPath, guid);
}

bool CActUpdateMangr::AddDownloadingActInfo(const ActItemData& item)
{
    return AddActInfo(g_sDownloadingActInfoXMLPath, item);
}

bool CActUpdateMangr::AddDownloadedActInfo(const ActItemData& item)
{
    return AddActInfo(g_sDownloadedActInfoXMLPath, item);
}

bool CActUpdateMangr::GetDownloadingActList(std::vector<ActItemData>& list)
{
    list.clear();
    QMap<int, ActItemData> map;
    const bool ok = getActList(g_sDownloadingActInfoXMLPath, map);
    if (ok) {
        list.reserve(size_t(map.size()));
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            list.push_back(it.value());
    }
    return ok;
}

bool CActUpdateMangr::GetDownloadedActList(QMap<int, ActItemData>& map)
{
    map.clear();
    return getActList(g_sDownloadedActInfoXMLPath, map);
}

void CActUpdateMangr::removeRedundantActionFiles()
{
    const QStringList folders = CFileDirHandle::getRootDirPaths(g_sActPath);
    if (folders.isEmpty())
        return;
    // Without both record lists nothing can tell which folders are still in use: a record
    // file that cannot be read must never cost the user their downloads.
    QMap<int, ActItemData> downloaded;
    std::vector<ActItemData> downloading;
    if (!GetDownloadedActList(downloaded) || !GetDownloadingActList(downloading))
        return;
    QStringList named;
    auto name = [&named](const ActItemData& item) {
        if (!item.localPath.isEmpty())
            named << cleanAbsolute(QFileInfo(item.localPath).absolutePath());
    };
    for (const ActItemData& item : downloaded)
        name(item);
    for (const ActItemData& item : downloading)
        name(item);
    for (const QString& folder : folders) {
        // Only folders the downloader made are ever removed; anything else the user keeps in
        // the action folder stays.
        if (!named.contains(cleanAbsolute(folder)))
            removePackageFolder(folder);
    }
}

void CActUpdateMangr::removeRedundantActionInfos()
{
    QMap<int, ActItemData> downloaded;
    if (!GetDownloadedActList(downloaded))
        return;
    for (const ActItemData& item : downloaded) {
        if (!QFileInfo(item.localPath).isFile())
            RemoveActInfo(g_sDownloadedActInfoXMLPath, item.guid);
    }
    // A finish whose downloading record could not be removed: the action is downloaded,
    // and its package stays with its finished record.
    std::vector<ActItemData> downloading;
    GetDownloadingActList(downloading);
    for (const ActItemData& item : downloading) {
        if (QFileInfo(downloaded.value(item.actionId).localPath).isFile())
            RemoveActInfo(g_sDownloadingActInfoXMLPath, item.guid);
    }
}
