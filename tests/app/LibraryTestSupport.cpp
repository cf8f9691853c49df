/*
 * Library-test helpers. They start the service with the program's signing constant, make the hub
 * with user id -1 and then fill the sample catalogue. They log in by answering the modal login
 * dialog through CModalRunner, and they find which library page sits in or is shown by the Action
 * Library tab.
 */
#include "LibraryTestSupport.h"

#include "AppTestSupport.h"
#include "ActUpdateMangr.h"
#include "ActionDetailWidget.h"
#include "ActionLibWidget.h"
#include "ActionListsPage.h"
#include "ActionRecommendPage.h"
#include "BusinessPromoteWidget.h"
#include "CModalRunner.h"
#include "FavoritesPage.h"
#include "LoopbackWebService.h"
#include "MainWindowWidget.h"
#include "MyUploadPage.h"
#include "RequestEnvelope.h"
#include "SampleCatalogue.h"
#include "VEXLogin.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace LibraryTest {

bool startSampleService(LoopbackWebService& service, const QString& folder, QString* error)
{
    service.setSigningConstant(RequestEnvelope::signingConstant());
    if (!AppTest::startServiceAndHub(service, -1, error))
        return false;
    // The catalogue is filled only after the hub exists. Its failure reason is written into
    // *error.
    return SampleCatalogue::populate(service, folder, *error);
}

bool logInSampleAccount(MainWindowWidget* window)
{
    const SampleAccount account = SampleCatalogue::account();
    // The answer types into the real fields with keyClicks and reports the dialog's own result
    // after the login click. It returns Rejected if any of the three widgets is missing.
    CModalRunner::setDialogAnswer([&](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditUserName"));
        auto* secret = dialog.findChild<QLineEdit*>(QStringLiteral("lineEditPassword"));
        auto* login = dialog.findChild<QPushButton*>(QStringLiteral("pbLogin"));
        if (!name || !secret || !login)
            return int(QDialog::Rejected);
        QTest::keyClicks(name, account.userName);
        QTest::keyClicks(secret, account.password);
        login->click();
        return dialog.result();
    });
    window->findChild<QPushButton*>(QStringLiteral("pBUserLogin"))->click();
    // The answer is cleared right after the click, because it captures account by reference and
    // account dies when this function returns.
    CModalRunner::setDialogAnswer({});
    return g_userinfo.m_bLogin && g_actupdatemgr && g_actupdatemgr->GetUserID() == account.userId;
}

QWidget* pageInLayout(MainWindowWidget* window)
{
    auto* layout = window->findChild<QVBoxLayout*>(QStringLiteral("tabActionsVL"));
    if (!layout)
        return nullptr;
    QWidget* page = nullptr;
    // Empty items and the tool strip are skipped. For example, [strip, ActionLibWidget] gives the
    // ActionLibWidget, while [strip, page A, page B] gives null.
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget || widget->objectName() == QLatin1String("widgetTBActionsContainer"))
            continue;
        if (page)
            return nullptr;
        page = widget;
    }
    return page;
}

QStringList shownPages(MainWindowWidget* window)
{
    QStringList shown;
    const auto note = [&](QWidget* page) {
        // isVisibleTo judges visibility relative to the window, so this works even when the window
        // itself is not on screen.
        if (page && page->isVisibleTo(window))
            shown << QString::fromLatin1(page->metaObject()->className());
    };
    // The pages made on first use hang below the library tab once its layout took them.
    for (QWidget* page : window->findChildren<ActionLibWidget*>())
        note(page);
    for (QWidget* page : window->findChildren<ActionListsPage*>())
        note(page);
    for (QWidget* page : window->findChildren<FavoritesPage*>())
        note(page);
    for (QWidget* page : window->findChildren<MyUploadPage*>())
        note(page);
    for (QWidget* page : window->findChildren<ActionDetailWidget*>())
        note(page);
    for (QWidget* page : window->findChildren<ActionRecommendPage*>())
        note(page);
    for (QWidget* page : window->findChildren<BusinessPromoteWidget*>())
        note(page);
    return shown;
}

} // namespace LibraryTest
