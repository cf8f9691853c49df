// Lazily created singletons: one object until released, release functions registered once,
// released in reverse order of registration.
#include "NelvoTest.h"
#include "wqSingleton.h"

namespace {
QStringList g_destroyed;

class FirstPool : public wqLib::wqSingletonT<FirstPool>
{
public:
    ~FirstPool() override { g_destroyed << "first"; }
    int value = 0;
};

class SecondPool : public wqLib::wqSingletonT<SecondPool>
{
public:
    ~SecondPool() override { g_destroyed << "second"; }
};
} // namespace

class TestWqSingleton : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        wqLib::wqSingletonMangr::ReleaseAll();
        g_destroyed.clear();
    }

    void oneInstanceUntilReleased()
    {
        QVERIFY(!FirstPool::m_pInstance);
        FirstPool* a = FirstPool::getInstance();
        a->value = 7;
        QCOMPARE(FirstPool::getInstance(), a);
        QCOMPARE(FirstPool::m_pInstance, a);
        QVERIFY(wqLib::wqSingletonMangr::isRegistered(&FirstPool::Release));

        FirstPool::Release();
        QVERIFY(!FirstPool::m_pInstance);
        QCOMPARE(g_destroyed, QStringList{"first"});
        // Without an instance, releasing does nothing.
        FirstPool::Release();
        QCOMPARE(g_destroyed, QStringList{"first"});

        // A use after the release makes a new, empty object and registers again.
        wqLib::wqSingletonMangr::ReleaseAll();
        QVERIFY(!wqLib::wqSingletonMangr::isRegistered(&FirstPool::Release));
        QCOMPARE(FirstPool::getInstance()->value, 0);
        QVERIFY(wqLib::wqSingletonMangr::isRegistered(&FirstPool::Release));
    }

    void releaseAllGoesInReverseOrderOnce()
    {
        SecondPool::getInstance();
        FirstPool::getInstance();
        // Registering the same function again keeps one entry: one destruction each.
        wqLib::wqSingletonMangr::RegSingletonRelease(&SecondPool::Release);
        wqLib::wqSingletonMangr::RegSingletonRelease(nullptr);
        wqLib::wqSingletonMangr::ReleaseAll();
        QCOMPARE(g_destroyed, (QStringList{"first", "second"}));
        QVERIFY(!FirstPool::m_pInstance);
        QVERIFY(!SecondPool::m_pInstance);
        wqLib::wqSingletonMangr::ReleaseAll();
        QCOMPARE(g_destroyed.size(), 2);
    }
};

NELVO_TEST_MAIN(TestWqSingleton)
#include "tst_wqsingleton.moc"
