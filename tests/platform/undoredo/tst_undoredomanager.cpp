// The undo manager: recorded states come back with the right code on undo and redo, and
// the records stay valid until the receivers' posted events are handled.
#include "NelvoTest.h"
#include "ProjectBytes.h"

#include "ActionBlockDataManager.h"
#include "MarkLine.h"
#include "StringListContainer.h"
#include "UndoOperation.h"
#include "VEXUndoRedoManager.h"
#include "wqEvent.h"
#include "wqObserver.h"

#include <QSignalSpy>

namespace {

// Decodes what an undo message's lParam points to into text, for code c.
QString decode(uint code, long lParam)
{
    // Each code's lParam means something else: a motion record, a mark-line container, the frame
    // time itself, a UTF-8 path or a file list. An unknown code decodes to an empty string.
    switch (code) {
    case Constants::eOperateMotionData: {
        const auto* record = reinterpret_cast<const STMotionData*>(lParam);
        char* bytes = nullptr;
        int length = 0;
        // GetData allocates the buffer, so it is freed after the hex text is built.
        record->pDataManager->GetData(&bytes, length);
        const QString text = QStringLiteral("%1@%2")
                                 .arg(QString::fromLatin1(QByteArray(bytes, length).toHex()))
                                 .arg(record->nColumn);
        delete[] bytes;
        return text;
    }
    case Constants::eOperateMarkLine: {
        QStringList positions;
        for (const CMarkLine* line : reinterpret_cast<const CMarkLineContainer*>(lParam)->getLines())
            positions << QString::number(line->getPos());
        return positions.join(',');
    }
    case Constants::eOperateFrameTime:
        // Frame-time states travel in lParam itself rather than behind a pointer, matching
        // intPayload below.
        return QString::number(int(lParam));
    case Constants::eOperateMusicFile:
        // The path is a null-terminated UTF-8 string, which QByteArray::constData provides on the
        // recording side.
        return QString::fromUtf8(reinterpret_cast<const char*>(lParam));
    case Constants::eOperateTemplateList:
        return QStringList(reinterpret_cast<const CStringListContainer*>(lParam)->m_lstFiles).join(';');
    }
    return QString();
}

// Receives the undo messages the way the editor's modules do: OnNotify posts them to the
// object itself, customEvent reads the record later on the GUI thread.
class UndoReceiver : public QObject, public wqLib::wqObserverBaseEx
{
public:
    UndoReceiver()
    {
        // Only the undo and redo messages are delivered to this observer.
        AddSubscribe({WM_MSG_EXECUTE_UNDO, WM_MSG_EXECUTE_REDO});
        EnableRecvNotify(1);
    }
    // Receiving is switched off before the object goes away, so no notification reaches a
    // destroyed receiver.
    ~UndoReceiver() override { EnableRecvNotify(0); }

    void OnNotify(int msg, uint context, uint wParam, long lParam) override
    {
        auto* event = new wqLib::wqEvent(msg);
        event->msgId = msg;
        event->context = context;
        event->wParam = wParam;
        event->lParam = lParam;
        // Qt takes ownership of the posted event. lParam is read only when the event is handled,
        // so the record it points to must outlive the manager's own step (checked after
        // clearAllList below).
        QCoreApplication::postEvent(this, event);
    }

    QStringList received;

protected:
    void customEvent(QEvent* e) override
    {
        auto* event = static_cast<wqLib::wqEvent*>(e);
        // Each entry reads "undo|redo <code> <decoded state>", the format the tests compare
        // against.
        received << QStringLiteral("%1 %2 %3")
                        .arg(event->msgId == WM_MSG_EXECUTE_UNDO ? "undo" : "redo")
                        .arg(event->context)
                        .arg(decode(event->context, event->lParam));
    }
};

QString modelState(const CActionBlockDataManager& model, int column)
{
    char* bytes = nullptr;
    int length = 0;
    model.GetData(&bytes, length);
    const QString text = QStringLiteral("%1@%2")
                             .arg(QString::fromLatin1(QByteArray(bytes, length).toHex()))
                             .arg(column);
    delete[] bytes;
    return text;
}

// Builds the payload of code c from text, keeping it alive in the holders.
struct PayloadHolder
{
    CMarkLineContainer lines;
    QByteArray path;
    CStringListContainer files;

    // Each call overwrites the same member, so a pointer handed out earlier now shows the new
    // contents. statesOfEachCodeComeBack relies on this to check that steps keep their own copies.
    const void* make(int code, const QString& text)
    {
        switch (code) {
        case Constants::eOperateMarkLine:
            lines.removeAllLines();
            for (const QString& pos : text.split(',', Qt::SkipEmptyParts)) {
                auto* line = new CMarkLine(Constants::eMarkLineFrame, pos.toDouble(), 16, 526);
                line->init();
                lines.addLine(line);
            }
            return &lines;
        case Constants::eOperateFrameTime:
            return IOperation::intPayload(text.toInt());
        case Constants::eOperateMusicFile:
            path = text.toUtf8();
            // The pointer points into the member path, which keeps the bytes alive until the next
            // call.
            return path.constData();
        case Constants::eOperateTemplateList:
            files.setFiles(text.split(';', Qt::SkipEmptyParts));
            return &files;
        }
        // Motion data and unknown codes have no payload here.
        return nullptr;
    }
};

} // namespace

class TestUndoRedoManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void motionEditsRoundTripThroughUndoAndRedo();
    void newStepEmptiesRedoList();
    void statesOfEachCodeComeBack_data();
    void statesOfEachCodeComeBack();
    void refusesUnusableSteps();
    void consecutiveStepsShareTheirCommonState();
    void messageIdsStayInCustomRangeApartFromPlayback();

private:
    // The manager is a single shared instance, so its lists carry over between tests unless init
    // clears them.
    VEXUndoRedoManager* manager() { return VEXUndoRedoManager::getInstance(); }
};

void TestUndoRedoManager::init()
{
    manager()->clearAllList();
    // Handles events still pending, so each test starts with empty lists and an empty event queue.
    QCoreApplication::processEvents();
}

void TestUndoRedoManager::motionEditsRoundTripThroughUndoAndRedo()
{
    using namespace ProjectBytes;
    UndoReceiver receiver;
    CActionBlockDataManager model;
    QStringList states; // state k with the column of edit k (the after-state of edit k)
    QStringList befores;

    const QList<QByteArray> edits = {
        layer({group(1, 0, 10, "A", {frame(1, 10, 10, "F", {{1, 5}})})}),
        layer({group(1, 0, 10, "A", {frame(1, 10, 10, "F", {{1, 5}})}), group(2, 10, 30, "B", {})}),
        layer({group(2, 0, 20, "B", {})}),
    };
    for (int k = 0; k < edits.size(); ++k) {
        // Columns are 100, 200 and 300, so each message shows which edit it belongs to.
        const int column = 100 * (k + 1);
        IOperation* step = manager()->createOperation(Constants::eOperateMotionData);
        QVERIFY(step);
        QVERIFY(step->cloneDataBeforeChanged(&model, column));
        befores << modelState(model, column);
        QVERIFY(model.SetData(edits[k].constData(), edits[k].size()));
        QVERIFY(step->cloneDataAfterChanged(&model, column));
        states << modelState(model, column);
    }
    // Three before/after pairs make three finished steps.
    QCOMPARE(manager()->getUndoListSize(), 3);

    QSignalSpy undoSizes(manager(), &VEXUndoRedoManager::sigUndoListSizeChanged);
    QSignalSpy redoSizes(manager(), &VEXUndoRedoManager::sigRedoListSizeChanged);
    // U U R U U U(empty) R R R R(empty)
    const QString script = QStringLiteral("UURUUURRRR");
    // Traced from 3 done steps: 2, 1, 2, 1, 0, then an undo with nothing left fails, then 1, 2, 3,
    // then a redo with nothing left fails.
    const QList<bool> results = {true, true, true, true, true, false, true, true, true, false};
    QStringList expected;
    int top = 3; // edits 1..top are done
    for (int i = 0; i < script.size(); ++i) {
        const bool undo = script.at(i) == 'U';
        const bool ok = undo ? manager()->executeUndoOperation() : manager()->executeRedoOperation();
        QCOMPARE(ok, results[i]);
        if (!ok)
            continue;
        if (undo) {
            // An undo sends back the before-state of the step it leaves; a redo sends the
            // after-state of the step it restores.
            expected << QStringLiteral("undo 0 %1").arg(befores[top - 1]);
            --top;
        } else {
            ++top;
            expected << QStringLiteral("redo 0 %1").arg(states[top - 1]);
        }
        // After each successful call, the undo size equals the steps done and the redo size equals
        // the remaining steps out of 3.
        QCOMPARE(undoSizes.last().at(0).toInt(), top);
        QCOMPARE(redoSizes.last().at(0).toInt(), 3 - top);
    }

    // Drop every step before the posted messages are read: the records must still be there.
    manager()->clearAllList();
    QCOMPARE(manager()->getUndoListSize(), 0);
    QCOMPARE(manager()->getRedoListSize(), 0);
    // The messages are only posted, so nothing has been handled before the event loop runs.
    QVERIFY(receiver.received.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(receiver.received, expected);
}

void TestUndoRedoManager::newStepEmptiesRedoList()
{
    UndoReceiver receiver;
    for (int value : {1, 2, 3}) {
        IOperation* step = manager()->createOperation(Constants::eOperateFrameTime);
        QVERIFY(step->cloneDataBeforeChanged(IOperation::intPayload(value * 10), 0));
        // The three steps go from 10 to 11, 20 to 21 and 30 to 31.
        QVERIFY(step->cloneDataAfterChanged(IOperation::intPayload(value * 10 + 1), 0));
    }
    QVERIFY(manager()->executeUndoOperation());
    // These undo the steps whose before-states are 30 and 20, leaving the first step done and two
    // steps to redo.
    QVERIFY(manager()->executeUndoOperation());
    QCOMPARE(manager()->getRedoListSize(), 2);

    IOperation* step = manager()->createOperation(Constants::eOperateFrameTime);
    QVERIFY(step->cloneDataBeforeChanged(IOperation::intPayload(500), 0));
    QCOMPARE(manager()->getRedoListSize(), 2); // an open step changes nothing yet
    QVERIFY(step->cloneDataAfterChanged(IOperation::intPayload(501), 0));
    // Finishing the new step drops both redo steps and puts one step on the undo list with the one
    // that was left.
    QCOMPARE(manager()->getRedoListSize(), 0);
    QCOMPARE(manager()->getUndoListSize(), 2);
    QVERIFY(!manager()->executeRedoOperation());
    QVERIFY(manager()->executeUndoOperation());
    // The last two undos reach the new step (500) and then the first one (10), after 30 and 20.
    QVERIFY(manager()->executeUndoOperation());
    QCoreApplication::processEvents();
    QCOMPARE(receiver.received,
             QStringList({"undo 2 30", "undo 2 20", "undo 2 500", "undo 2 10"}));
}

void TestUndoRedoManager::statesOfEachCodeComeBack_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("mark lines") << int(Constants::eOperateMarkLine) << "100,2500.5" << "100";
    QTest::newRow("no mark lines before") << int(Constants::eOperateMarkLine) << "" << "42";
    // A negative frame time must survive the trip too.
    QTest::newRow("frame time") << int(Constants::eOperateFrameTime) << "200" << "-600000";
    QTest::newRow("music file") << int(Constants::eOperateMusicFile) << ""
                                << QString::fromUtf16(u"/tmp/m\u00fcsic/\u821e.mp3");
    QTest::newRow("template list") << int(Constants::eOperateTemplateList) << "a.tpl;b.tpl"
                                   << "b.tpl";
}

void TestUndoRedoManager::statesOfEachCodeComeBack()
{
    QFETCH(int, code);
    QFETCH(QString, before);
    QFETCH(QString, after);
    UndoReceiver receiver;
    PayloadHolder holder;
    IOperation* step = manager()->createOperation(Constants::emOperateCode(code));
    QVERIFY(step);
    // A step reports the code it was created with.
    QCOMPARE(int(step->getOperateCode()), code);
    QVERIFY(step->cloneDataBeforeChanged(holder.make(code, before), 0));
    // The states are copies: changing the caller's object afterwards changes nothing.
    holder.make(code, QStringLiteral("999"));
    QVERIFY(step->cloneDataAfterChanged(holder.make(code, after), 0));
    // The after-state must also be a copy of what was passed in.
    holder.make(code, QStringLiteral("998"));

    QVERIFY(manager()->executeUndoOperation());
    QVERIFY(manager()->executeRedoOperation());
    QCoreApplication::processEvents();
    // The undo brings the before text back and the redo brings the after text.
    QCOMPARE(receiver.received, QStringList({QStringLiteral("undo %1 %2").arg(code).arg(before),
                                             QStringLiteral("redo %1 %2").arg(code).arg(after)}));
}

void TestUndoRedoManager::refusesUnusableSteps()
{
    // Codes outside the known set give no step.
    QVERIFY(!manager()->createOperation(Constants::emOperateCode(5)));
    QVERIFY(!manager()->createOperation(Constants::emOperateCode(-1)));

    CActionBlockDataManager model;
    IOperation* step = manager()->createOperation(Constants::eOperateMotionData);
    // An after-state is refused while the step has no before-state.
    QVERIFY(!step->cloneDataAfterChanged(&model, 0)); // no before-state yet
    QVERIFY(!step->cloneDataBeforeChanged(nullptr, 0));
    // The refused null model did not give the step a before-state, so the after-state is still
    // refused.
    QVERIFY(!step->cloneDataAfterChanged(&model, 0));
    QCOMPARE(manager()->getUndoListSize(), 0);

    // Steps left open do not pile up without bound and never reach the lists.
    for (int i = 0; i < 100; ++i)
        QVERIFY(manager()->createOperation(Constants::eOperateMotionData)->cloneDataBeforeChanged(&model, i));
    QCOMPARE(manager()->getUndoListSize(), 0);
    // Open steps never reach the undo list, so there is nothing to undo.
    QVERIFY(!manager()->executeUndoOperation());
}

// A step's before-state is the previous step's after-state: recorded once, shared by both,
// so that a step costs one copy of the model. The undo that follows still brings back the
// right states.
void TestUndoRedoManager::consecutiveStepsShareTheirCommonState()
{
    using namespace ProjectBytes;
    UndoReceiver receiver;
    CActionBlockDataManager model;
    const QByteArray first = layer({group(1, 0, 10, "A", {frame(1, 10, 10, "F", {{1, 5}})})});
    QVERIFY(model.SetData(first.constData(), first.size()));
    auto record = [&](const QByteArray& next, int column) {
        // The motion-data step is used as CUndoOperation so the test can reach its stored states.
        auto* step = static_cast<CUndoOperation*>(manager()->createOperation(Constants::eOperateMotionData));
        step->cloneDataBeforeChanged(&model, column);
        model.SetData(next.constData(), next.size());
        step->cloneDataAfterChanged(&model, column);
        return step;
    };
    const QByteArray second = layer({group(1, 0, 10, "A", {frame(1, 10, 10, "F", {{1, 6}})})});
    const QByteArray third = layer({group(2, 0, 20, "B", {})});
    CUndoOperation* a = record(second, 100);
    // Another module's step in between does not stop the sharing.
    IOperation* marks = manager()->createOperation(Constants::eOperateFrameTime);
    marks->cloneDataBeforeChanged(IOperation::intPayload(1), 0);
    marks->cloneDataAfterChanged(IOperation::intPayload(2), 0);
    CUndoOperation* b = record(third, 200);
    // The model is set to the bytes it already holds, so this step records no change.
    CUndoOperation* unchanged = record(third, 300);

    QCOMPARE(a->afterState()->snapshot(), second);
    // Equal data pointers show that one stored buffer is shared, not two equal copies.
    QCOMPARE(b->beforeState()->snapshot().constData(), a->afterState()->snapshot().constData());
    QCOMPARE(unchanged->afterState()->snapshot().constData(), unchanged->beforeState()->snapshot().constData());
    QCOMPARE(unchanged->beforeState()->snapshot().constData(), b->afterState()->snapshot().constData());
    // A real change gets its own after-state, separate from the before-state.
    QVERIFY(a->beforeState()->snapshot().constData() != a->afterState()->snapshot().constData());

    // An edit after an undo starts from the state the undo brought back.
    QVERIFY(manager()->executeUndoOperation()); // unchanged
    QVERIFY(manager()->executeUndoOperation()); // b: the model is back at "second"
    QCoreApplication::processEvents();
    // The receiver only records messages and does not apply them, so the test puts the model back
    // at "second" itself.
    QVERIFY(model.SetData(second.constData(), second.size()));
    CUndoOperation* c = record(first, 400);
    QCOMPARE(c->beforeState()->snapshot(), second);
    QVERIFY(manager()->executeUndoOperation());
    QCoreApplication::processEvents();
    // Two messages come from the undos of "unchanged" and b, and one from c.
    QCOMPARE(receiver.received.size(), 3);
    QCOMPARE(receiver.received.last(), QStringLiteral("undo 0 %1@400").arg(QString::fromLatin1(second.toHex())));
}

void TestUndoRedoManager::messageIdsStayInCustomRangeApartFromPlayback()
{
    for (int id : {int(WM_MSG_EXECUTE_UNDO), int(WM_MSG_EXECUTE_REDO)}) {
        // Both ids must be Qt user event types and must avoid User + 1001 to User + 1004.
        QVERIFY(id > QEvent::User && id <= QEvent::MaxUser);
        QVERIFY(id < QEvent::User + 1001 || id > QEvent::User + 1004);
    }
    QVERIFY(WM_MSG_EXECUTE_UNDO != WM_MSG_EXECUTE_REDO);
}

NELVO_TEST_MAIN(TestUndoRedoManager)
#include "tst_undoredomanager.moc"
