#pragma once
// The two trees of the template widget: a left press on a template loads its file, and
// moving the mouse past the start-drag distance drags the template to the timeline.
#include <QByteArray>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QString>
#include <QTreeWidget>

#include <functional>

class QDrag;
class QMimeData;

// What the System and the Custom tree share; they differ only in their folder.
class CTemplateTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    // Role under which each template item keeps the full path of its file, so that
    // templates whose names share the text before the first "." stay apart.
    static constexpr int PathRole = Qt::UserRole + 1;
    static QString itemPath(const QTreeWidgetItem* item);
    // The robot-head image of template items and of the drag (VEX_LOGIN_HEAD_IMAGE,
    // "loginhead.png" of the resource folder).
    static QString templateImageFile();

    explicit CTemplateTreeWidget(QWidget* parent = nullptr);

    // The folder whose templates this tree shows.
    virtual QString templateFolder() const = 0;

    // Validates a template file's bytes and keeps its payload; on failure a warning and
    // a log line, and the payload is left as it was.
    bool ParseData(char* buffer, int size);

    // What a drag carries: the payload under "TemplateAction" and the name as text.
    QMimeData* createTemplateMimeData() const;

    QByteArray templateData() const { return m_data; }
    QString templateName() const { return m_name; }
    QTreeWidgetItem* pressedItem() const;
    QPoint pressPosition() const { return m_pressPos; }

    // Runs a prepared drag; the default executes it with the move action. Tests replace
    // it, since a real drag blocks until the mouse is released.
    using DragRunner = std::function<void(QDrag*)>;
    void setDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void loadTemplate(const QString& path, const QString& text);
    // Logs why a template file is refused and warns the user that it is invalid.
    void refuse(const QString& why, const QString& path = QString()) const;
    QString translated(const char* text) const;

    QPoint m_pressPos;
    // Persistent, so that a press recorded before the tree was refilled reads as none.
    QPersistentModelIndex m_pressedIndex;
    QByteArray m_data;
    QString m_name;
    DragRunner m_dragRunner;
};

// The System tab: the templates shipped with the program.
class DefTreeWidget : public CTemplateTreeWidget
{
    Q_OBJECT
public:
    explicit DefTreeWidget(QWidget* parent = nullptr) : CTemplateTreeWidget(parent) {}
    QString templateFolder() const override;
};

// The Custom tab: the user's own templates.
class CusTreeWidget : public CTemplateTreeWidget
{
    Q_OBJECT
public:
    explicit CusTreeWidget(QWidget* parent = nullptr) : CTemplateTreeWidget(parent) {}
    QString templateFolder() const override;
};
