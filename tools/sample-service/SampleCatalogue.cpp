/*
 * Builds the sample catalogue in a local LoopbackCatalogue and copies it into the service in one
 * step. populate makes a Generator. Its run method draws one icon per person, then makes thirty
 * actions, each with two posters and a zipped robot file written under the folder and served at
 * the same relative path. It then adds their comments, three banners, one promotion with its dance
 * ranking, and the sample account with its favourites. Every file goes through publish, and the
 * first write that fails stops the run with the error string set.
 */
#include "SampleCatalogue.h"

#include "ActionRecords.h"
#include "FileDirHandle.h"
#include "LoopbackWebService.h"
#include "SamplePictures.h"
#include "TabConvertor.h"
#include "ZipFunctions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// One user of the sample: the id used in the catalogue and in the icon's file name, the display
// name, and the hue of the icon.
struct Person
{
    int id;
    const char* name;
    int hue;
};

// The sample account first; the official studio publishes the official actions.
const Person kPeople[] = {{1001, "demo", 200}, {1002, "Mika Rossi", 20},   {1003, "robofan", 120},
                          {1004, "Lina Chen", 300}, {1, "Nelvotron Studio", 260}};
// Relies on the studio being the fifth entry of kPeople. Comments only use the first four entries,
// so reordering the table changes who publishes the official actions and who comments.
const Person& studio() { return kPeople[4]; }

// Entry 0 is empty so that the index equals the action type, 1 to 5.
const char* const kTypeNames[] = {"", "Dance", "Story", "Sport", "Children's song", "Lesson"};

// Three titles per type for the users' actions, then three for the official ones.
const char* const kTitles[6][6] = {
    {},
    {"Robot Disco", "Moonwalk Steps", "Salsa Shuffle", "Waltz for Two", "Hip-Hop Basics", "Victory Dance"},
    {"The Brave Little Robot", "Treasure Hunt", "Space Explorer", "Three Little Pigs", "Sleepy Giant",
     "Dragon Friend"},
    {"Kung Fu Kicks", "Push-Ups", "Penalty Kick", "Tai Chi Morning", "Boxing Drill", "Yoga Stretch"},
    {"Twinkle Twinkle", "Head Shoulders Knees", "Happy Birthday", "Row Your Boat", "Clap Along", "ABC Song"},
    {"Counting to Ten", "Traffic Lights", "Left and Right", "Brush Your Teeth", "Weather Report",
     "Hello in Five Languages"}};

// Picked by text % 8; the entries are UTF-8 and are read with fromUtf8, which the non-Latin entry
// needs.
const char* const kCommentTexts[] = {"Great moves, my robot loves it!",
                                     "How long did this take you?",
                                     "The ending is a bit fast for my servos.",
                                     "Perfect for the school show.",
                                     "很棒的动作！",
                                     "Could you make a slower version?",
                                     "Downloaded twice already :)",
                                     "My kids dance along every day."};

// Deterministic scatter for counts and dates, so that every start serves the same catalogue.
int scatter(int value, int salt, int range)
{
    // Mixes value and salt so that different salts give unrelated counts for the same action id.
    const quint32 mixed = quint32(value) * 2654435761u ^ quint32(salt) * 40503u;
    // Drops the low seven bits before the modulo. range must be positive, and the result lies in 0
    // to range - 1; range 24 gives 0 to 23.
    return int((mixed >> 7) % quint32(range));
}

// Holds the service, the output folder and a reference to the caller's error string, which any
// failing step fills before returning false. The base URL is read once at construction, so the
// service must already be listening for the addresses to name its port.
class Generator
{
public:
    Generator(LoopbackWebService& service, const QString& folder, QString& error)
        : m_service(service), m_folder(folder), m_base(service.baseUrl()), m_error(error)
    {
    }

    // Appends to catalogue as it goes, so on false it is left half filled, and populate then drops
    // it.
    bool run(LoopbackCatalogue& catalogue);

private:
    // Writes bytes to <folder>/<path> and serves them at "/<path>".
    bool publish(const QString& path, const QByteArray& bytes);
    // The same relative path names both the file under the folder and its served address.
    QString url(const QString& path) const { return m_base + QLatin1Char('/') + path; }
    bool makePackage(int actionId, const QString& name, int frames, qint64& zipBytes);
    bool makeAction(int actionId, int type, bool official, int index, QJsonObject& action);
    bool makePeople();
    // Advances nextId for the caller, so ids stay unique across all actions.
    QJsonObject comment(int& nextId, const Person& author, int text, const QDateTime& when) const;

    LoopbackWebService& m_service;
    QDir m_folder;
    QString m_base;
    // Refers to the caller's string, so the Generator must not outlive it.
    QString& m_error;
};

bool Generator::publish(const QString& path, const QByteArray& bytes)
{
    const QString file = m_folder.filePath(path);
    // The result of mkpath is not checked; a missing folder shows up as the failed save below.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Empty bytes count as a failure, so a picture that did not encode stops the run instead of
    // being served empty.
    if (bytes.isEmpty() || !CFileDirHandle::saveFile(file, bytes)) {
        m_error = QStringLiteral("cannot write %1").arg(file);
        return false;
    }
    // Served from memory under the same relative path as the file just saved.
    m_service.serveFile(QLatin1Char('/') + path, bytes);
    return true;
}

// A zip package holding one robot file: frames of a wave of the arms and a sway.
bool Generator::makePackage(int actionId, const QString& name, int frames, qint64& zipBytes)
{
    // One group named after the action, holding frames frames, each setting all 16 servos.
    _MYTABDATA tab;
    auto* group = new _MYGROUPDATA(name);
    tab.m_grouplist.push_back(group);
    for (int f = 0; f < frames; ++f) {
        auto* frame = new _MYACTIONDATA;
        for (int motor = 1; motor <= 16; ++motor) {
            auto* servo = new __stMotorInfo;
            servo->nID = motor;
            // The angle swings 30 degrees around 90, from 60 to 120, with a phase that depends on
            // frame and motor. For f 0 and motor 1: 90 + round(30 sin 1) = 90 + 25 = 115.
            servo->nAngle = 90 + int(std::lround(30 * std::sin(0.7 * f + motor)));
            frame->m_motorlist.push_back(servo);
        }
        frame->m_fRunTime = 400;
        // 500 ms per frame, which is why makeAction reports frames / 2 seconds.
        frame->m_fAllTime = 500;
        group->m_actionlist.push_back(frame);
    }
    char* hts = nullptr;
    int htsLength = 0;
    CTabConvertor convertor;
    const bool made = convertor.CreateHtsData(&tab, hts, htsLength);
    // The bytes are copied before the buffer is freed with delete[].
    const QByteArray htsBytes = made ? QByteArray(hts, htsLength) : QByteArray();
    delete[] hts;
    if (!made) {
        m_error = QStringLiteral("cannot make the robot file of action %1").arg(actionId);
        return false;
    }
    // The .hts goes to packages/<id>/ and is served there too; the zip is packages/<id>.zip beside
    // that folder.
    const QString htsPath = QStringLiteral("packages/%1/%2.hts").arg(actionId).arg(name);
    const QString zipPath = m_folder.filePath(QStringLiteral("packages/%1.zip").arg(actionId));
    if (!publish(htsPath, htsBytes))
        return false;
    // Removing the old archive makes sure the bytes read back are the ones ZipFile just wrote, not
    // an archive left by an earlier run.
    QFile::remove(zipPath);
    QFile zip(zipPath);
    // The zip is opened only after ZipFile succeeds, since || evaluates left to right.
    if (!ZipFile({m_folder.filePath(htsPath)}, zipPath) || !zip.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot write %1").arg(zipPath);
        return false;
    }
    const QByteArray zipData = zip.readAll();
    // This size becomes actionSize.
    zipBytes = zipData.size();
    m_service.serveFile(QStringLiteral("/packages/%1.zip").arg(actionId), zipData);
    return true;
}

// Makes the two pictures and the package of one action, then its JSON record; index runs from 0 to
// 2 within a type and source. Users' actions go to the sample account when type is 1 to 3 and
// index is 0, else to kPeople[1 + (type + index) % 3]. So type 4, index 0 gives kPeople[2], and a
// user's action never names the studio.
bool Generator::makeAction(int actionId, int type, bool official, int index, QJsonObject& action)
{
    // Official actions take the last three titles of the row: official index 0 reads
    // kTitles[type][3].
    const QString name = QString::fromLatin1(kTitles[type][index + (official ? 3 : 0)]);
    // The sample account uploaded one action of each of the first three types.
    const Person& uploader = official ? studio() : kPeople[(type <= 3 && index == 0) ? 0 : 1 + (type + index) % 3];
    // For type 2, index 1, official: (134 + 23 + 30) % 360 = 187.
    const int hue = (type * 67 + index * 23 + (official ? 30 : 0)) % 360;
    // Gives 8 to 31 frames.
    const int frames = 8 + scatter(actionId, 1, 24);
    qint64 zipBytes = 0;
    const QString kind = QString::fromLatin1(kTypeNames[type]);
    const QString by = QStringLiteral("by %1").arg(QString::fromLatin1(uploader.name));
    // The first failing write returns here, before action is assigned.
    if (!publish(QStringLiteral("img/preview/%1.png").arg(actionId),
                 SamplePictures::poster(QSize(320, 240), hue, name, kind))
        || !publish(QStringLiteral("img/detail/%1.png").arg(actionId),
                    SamplePictures::poster(QSize(800, 450), hue, name, kind + QStringLiteral(" - ") + by))
        || !makePackage(actionId, name, frames, zipBytes))
        return false;

    // Publication times fall on whole hours within 200 days after the base time, chosen per
    // action.
    const QDateTime published = QDateTime(QDate(2017, 3, 1), QTime(9, 0), Qt::UTC)
                                    .addSecs(qint64(scatter(actionId, 2, 200 * 24)) * 3600);
    // actionResource is "0" for official and "1" for users' actions. actionTime is whole seconds,
    // so an odd frame count rounds down: 9 frames give 4.
    action = QJsonObject{
        {QStringLiteral("actionId"), actionId},
        {QStringLiteral("actionResource"), official ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("actionSonType"), type},
        {QStringLiteral("actionName"), name},
        {QStringLiteral("actionTitle"), name},
        {QStringLiteral("actionDesciber"),
         QStringLiteral("%1 for the robot, %2. %3 frames, %4 seconds; the package holds its robot file.")
             .arg(kind, by)
             .arg(frames)
             .arg(frames / 2)},
        {QStringLiteral("actionHeadUrl"), url(QStringLiteral("img/preview/%1.png").arg(actionId))},
        {QStringLiteral("actionImagePath"), url(QStringLiteral("img/detail/%1.png").arg(actionId))},
        {QStringLiteral("actionVideoPath"), QString()},
        {QStringLiteral("actionPath"), url(QStringLiteral("packages/%1.zip").arg(actionId))},
        {QStringLiteral("actionDate"), double(published.toMSecsSinceEpoch())},
        {QStringLiteral("actionSize"), QString::number(zipBytes)},
        {QStringLiteral("actionTime"), frames / 2}, // 500 ms a frame
        {QStringLiteral("actionDownloadTime"), scatter(actionId, 3, 900)},
        {QStringLiteral("actionPraiseTime"), scatter(actionId, 4, 300)},
        {QStringLiteral("actionBrowseTime"), 900 + scatter(actionId, 5, 5000)},
        {QStringLiteral("actionCollectTime"), scatter(actionId, 6, 120)},
        {QStringLiteral("hostSum"), scatter(actionId, 7, 10000)},
        {QStringLiteral("actionStatus"), 1},
        // The uploader's id as text: the service lists a user's uploads by it.
        {QStringLiteral("actionUser"), QString::number(uploader.id)},
        {QStringLiteral("userId"), uploader.id},
        {QStringLiteral("userName"), QString::fromLatin1(uploader.name)},
        {QStringLiteral("userImage"), url(QStringLiteral("img/user/%1.png").arg(uploader.id))},
    };
    return true;
}

// Draws one icon per entry of kPeople, the studio included, at the img/user/<id>.png path that
// userImage and hostIcon point to.
bool Generator::makePeople()
{
    for (const Person& person : kPeople) {
        if (!publish(QStringLiteral("img/user/%1.png").arg(person.id),
                     SamplePictures::userIcon(96, person.hue, QString::fromLatin1(person.name))))
            return false;
    }
    return true;
}

// upReplyId 0 marks a top-level comment; run overwrites it for replies.
QJsonObject Generator::comment(int& nextId, const Person& author, int text, const QDateTime& when) const
{
    return QJsonObject{
        {QStringLiteral("replyId"), nextId++},
        {QStringLiteral("hostName"), QString::fromLatin1(author.name)},
        {QStringLiteral("hostIcon"), url(QStringLiteral("img/user/%1.png").arg(author.id))},
        {QStringLiteral("replyTime"), when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("replyDetail"), QString::fromUtf8(kCommentTexts[text % 8])},
        {QStringLiteral("upReplyId"), 0},
    };
}

bool Generator::run(LoopbackCatalogue& catalogue)
{
    // Makes the folder itself and any missing parents.
    if (!m_folder.mkpath(QStringLiteral("."))) {
        m_error = QStringLiteral("cannot make the folder %1").arg(m_folder.path());
        return false;
    }
    if (!makePeople())
        return false;

    // Actions: ids 101 on, users' actions of each type, then the official ones.
    int actionId = 101;
    // Shared by all actions, so comment and reply ids run on without gaps across the whole
    // catalogue.
    int nextCommentId = 1;
    // Users' actions come first, so an id is 101 + 15·official + 3·(type - 1) + index. Users'
    // actions take 101 to 115 and official ones 116 to 130; official type 4, index 0 is 125.
    for (bool official : {false, true}) {
        for (int type = 1; type <= 5; ++type) {
            for (int index = 0; index < SampleCatalogue::kActionsPerTypeAndSource; ++index, ++actionId) {
                QJsonObject action;
                if (!makeAction(actionId, type, official, index, action))
                    return false;
                // Comments: none to three, the first of some with a reply.
                QList<QJsonObject> comments;
                // The first comment comes a day after the action's date, which is read back from
                // the JSON double.
                const QDateTime first = QDateTime::fromMSecsSinceEpoch(
                    qint64(action.value(QStringLiteral("actionDate")).toDouble()), Qt::UTC).addDays(1);
                int count = 0;
                // Gives actionId % 4 top-level comments, 0 to 3, by the first four people, each
                // seven hours after the one before.
                for (int c = 0; c < actionId % 4; ++c, ++count) {
                    QJsonObject entry = comment(nextCommentId, kPeople[(actionId + c) % 4], actionId + c,
                                                first.addSecs(3600 * 7 * c));
                    // For 102: two comments, and since 102 % 3 is 0 the first gets a reply thirty
                    // minutes later, so actionCommentTime is 3. 104 gets no comments and no entry
                    // in catalogue.comments.
                    if (c == 0 && actionId % 3 == 0) {
                        QJsonObject reply = comment(nextCommentId, kPeople[(actionId + 1) % 4], actionId + 5,
                                                    first.addSecs(1800));
                        // Links the reply to its parent by name and by the parent's replyId.
                        reply.insert(QStringLiteral("replyTo"), entry.value(QStringLiteral("hostName")));
                        reply.insert(QStringLiteral("upReplyId"), entry.value(QStringLiteral("replyId")));
                        entry.insert(QStringLiteral("replyList"), QJsonArray{reply});
                        ++count;
                    }
                    // Prepending puts the latest comment first.
                    comments.prepend(entry); // newest first
                }
                // Counts replies as well as top-level comments.
                action.insert(QStringLiteral("actionCommentTime"), count);
                if (!comments.isEmpty())
                    catalogue.comments.insert(actionId, comments);
                catalogue.actions << action;
            }
        }
    }
    // Leaves the counter just past the last generated id.
    catalogue.nextCommentId = nextCommentId;
    // Set far above the generated ids 101 to 130.
    catalogue.nextActionId = 900001;

    // Recommendation banners, each with the actions of its topic; the first opens the
    // promotion.
    const struct
    {
        const char* title;
        const char* line;
        int forward;
        // The two action types a banner collects; a banner with one type repeats it.
        int types[2];
    } banners[] = {{"Summer Dance Challenge", "Dance with the best - vote for your favourite", 4, {1, 1}},
                   {"Story Time", "Bedtime stories your robot can act out", 1, {2, 2}},
                   {"Sing and Learn", "Children's songs and first lessons", 1, {4, 5}}};
    // The three banners get orders 30, 20 and 10.
    int order = 30;
    for (int b = 0; b < 3; ++b, order -= 10) {
        const QString image = QStringLiteral("img/banner/%1.png").arg(b + 1);
        if (!publish(image, SamplePictures::poster(QSize(960, 300), 40 + 90 * b, QString::fromLatin1(banners[b].title),
                                                   QString::fromLatin1(banners[b].line))))
            return false;
        QJsonArray forward;
        for (const QJsonObject& action : catalogue.actions) {
            const int type = action.value(QStringLiteral("actionSonType")).toInt();
            // Takes the first four matching actions in catalogue order, users' before official.
            // The dance banner gets 101, 102, 103 and 116, the story banner 104 to 106 and 119,
            // and the third banner 110 to 113.
            if ((type == banners[b].types[0] || type == banners[b].types[1]) && forward.size() < 4)
                forward.append(action);
        }
        catalogue.banners << QJsonObject{{QStringLiteral("recommendId"), b + 1},
                                         {QStringLiteral("recommendOrder"), order},
                                         {QStringLiteral("recommendType"), 3},
                                         {QStringLiteral("recommendForwardType"), banners[b].forward},
                                         {QStringLiteral("recommendImage"), url(image)},
                                         {QStringLiteral("clickForward"), forward}};
    }

    // The promotion and its ranking: the dance actions by hot value.
    if (!publish(QStringLiteral("img/scheme/7-cover.png"),
                 SamplePictures::poster(QSize(480, 270), 40, QStringLiteral("Summer Dance Challenge"),
                                        QStringLiteral("Until 31 August")))
        || !publish(QStringLiteral("img/scheme/7-detail.png"),
                    SamplePictures::poster(QSize(960, 540), 40, QStringLiteral("Summer Dance Challenge"),
                                           QStringLiteral("Upload a dance, collect votes, win a robot kit"))))
        return false;
    // Scheme id 7 matches the image names published just above.
    catalogue.schemes << QJsonObject{
        {QStringLiteral("schemeId"), 7},
        {QStringLiteral("schemeType"), 1},
        {QStringLiteral("schemeName"), QStringLiteral("Summer Dance Challenge")},
        {QStringLiteral("schemeIcon"), url(QStringLiteral("img/scheme/7-cover.png"))},
        {QStringLiteral("schemeImage"), url(QStringLiteral("img/scheme/7-detail.png"))},
        {QStringLiteral("schemeDate"), double(QDateTime(QDate(2017, 6, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch())},
        {QStringLiteral("schemeContext"),
         QStringLiteral("Upload your best dance before 31 August. The actions with the highest hot value win.")}};
    for (const QJsonObject& action : catalogue.actions) {
        if (action.value(QStringLiteral("actionSonType")).toInt() == 1)
            catalogue.ranking << action;
    }
    // Highest hostSum first; stable_sort keeps catalogue order among equal values.
    std::stable_sort(catalogue.ranking.begin(), catalogue.ranking.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("hostSum")).toInt() > b.value(QStringLiteral("hostSum")).toInt();
    });

    // The account, its favourites (two users' and two official actions) and its uploads.
    const SampleAccount account = SampleCatalogue::account();
    // Keyed by user name, with the password and the user id.
    catalogue.users.insert(account.userName, qMakePair(account.password, account.userId));
    // By the id scheme above, 104 and 108 are users' actions and 117 and 125 are official ones.
    catalogue.favourites.insert(account.userId, {104, 108, 117, 125});
    // Only the path is set here; this code creates no folder there.
    catalogue.uploadFolder = m_folder.filePath(QStringLiteral("uploads"));
    return true;
}

} // namespace

// The id is kPeople[0]'s, which also uploaded actions 101, 104 and 107, so the account has uploads
// in the catalogue.
SampleAccount SampleCatalogue::account()
{
    return SampleAccount{QStringLiteral("demo"), QStringLiteral("demo1234"), kPeople[0].id};
}

bool SampleCatalogue::populate(LoopbackWebService& service, const QString& folder, QString& error)
{
    // The pictures and packages are made outside the catalogue's lock; the catalogue is
    // swapped in whole, so a client never sees half of it.
    LoopbackCatalogue catalogue;
    Generator generator(service, folder, error);
    if (!generator.run(catalogue))
        return false;
    // The lambda copies the whole local catalogue over the served one.
    service.withCatalogue([&catalogue](LoopbackCatalogue& served) { served = catalogue; });
    return true;
}
