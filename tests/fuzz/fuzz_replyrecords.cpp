// libFuzzer target: one reply body of the web service in, the action records out. The
// first byte picks the page size asked for; the rest is the reply. A list reply gives at
// most that many records, and every record's counts, duration and date come out in range
// whatever numbers the reply holds (built with float-cast-overflow checks, which end the
// run on an out-of-range conversion).
#include "ReplyJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkRecord(const ActItemData& item)
{
    const qint64 counts[] = {item.actionDownloadTime, item.actionCommentTime, item.actionPraiseTime,
                             item.actionBrowseTime,   item.hostSum,           item.actionCollectTime,
                             item.actionTime};
    for (const qint64 count : counts) {
        if (count < 0)
            std::abort();
    }
    if (!item.actionDate.isEmpty() && item.actionDate.size() != 19)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int asked = 1 + data[0] % 64;
    const QByteArray reply(reinterpret_cast<const char*>(data + 1), int(size - 1));

    ReplyJson::ActionList list;
    if (ReplyJson::readActionList(reply, asked, list)) {
        if (list.actions.size() > asked || (list.ignored > 0 && list.actions.size() != asked))
            std::abort();
        for (const ActItemData& item : qAsConst(list.actions))
            checkRecord(item);
    }

    // A detail reply: "models" holds one action object.
    QJsonObject object;
    if (ReplyJson::parseObject(reply, object)) {
        const QJsonValue models = object.value(QStringLiteral("models"));
        if (models.isObject()) {
            ActItemData item;
            ReplyJson::readAction(models.toObject(), item);
            checkRecord(item);
        }
    }
    // What the log shows of it is bounded.
    if (ReplyJson::replyText(reply).size() > ReplyJson::kLoggedBytes + 64)
        std::abort();
    return 0;
}
