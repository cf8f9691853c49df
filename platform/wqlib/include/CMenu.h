#pragma once
#include "wqlib_global.h"

#include <QIcon>
#include <QMenu>

// A menu that marks items needing the user's attention. An item is marked when its
// QAction carries the dynamic property "menuDataAlertKey" set to true, or when it opens a
// CMenu that carries the property itself and has a marked item. While alerts are enabled
// the menu draws the alert image (or the alert text) at the right of each marked item and
// shows it on its own entry: as the entry's icon in a parent menu, after the entry's title
// (the alert text) in a menu bar.
class WQLIB_EXPORT CMenu : public QMenu
{
    Q_OBJECT
public:
    static const char* const ALERT_PROPERTY; // "menuDataAlertKey"

    explicit CMenu(QWidget* parent = nullptr);
    explicit CMenu(const QString& title, QWidget* parent = nullptr);
    ~CMenu() override;

    void setEnableAlert(bool enable);
    bool isAlertEnabled() const { return m_bAlertEnabled; }
    void setAlertImage(const QString& imagePath);
    void setAlertRightMargin(int margin);
    void setTextAlert(const QString& text);
    QString textAlert() const { return m_strAlertText; }

    // Alerts enabled and at least one item of the menu marked.
    bool isAlertMark() const;
    static bool isActionMarked(const QAction* action);

signals:
    // The menu's mark came on (true) or went off (false).
    void sigAlertMark(bool bAlertMark);

protected:
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshMark();
    QPixmap alertPixmap(int height) const;

    bool m_bAlertEnabled = false;
    QString m_strAlertImage;
    QString m_strAlertText;
    int m_nAlertRightMargin = 8;
    bool m_bMarked = false;
    bool m_bDestroying = false;
    QIcon m_plainIcon; // the entry's icon while it is not marked
    QString m_strPlainTitle; // the entry's title while it is not marked (in a menu bar)
};
