// The promotion pool: one entry per pointer, look-ups by scheme id in the order of adding,
// release and reuse, and each held scheme deleted exactly once.
#include "CActionLibDataPool.h"
#include "NelvoTest.h"

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Defined only when the build uses AddressSanitizer, so the poisoned-memory checks further down
// compile only then; GCC signals this through __SANITIZE_ADDRESS__.
#define NELVO_HAVE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
// Clang signals AddressSanitizer through __has_feature instead, so both compilers reach the same
// flag.
#define NELVO_HAVE_ASAN 1
#endif
#endif

namespace {

using Pool = wqLib::wqSingletonT<CActionLibDataPool>;

// Heap-allocates a scheme that becomes the pool's to delete once added; a scheme never added must
// be freed by the caller, as the unique_ptr further down does.
BusinessPromoteData* scheme(int id, const QString& name)
{
    auto* data = new BusinessPromoteData;
    data->schemeId = id;
    data->schemeName = name;
    return data;
}

} // namespace

class TestActionLibDataPool : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs cleanup after every test function, so each test starts from no pool and the
    // schemes it added are deleted there.
    void cleanup() { Pool::Release(); }

    void newRecordsAreEmpty()
    {
        // A default-constructed record is the baseline: ids start at -1, and the strings and
        // ranking list start empty.
        const BusinessPromoteData data;
        QCOMPARE(data.schemeId, -1);
        QCOMPARE(data.schemeType, -1);
        QVERIFY(data.schemeName.isEmpty() && data.coverImage.isEmpty() && data.detailedImage.isEmpty());
        QVERIFY(data.rankActionList.isEmpty());
    }

    void rankingRowsAreCopiedAndCleared()
    {
        BusinessPromoteData data;
        UserRankItem row;
        row.actItemData.actionId = 7;
        data.addUserRankItem(row);
        row.actItemData.actionId = 8; // the record holds its own copy
        data.addUserRankItem(row);
        QCOMPARE(data.rankActionList.size(), 2);
        // Row 0 still reads 7 after the local row was changed to 8, which shows the copy was taken
        // when it was added.
        QCOMPARE(data.rankActionList.at(0).actItemData.actionId, 7);
        data.clearRankActionList();
        QVERIFY(data.rankActionList.isEmpty());
    }

    void rankRowTravelsInAVariant()
    {
        UserRankItem row;
        row.rankOrder = 3;
        row.setActionHotValue(12);
        row.actItemData.userName = QStringLiteral("mia");
        // fromValue needs UserRankItem registered as a Qt metatype, and typeName checks that it is
        // registered under that exact name.
        const QVariant value = QVariant::fromValue(row);
        QCOMPARE(QString(value.typeName()), QStringLiteral("UserRankItem"));
        const UserRankItem back = value.value<UserRankItem>();
        QCOMPARE(back.rankOrder, 3);
        QCOMPARE(back.getActionHotValue(), 12);
        QCOMPARE(back.actItemData.userName, QStringLiteral("mia"));
    }

    // Each case adds the schemes in order ("same" repeats the previous pointer) and then
    // looks up one scheme id.
    void lookUps_data()
    {
        QTest::addColumn<QStringList>("adds");       // "id:name" or "same"
        QTest::addColumn<int>("heldCount");
        QTest::addColumn<int>("lookUpId");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<int>("expectedIndex");      // index of the added record found, -1 none

        QTest::newRow("same pointer twice") << QStringList{"4:spring", "same"} << 1 << 4 << "spring" << 0;
        // Two distinct pointers with the same id are both held; the look-up by id 4 returns the
        // earlier one, "spring" at index 0.
        QTest::newRow("same id twice, first wins") << QStringList{"4:spring", "4:autumn"} << 2 << 4 << "spring" << 0;
        QTest::newRow("second of two ids") << QStringList{"4:spring", "9:winter"} << 2 << 9 << "winter" << 1;
        QTest::newRow("unknown id") << QStringList{"4:spring"} << 1 << 5 << "" << -1;
        // -1 is just an ordinary id here: it misses only because no held record has it, and the
        // "record with id -1" row finds "draft".
        QTest::newRow("id -1 not held") << QStringList{"4:spring"} << 1 << -1 << "" << -1;
        QTest::newRow("empty pool") << QStringList{} << 0 << 4 << "" << -1;
        QTest::newRow("record with id -1") << QStringList{"-1:draft"} << 1 << -1 << "draft" << 0;
    }

    void lookUps()
    {
        QFETCH(QStringList, adds);
        QFETCH(int, heldCount);
        QFETCH(int, lookUpId);
        QFETCH(QString, expectedName);
        QFETCH(int, expectedIndex);

        CActionLibDataPool* pool = Pool::getInstance();
        QList<BusinessPromoteData*> added;
        for (const QString& add : adds) {
            if (add == QLatin1String("same")) {
                // Re-adding the last pointer does not grow added, so heldCount counts distinct
                // pointers, and the pool must not treat the repeat as a new scheme.
                pool->addBusinessPromoteData(added.last());
                continue;
            }
            const QStringList parts = add.split(QLatin1Char(':'));
            // toInt also parses "-1", so the draft row really stores id -1.
            added << scheme(parts.at(0).toInt(), parts.at(1));
            pool->addBusinessPromoteData(added.last());
        }
        int held = 0;
        for (BusinessPromoteData* data : added)
            held += pool->isBusinessPromoteItemExist(data) ? 1 : 0;
        QCOMPARE(held, heldCount);
        QCOMPARE(pool->getBusinessPromoteName(lookUpId), expectedName);
        // Look-ups compare pointers, not contents, so the exact record added at expectedIndex must
        // come back, or nullptr when the index is -1.
        QCOMPARE(pool->getBusinessPromoteItemById(lookUpId),
                 expectedIndex < 0 ? nullptr : added.at(expectedIndex));
        // Whatever id is looked up, the first item is the first pointer added, or nullptr for an
        // empty pool.
        QCOMPARE(pool->getFirstBusinessPromoteItem(), added.isEmpty() ? nullptr : added.first());
    }

    void pointerNeverAddedIsNotHeld()
    {
        CActionLibDataPool* pool = Pool::getInstance();
        pool->addBusinessPromoteData(scheme(1, "a"));
        // Same id and name but a different address: membership is by pointer, and this copy is
        // never handed to the pool, so unique_ptr frees it.
        std::unique_ptr<BusinessPromoteData> stranger(scheme(1, "a"));
        QVERIFY(!pool->isBusinessPromoteItemExist(stranger.get()));
        QVERIFY(!pool->isBusinessPromoteItemExist(nullptr));
        // Adding nullptr must be tolerated and must not disturb the held scheme, whose name is
        // still found by id 1.
        pool->addBusinessPromoteData(nullptr);
        QCOMPARE(pool->getBusinessPromoteName(1), QStringLiteral("a"));
    }

    void releaseWithoutPoolDoesNothing()
    {
        Pool::Release();
        // Release with no live pool leaves the instance null, and calling it a second time is also
        // harmless.
        QVERIFY(Pool::m_pInstance == nullptr);
        Pool::Release();
        QVERIFY(Pool::m_pInstance == nullptr);
    }

    void useAfterReleaseMakesANewEmptyPool()
    {
        CActionLibDataPool* first = Pool::getInstance();
        // getInstance registers Release with the singleton manager when it creates a pool.
        QVERIFY(wqLib::wqSingletonMangr::isRegistered(&Pool::Release));
        first->addBusinessPromoteData(scheme(3, "kept"));
        QCOMPARE(Pool::getInstance(), first); // one pool while it lives
        Pool::Release();
        QVERIFY(Pool::m_pInstance == nullptr);

        CActionLibDataPool* second = Pool::getInstance();
        QVERIFY(second != nullptr);
        QVERIFY(Pool::m_pInstance == second);
        QVERIFY(second->getBusinessPromoteName(3).isEmpty());
        QVERIFY(second->getFirstBusinessPromoteItem() == nullptr);
        // A pool recreated after Release is registered again.
        QVERIFY(wqLib::wqSingletonMangr::isRegistered(&Pool::Release));
    }

    // Under AddressSanitizer a second delete aborts the test and a scheme left undeleted
    // is reported as a leak; the freed memory of each scheme is checked here as well.
    void releaseDeletesEachSchemeOnce()
    {
        CActionLibDataPool* pool = Pool::getInstance();
        BusinessPromoteData* a = scheme(1, "a");
        BusinessPromoteData* b = scheme(1, "b");
        BusinessPromoteData* c = scheme(2, "c");
        // a and b are each added twice, and b shares a's id, so the pool must store each pointer
        // once, or Release would delete a or b twice.
        for (BusinessPromoteData* data : {a, b, a, c, b})
            pool->addBusinessPromoteData(data);
#ifdef NELVO_HAVE_ASAN
        // Before Release every scheme is still live memory.
        for (BusinessPromoteData* data : {a, b, c})
            QVERIFY(!__asan_address_is_poisoned(data));
#endif
        Pool::Release();
#ifdef NELVO_HAVE_ASAN
        // After Release AddressSanitizer marks each freed block as poisoned, so all three schemes
        // were deleted.
        for (BusinessPromoteData* data : {a, b, c})
            QVERIFY(__asan_address_is_poisoned(data));
#endif
        QVERIFY(Pool::m_pInstance == nullptr);
    }
};

NELVO_TEST_MAIN(TestActionLibDataPool)
#include "tst_actionlibdatapool.moc"
