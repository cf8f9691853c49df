// Every text a new user meets stands out from what lies behind it: on the main window's
// three pages ("Edit" with a project open, also one with groups of each kind, "Action
// Library" with the sample catalogue and its promotion, "Syncing"), on the program's dialogs
// and pop-ups, and logged in, each label, button, check and radio box, tab, header section,
// field and list item that is shown and enabled - and the texts the comment and ranking rows'
// painters and the timeline draw - reads at a contrast of 4.5 or more, measured on a
// screenshot between the text's own colour and its background; a button's text also with the
// pointer on the button; the menu bar's titles with the pointer on them, the File and Help
// menus with each item selected, and the robot action manager page "My Nelvo". All in the
// English interface that start-up makes on a system without a Chinese language, where the
// program's own texts (not what users wrote) hold no Chinese. First the measure itself, on
// texts of known colours. Screenshots under <build>/artifacts/.
#include "NelvoTest.h"

#include "AppTestSupport.h"
#include "ActUpdateMangr.h"
#include "ActionBlockDataManager.h"
#include "ActionDetailWidget.h"
#include "ActionLayer.h"
#include "ActionLibWidget.h"
#include "ActionListItemPreview.h"
#include "ActionListsPage.h"
#include "ActionRowRoles.h"
#include "BusinessPromoteWidget.h"
#include "CConfigs.h"
#include "CFilesSaveAsUI.h"
#include "CMenu.h"
#include "CMessageBox.h"
#include "CModalRunner.h"
#include "CMyNelvo.h"
#include "CPromotePopUpWidget.h"
#include "CommentItemDelegate.h"
#include "DialogAbout.h"
#include "DialogBlockDescription.h"
#include "DialogCommandBox.h"
#include "DownloadWidget.h"
#include "GlobalConfig.h"
#include "DownLoadItemDelegate.h"
#include "HomePageItemPreview.h"
#include "IActionListItemPreview.h"
#include "IVEXMotionEditor.h"
#include "LibraryTestSupport.h"
#include "LoopbackWebService.h"
#include "MP3Widget.h"
#include "MainWindowWidget.h"
#include "ProjectBytes.h"
#include "PromotionRecords.h"
#include "RobotController.h"
#include "SampleCatalogue.h"
#include "ScriptedRobot.h"
#include "SettingDialog.h"
#include "ShellTranslators.h"
#include "UserCommentItem.h"
#include "UserRankItemDelegate.h"
#include "Util.h"
#include "VEXUpdateAdministrator.h"
#include "WidgetUpload.h"
#include "WidgetUploadAddAction.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOption>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// Bounds only a hang reaches: a busy machine stretches a round trip to seconds.
const int kWait = 60000;
const double kReadable = 4.5;

// A text as the user sees it: what it is, and the box it is drawn in, in the coordinates of
// the picture's widget.
struct ShownText
{
    QString what;
    QRect box;
    QPointer<QWidget> widget; // that draws it
    bool usersOwn = false; // what a user wrote or named (a field, a row, a comment), any language
};

bool hasChinese(const QString& text)
{
    static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return chinese.match(text).hasMatch();
}

class TextCollector
{
public:
    explicit TextCollector(QWidget* root)
        : m_root(root)
    {
    }

    QList<ShownText> collect()
    {
        QList<QWidget*> widgets{m_root};
        widgets << m_root->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (!widget->isVisibleTo(m_root) && widget != m_root)
                continue;
            if (!widget->isEnabled())
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                addLabel(label);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                addButton(button);
            else if (auto* tabs = qobject_cast<QTabBar*>(widget))
                addTabs(tabs);
            else if (auto* header = qobject_cast<QHeaderView*>(widget))
                addHeader(header);
            else if (auto* field = qobject_cast<QLineEdit*>(widget))
                addField(field);
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                addCombo(combo);
            else if (auto* timeline = qobject_cast<MP3Widget*>(widget))
                addGroupNames(timeline);
            else if (auto* view = qobject_cast<QAbstractItemView*>(widget))
                addItems(view);
        }
        return m_texts;
    }

private:
    // The part of box (in widget's coordinates) that is not clipped away, when most of it
    // shows.
    void add(QWidget* widget, const QString& text, const QRect& box, bool usersOwn = false)
    {
        if (text.trimmed().isEmpty() || box.isEmpty())
            return;
        // A text mostly scrolled or clipped away is not read; the rest of one is.
        const QRect shown = box & widget->visibleRegion().boundingRect();
        if (shown.height() * 4 < box.height() * 3 || shown.width() * 4 < box.width() * 3)
            return;
        QString name = widget->objectName();
        for (QWidget* up = widget->parentWidget(); name.isEmpty() && up && up != m_root; up = up->parentWidget())
            name = up->objectName();
        m_texts.append({QStringLiteral("%1 %2 \"%3\"")
                            .arg(QString::fromLatin1(widget->metaObject()->className()), name, text.simplified()),
                        QRect(widget->mapTo(m_root, shown.topLeft()), shown.size()), widget, usersOwn});
    }

    static QRect textBox(const QWidget* widget, const QFont& font, const QRect& area, int alignment,
                         const QString& text)
    {
        return widget->style()->itemTextRect(QFontMetrics(font), area, alignment, true, text);
    }

    void addLabel(QLabel* label)
    {
        if (label->text().isEmpty())
            return;
        QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich)
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        const int margin = label->margin();
        const QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
        add(label, text, rich ? area : textBox(label, label->font(), area, flags, text));
    }

    void addButton(QAbstractButton* button)
    {
        if (button->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        QStyle* style = button->style();
        if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
            const QStyle::SubElement contents = qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents
                                                                                   : QStyle::SE_RadioButtonContents;
            const QRect area = style->subElementRect(contents, &option, button);
            add(button, button->text(),
                textBox(button, button->font(), area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                        button->text()));
            return;
        }
        auto* tool = qobject_cast<QToolButton*>(button);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        QRect area = qobject_cast<QPushButton*>(button)
                         ? style->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                         : button->rect();
        QRect box = textBox(button, button->font(), area, Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
        if (!button->icon().isNull()) {
            if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
                box = textBox(button, button->font(), area, Qt::AlignHCenter | Qt::AlignBottom, button->text());
            } else {
                // Icon and text are centred together, the text right of the icon.
                const int iconWidth = button->iconSize().width() + 4;
                box.translate(iconWidth / 2, 0);
            }
        }
        add(button, button->text(), box);
    }

    void addTabs(QTabBar* tabs)
    {
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i) || !tabs->isTabEnabled(i))
                continue;
            add(tabs, tabs->tabText(i),
                textBox(tabs, tabs->font(), tabs->tabRect(i), Qt::AlignCenter | Qt::TextShowMnemonic,
                        tabs->tabText(i)));
        }
    }

    void addHeader(QHeaderView* header)
    {
        QAbstractItemModel* model = header->model();
        if (!model)
            return;
        QWidget* viewport = header->viewport();
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const QString text = model->headerData(section, header->orientation()).toString();
            const QVariant aligned = model->headerData(section, header->orientation(), Qt::TextAlignmentRole);
            const int alignment = aligned.isValid() ? aligned.toInt() : int(header->defaultAlignment());
            const int at = header->sectionViewportPosition(section);
            const QRect cell = header->orientation() == Qt::Horizontal
                                   ? QRect(at, 0, header->sectionSize(section), viewport->height())
                                   : QRect(0, at, viewport->width(), header->sectionSize(section));
            add(viewport, text, textBox(header, header->font(), cell, alignment, text));
        }
    }

    void addField(QLineEdit* field)
    {
        if (field->text().isEmpty() || field->echoMode() != QLineEdit::Normal)
            return;
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field)
                                             : 0;
        const QRect area = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .marginsRemoved(field->textMargins())
                               .adjusted(2, 1, -2, -1);
        add(field, field->text(), textBox(field, field->font(), area, int(field->alignment()), field->text()), true);
    }

    void addCombo(QComboBox* combo)
    {
        if (combo->isEditable() || combo->currentText().isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        const QRect area =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        add(combo, combo->currentText(),
            textBox(combo, combo->font(), area, Qt::AlignLeft | Qt::AlignVCenter, combo->currentText()));
    }

    // The items of a view: those a standard delegate draws, and the texts the comment and
    // ranking rows' painters draw where their geometry puts them (the action rows' painter
    // draws its rows as pictures).
    void addItems(QAbstractItemView* view)
    {
        QAbstractItemModel* model = view->model();
        QAbstractItemDelegate* delegate = view->itemDelegate();
        const QByteArray plain = delegate->metaObject()->className();
        std::function<void(const QModelIndex&)> addOne;
        if (auto* comments = qobject_cast<CommentItemDelegate*>(delegate))
            addOne = [=](const QModelIndex& index) { addComment(view, comments, index); };
        else if (auto* ranking = qobject_cast<UserRankItemDelegate*>(delegate))
            addOne = [=](const QModelIndex& index) { addRankRow(view, ranking, index); };
        else if (plain == "QStyledItemDelegate" || plain == "QItemDelegate")
            addOne = [=](const QModelIndex& index) { addItem(view, index); };
        if (!model || !addOne)
            return;
        std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                for (int column = 0; column < model->columnCount(parent); ++column) {
                    const QModelIndex index = model->index(row, column, parent);
                    addOne(index);
                    auto* tree = qobject_cast<QTreeView*>(view);
                    if (column == 0 && tree && tree->isExpanded(index))
                        walk(index);
                }
            }
        };
        walk(QModelIndex());
    }

    // The style option a view paints an item with, as far as a row painter's geometry reads it.
    static QStyleOptionViewItem paintedOption(QAbstractItemView* view, const QModelIndex& index)
    {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.widget = view;
        option.rect = view->visualRect(index);
        return option;
    }

    // A comment row: its author, text and time.
    void addComment(QAbstractItemView* view, const CommentItemDelegate* delegate, const QModelIndex& index)
    {
        if (!ActionRow::hasMarker(index, ActionRow::commentMarker()))
            return;
        const UserCommentItem comment = index.data(ActionRow::CommentRole).value<UserCommentItem>();
        const QStyleOptionViewItem option = paintedOption(view, index);
        add(view->viewport(), comment.getReplierName() + QStringLiteral(": "), delegate->getRectReplier(option, index),
            true);
        add(view->viewport(), comment.getReplyMessage(), delegate->getRectCommentContent(option, index), true);
        add(view->viewport(), comment.getReplyTime(), delegate->getRectReplyTime(option, index), true);
    }

    // A ranking row: its place (a number from place 4 on; the first three show medals), the
    // uploader, the action and its hot value.
    void addRankRow(QAbstractItemView* view, const UserRankItemDelegate* delegate, const QModelIndex& index)
    {
        if (!ActionRow::isActionRow(index))
            return;
        const UserRankItem rank = index.data(ActionRow::RankRole).value<UserRankItem>();
        const QStyleOptionViewItem option = paintedOption(view, index);
        if (delegate->getMedalIconByRankOrder(rank.rankOrder).isEmpty())
            add(view->viewport(), QString::number(rank.rankOrder), delegate->getRectRankIcon(option, index), true);
        add(view->viewport(), rank.actItemData.userName, delegate->getRectUserName(option, index), true);
        add(view->viewport(), rank.actItemData.actionName, delegate->getRectActionName(option, index), true);
        add(view->viewport(), QString::number(rank.actItemData.hostSum), delegate->getRectHotValue(option, index),
            true);
    }

    // The names of the motion's groups on the timeline's action band, each centred in its
    // group's block; a block narrower than an ellipsis shows none.
    void addGroupNames(MP3Widget* timeline)
    {
        const ActionLayer& layer = timeline->GetActionLayer();
        CActionBlockDataManager* groups = layer.GetActionBlockDataManager();
        if (!groups)
            return;
        QFont font = QApplication::font();
        font.setPixelSize(16);
        const QFontMetrics metrics(font);
        // The band lies below the ruler and the wave.
        const QPoint band(0, timeline->GetRulerHeight() + timeline->GetWaveHeight());
        for (int i = 0; i < groups->EndIndex(); ++i) {
            const CActionBlockGroupManager* group = groups->GetAt(i);
            const QRect block = layer.GetGroupBlock(group, timeline->GetActionHeight());
            if (!block.isValid() || block.width() < metrics.horizontalAdvance(QChar(0x2026)))
                continue;
            const QString name = WCHARToQString(group->GetDescription(), CActionBlockGroupManager::DescriptionBytes);
            add(timeline, metrics.elidedText(name, Qt::ElideRight, block.width()), block.translated(band), true);
        }
    }

    void addItem(QAbstractItemView* view, const QModelIndex& index)
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = view->visualRect(index);
        if (text.isEmpty() || !cell.isValid() || !(index.flags() & Qt::ItemIsEnabled))
            return;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = cell;
        option.text = text;
        option.features = QStyleOptionViewItem::HasDisplay;
        const QVariant font = index.data(Qt::FontRole);
        option.font = font.isValid() ? font.value<QFont>() : view->font();
        const QVariant aligned = index.data(Qt::TextAlignmentRole);
        option.displayAlignment = aligned.isValid() ? Qt::Alignment(aligned.toInt()) : Qt::AlignLeft | Qt::AlignVCenter;
        if (!index.data(Qt::DecorationRole).isNull()) {
            option.features |= QStyleOptionViewItem::HasDecoration;
            option.decorationSize = view->iconSize().isValid()
                                        ? view->iconSize()
                                        : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                view->style()->pixelMetric(QStyle::PM_SmallIconSize));
        }
        if (index.data(Qt::CheckStateRole).isValid())
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect area = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
        add(view->viewport(), text, textBox(view, option.font, area, int(option.displayAlignment), text), true);
    }

    QWidget* m_root;
    QList<ShownText> m_texts;
};

// The texts that read below kReadable on a picture of root's area from origin on, one line
// each.
QStringList unreadable(const QImage& picture, const QList<ShownText>& texts, const QPoint& origin = QPoint())
{
    QStringList problems;
    for (const ShownText& text : texts) {
        QColor ink;
        QColor background;
        const double contrast = NelvoTest::textContrast(picture, text.box.translated(-origin), &ink, &background);
        if (contrast < kReadable)
            problems << QStringLiteral("%1 at %2,%3: %4 on %5, %6")
                            .arg(text.what)
                            .arg(text.box.x())
                            .arg(text.box.y())
                            .arg(ink.name(), background.name())
                            .arg(contrast, 0, 'f', 2);
    }
    return problems;
}

// The action of a list's row.
ActItemData actionOf(IActionListItemPreview* list, int row = 0)
{
    QTableWidget* table = list->GetTableWidget();
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        if (item && item->data(ActionRow::ActionRole).canConvert<ActItemData>())
            return item->data(ActionRow::ActionRole).value<ActItemData>();
    }
    return ActItemData();
}

// The titles of a menu bar, or the items of a menu, that are shown and enabled: each read in
// the face its entry takes (its own background around its text).
QList<ShownText> entryTexts(QWidget* barOrMenu, QAction* only = nullptr)
{
    auto* bar = qobject_cast<QMenuBar*>(barOrMenu);
    auto* menu = qobject_cast<QMenu*>(barOrMenu);
    QList<ShownText> texts;
    for (QAction* action : barOrMenu->actions()) {
        if ((only && action != only) || action->isSeparator() || !action->isVisible() || !action->isEnabled()
            || action->text().isEmpty())
            continue;
        const QRect face = bar ? bar->actionGeometry(action) : menu ? menu->actionGeometry(action) : QRect();
        if (face.isEmpty())
            continue;
        texts.append({QStringLiteral("%1 %2 \"%3\"")
                          .arg(QString::fromLatin1(barOrMenu->metaObject()->className()), barOrMenu->objectName(),
                               action->text()),
                      face, barOrMenu});
    }
    return texts;
}

// The File menu, the menu bar's first one with items.
QMenu* fileMenuOf(MainWindowWidget* window)
{
    for (QAction* entry : window->findChild<QMenuBar*>("menuBar")->actions())
        if (entry->menu() && entry->menu() != window->findChild<CMenu*>("menuHelp") && !entry->menu()->isEmpty())
            return entry->menu();
    return nullptr;
}

// A project of three groups, one of each kind the timeline tells apart by its marker.
QByteArray projectWithGroupsOfEachKind()
{
    using namespace ProjectBytes;
    const auto kind = [](int id, float start, const QString& name, const QByteArray& marker) {
        return group(id, start, start + 150, name,
                     {frame(1, 50, 50, "Action", {{1, 90}, {2, 45}}), frame(2, 100, 100, "Action", {{1, 60}, {2, 90}})},
                     marker);
    };
    return project({block(0, timePayload(10, 7)), block(4, layer({})),
                    block(1, layer({kind(1, 0, "Wave", "motion"), kind(2, 150, "Turn", "analysis"),
                                    kind(3, 300, "Recoup", "analysisRecoup")}))});
}

// The pictures one below the other, on black.
QImage column(const QList<QImage>& pictures)
{
    const int gap = 4;
    QSize size(0, -gap);
    for (const QImage& picture : pictures)
        size = QSize(qMax(size.width(), picture.width()), size.height() + gap + picture.height());
    QImage all(size, QImage::Format_RGB32);
    all.fill(Qt::black);
    QPainter painter(&all);
    int y = 0;
    for (const QImage& picture : pictures) {
        painter.drawImage(0, y, picture);
        y += picture.height() + gap;
    }
    return all;
}

// The widget as it looks on the screen, with what is on top of it.
QImage pictureOf(QWidget* widget)
{
    QCoreApplication::processEvents();
    return widget->grab().toImage();
}

} // namespace

class TestReadableTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void measureTakesTheTextsOwnColour_data();
    void measureTakesTheTextsOwnColour();
    void pagesReadable_data();
    void pagesReadable();
    void dialogsReadable_data();
    void dialogsReadable();
    // Last: the window stays logged in.
    void loggedInPageReadable();

private:
    MainWindowWidget* window();
    // The pointer moved onto widget (at its centre, or at the point given in its
    // coordinates), as the window system moves it there: the widget then shows its hovered
    // face. Moved off again after the test, or by unhover.
    bool hover(QWidget* widget, QPoint at = QPoint(-1, -1));
    void unhover();
    // symbols: what else is to be read there, a close button's cross say (in root's
    // coordinates). The buttons' texts are read with the pointer on them too.
    void check(QWidget* root, const QImage& picture, const QString& artifact, const QList<ShownText>& symbols = {});
    // Saves the hovered buttons one below the other as <artifact>_buttons_hovered.
    QStringList unreadableHovered(QWidget* root, const QList<ShownText>& texts, const QString& artifact);

    QTemporaryDir m_folder;
    std::unique_ptr<ShellTranslators> m_translators;
    std::unique_ptr<LoopbackWebService> m_service;
    MainWindowWidget* m_window = nullptr;
    QPointer<QWidget> m_hovered;
};

void TestReadableTexts::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The English interface, as start-up makes it on a system without a Chinese language:
    // some of the forms' source texts are Chinese.
    m_translators = std::make_unique<ShellTranslators>();
    m_translators->install(CConfigs::getLocalLanguageDir(), QStringLiteral("en"),
                           QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QCOMPARE(QFileInfo(m_translators->moduleTranslators().front()->filePath()).fileName(),
             QString("Nelvotron_en.qm"));
    m_service = std::make_unique<LoopbackWebService>();
    QString error;
    QVERIFY2(LibraryTest::startSampleService(*m_service, m_folder.filePath("service"), &error), qPrintable(error));
    QVERIFY(CreateRobotController(nullptr));
}

void TestReadableTexts::cleanupTestCase()
{
    delete m_window;
    m_window = nullptr;
    AppTest::deleteHub();
    m_translators.reset();
}

void TestReadableTexts::cleanup()
{
    CModalRunner::setDialogAnswer({});
    CModalRunner::setFileAnswer({});
    unhover();
}

bool TestReadableTexts::hover(QWidget* widget, QPoint on)
{
    m_hovered = widget;
    QWidget* top = widget->window();
    const QPoint at = widget->mapTo(top, on == QPoint(-1, -1) ? widget->rect().center() : on);
    // As the window system tells it: the pointer comes into the window there, then moves.
    QEnterEvent enter(at, at, top->mapToGlobal(at));
    QCoreApplication::sendEvent(top->windowHandle(), &enter);
    QTest::mouseMove(top->windowHandle(), at);
    return QTest::qWaitFor([&] { return widget->underMouse(); });
}

void TestReadableTexts::unhover()
{
    if (!m_hovered)
        return;
    // The pointer leaves the window.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_hovered->window()->windowHandle(), &leave);
    m_hovered = nullptr;
}

MainWindowWidget* TestReadableTexts::window()
{
    if (!m_window) {
        m_window = MainWindowWidget::instance();
        m_window->show();
        // The room the maximised window has on a small laptop screen.
        m_window->setWindowState(Qt::WindowNoState);
        m_window->setGeometry(0, 0, 1280, 800);
        QTest::qWaitForWindowExposed(m_window);
    }
    return m_window;
}

void TestReadableTexts::check(QWidget* root, const QImage& picture, const QString& artifact,
                              const QList<ShownText>& symbols)
{
    QVERIFY(NelvoTest::saveArtifact(picture, "readable_" + artifact + ".png"));
    const QList<ShownText> texts = TextCollector(root).collect() + symbols;
    QVERIFY2(!texts.isEmpty(), "no text found");
    QStringList problems = unreadable(picture, texts) + unreadableHovered(root, texts, artifact);
    for (const ShownText& text : texts) {
        if (!text.usersOwn && hasChinese(text.what))
            problems << text.what + ": Chinese in the English interface";
    }
    // QtTest cuts a long message: each text on a line of its own too.
    for (const QString& problem : problems)
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problems in %2 texts (contrast below %3 or language):\n")
                                                .arg(problems.size())
                                                .arg(texts.size())
                                                .arg(kReadable)
                                            + problems.join('\n')));
}

// The buttons' texts once more, each with the pointer on its button, on the face it shows
// then. A window that keeps the pointer from root (the start-up pop-up, modal, whenever it
// comes) is put aside meanwhile, as the user closes it first, and shown again after.
QStringList TestReadableTexts::unreadableHovered(QWidget* root, const QList<ShownText>& texts,
                                                 const QString& artifact)
{
    QList<QPointer<QWidget>> blocking;
    QStringList problems;
    QList<QImage> faces;
    for (const ShownText& text : texts) {
        auto* button = qobject_cast<QAbstractButton*>(text.widget.data());
        if (!button)
            continue;
        for (QWidget* modal; (modal = QApplication::activeModalWidget()) && modal != root->window();) {
            blocking.prepend(modal);
            modal->hide();
        }
        const QString what = "hovered " + text.what;
        if (hover(button)) {
            const QRect area(button->mapTo(root, QPoint()), button->size());
            faces << root->grab(area).toImage();
            problems += unreadable(faces.last(), {{what, text.box}}, area.topLeft());
        } else {
            problems << what + ": the pointer does not reach it";
        }
        unhover();
    }
    for (QWidget* modal : blocking) {
        if (modal)
            modal->show();
    }
    if (!faces.isEmpty() && !NelvoTest::saveArtifact(column(faces), "readable_" + artifact + "_buttons_hovered.png"))
        problems << "the hovered buttons' picture cannot be saved";
    return problems;
}

// --- the measure ---------------------------------------------------------------------------------

void TestReadableTexts::measureTakesTheTextsOwnColour_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("stray"); // one pixel of something else beside the text, if valid
    QTest::newRow("black Action Groups on the editor") << "Action Groups" << QColor("#000000") << QColor("#1f2228")
                                                       << QColor();
    QTest::newRow("grey Download Lists title") << "Download Lists" << QColor("#5e5e5e") << QColor("#2f2f2f")
                                               << QColor();
    QTest::newRow("black on the robot view") << "No robot connected" << QColor("#000000") << QColor("#141414")
                                             << QColor();
    QTest::newRow("a white pixel beside grey text") << "Download Lists" << QColor("#5e5e5e") << QColor("#2f2f2f")
                                                    << QColor("#ffffff");
    QTest::newRow("a black pixel beside dark text on grey")
        << "Time" << QColor("#3a3a3a") << QColor("#808080") << QColor("#000000");
    QTest::newRow("light grey on the editor") << "Action Groups" << QColor("#c8ccd4") << QColor("#1f2228")
                                              << QColor();
    QTest::newRow("black on white") << "Servo 1" << QColor("#000000") << QColor("#ffffff") << QColor();
    QTest::newRow("white on blue, a black pixel beside")
        << "Upload Action" << QColor("#ffffff") << QColor("#2f6ea5") << QColor("#000000");
}

void TestReadableTexts::measureTakesTheTextsOwnColour()
{
    QFETCH(QString, text);
    QFETCH(QColor, ink);
    QFETCH(QColor, background);
    QFETCH(QColor, stray);
    // A label as the program draws one, in the font and size of the editor's labels.
    QWidget host;
    host.setStyleSheet(QStringLiteral("QWidget { background: %1; } QLabel { color: %2; font-size: 13px; }")
                           .arg(background.name(), ink.name()));
    auto* label = new QLabel(text, &host);
    label->setGeometry(10, 10, 200, 28);
    host.resize(220, 48);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QImage picture = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box =
        host.style()->itemTextRect(label->fontMetrics(), label->geometry(), int(label->alignment()), true, text);
    if (stray.isValid())
        picture.setPixel(box.right(), box.top(), stray.rgb());

    QColor measuredInk;
    QColor measuredBackground;
    const double contrast = NelvoTest::textContrast(picture, box, &measuredInk, &measuredBackground);
    QCOMPARE(measuredBackground.name(), background.name());
    QCOMPARE(measuredInk.name(), ink.name());
    QVERIFY2(qAbs(contrast - NelvoTest::contrastRatio(ink, background)) < 0.01, qPrintable(QString::number(contrast)));
    QCOMPARE(contrast >= kReadable, NelvoTest::contrastRatio(ink, background) >= kReadable);
}

// --- the pages -----------------------------------------------------------------------------------

void TestReadableTexts::pagesReadable_data()
{
    QTest::addColumn<QString>("page");
    // In this order, on one window: the library's pages are reached from its home page.
    for (const char* page : {"Edit", "Edit: analysis groups", "Action Library", "Action Library: Actions",
                             "Action Library: an action", "Action Library: the promotion", "Syncing"})
        QTest::newRow(page) << QString(page);
}

void TestReadableTexts::pagesReadable()
{
    QFETCH(QString, page);
    MainWindowWidget* shown = window();
    const char* tab = page.startsWith("Edit") ? "tbEdit" : page == "Syncing" ? "tbSync" : "tbActions";
    QTest::mouseClick(shown->findChild<QAbstractButton*>(tab), Qt::LeftButton);
    if (page.startsWith("Edit")) {
        // A project opened with its groups, the first group's frames in the table; the
        // second one's groups of each kind, whose blocks the timeline paints each its own way.
        const bool kinds = page != "Edit";
        const QString project = m_folder.filePath(kinds ? "kinds.aesx" : "dance.aesx");
        QVERIFY(NelvoTest::writeFile(
            project, kinds ? projectWithGroupsOfEachKind()
                           : NelvoTest::readFile(
                                 NelvoTest::fixturePath(QStringLiteral("actionfiles/project_v2_model16.aesx")))));
        CModalRunner::setFileAnswer([&](const QString&, const QString&, const QString&) { return project; });
        shown->slotOpen();
        auto* groups = shown->findChild<QListWidget*>("m_ListActionGroup");
        QTRY_VERIFY(groups && groups->count() > 0 && (!kinds || groups->item(groups->count() - 1)->text() == "Recoup"));
        // The list reads the button when the press comes round.
        const QPoint first = groups->visualItemRect(groups->item(0)).center();
        QTest::mousePress(groups->viewport(), Qt::LeftButton, Qt::NoModifier, first);
        auto* frames = shown->findChild<QTableWidget*>("twActionList");
        QTRY_VERIFY(frames && frames->rowCount() > 0);
        QTest::mouseRelease(groups->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    } else if (page == "Action Library") {
        auto* home = shown->findChild<ActionLibWidget*>();
        QTRY_VERIFY_WITH_TIMEOUT(home->latestRow() && home->hottestRow() && home->commentsRow(), kWait);
        for (HomePageItemPreview* row : {home->latestRow(), home->hottestRow(), home->commentsRow()})
            QTRY_VERIFY_WITH_TIMEOUT(row->findChild<IActionListItemPreview*>()->GetTableWidget()->rowCount() > 0,
                                     kWait);
    } else if (page == "Action Library: Actions") {
        QTest::mouseClick(shown->findChild<QPushButton*>("pbActions"), Qt::LeftButton);
        auto* lists = shown->findChild<ActionListsPage*>();
        QVERIFY(lists);
        QTRY_VERIFY_WITH_TIMEOUT(lists->getItemPreview(0)->GetTableWidget()->rowCount() > 0, kWait);
    } else if (page == "Action Library: an action") {
        // The first action of the lists, opened by its thumbnail.
        auto* lists = shown->findChild<ActionListsPage*>();
        QVERIFY(lists);
        IActionListItemPreview* list = lists->getItemPreview(0);
        QTRY_VERIFY_WITH_TIMEOUT(list->GetTableWidget()->rowCount() > 0, kWait);
        QTableWidget* table = list->GetTableWidget();
        QStyleOptionViewItem option;
        const QModelIndex index = table->model()->index(0, 1);
        option.rect = table->visualRect(index);
        option.widget = table;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->getItemDelegate()->getRectActionIcon(option, index).center());
        auto* detail = shown->findChild<ActionDetailWidget*>();
        QVERIFY(detail && detail->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!detail->findChild<QLabel*>("labelActionTitle")->text().isEmpty(), kWait);
    } else if (page == "Action Library: the promotion") {
        // Once the start-up pop-up shows it, opened as the pop-up's picture opens it, with its
        // ranking of six actions.
        QTRY_VERIFY_WITH_TIMEOUT(shown->findChild<CPromotePopUpWidget*>(), kWait);
        shown->findChild<ActionLibWidget*>()->slotOnClickPopUpPage();
        auto* promotion = shown->findChild<BusinessPromoteWidget*>();
        QVERIFY(promotion && promotion->isVisible());
        auto* ranking = promotion->findChild<QTableWidget*>("tableWidgetRankList");
        QTRY_VERIFY_WITH_TIMEOUT(ranking->rowCount() >= 6, kWait);
        // Down to the places that show numbers.
        ranking->scrollToBottom();
    }
    QTest::qWait(400); // the thumbnails and pictures asked for
    QString file = page.toLower().replace(QRegularExpression("[^a-z]+"), "_");
    check(shown, pictureOf(shown), "page_" + file);
}

// --- the dialogs ---------------------------------------------------------------------------------

void TestReadableTexts::dialogsReadable_data()
{
    QTest::addColumn<QString>("dialog");
    for (const char* name : {"About", "Preferences", "Save As", "Login", "Login refused", "Upload step 1",
                             "Upload step 2", "Download window", "Download window rows", "Promotion pop-up",
                             "Promotion pop-up, close hovered", "Firmware update", "Group description",
                             "Template name", "File menu", "Help menu", "My Nelvo"})
        QTest::newRow(name) << QString(name);
}

void TestReadableTexts::dialogsReadable()
{
    QFETCH(QString, dialog);
    MainWindowWidget* shown = window();
    QString file = dialog.toLower().replace(QRegularExpression("[, ]+"), "_");
    // A dialog that the program runs modally is looked at while it runs.
    bool looked = false;
    const auto lookAtModal = [&](QDialog& running) {
        running.show();
        if (!QTest::qWaitForWindowExposed(&running))
            return int(QDialog::Rejected);
        check(&running, pictureOf(&running), "dialog_" + file);
        looked = true;
        running.hide();
        return int(QDialog::Rejected);
    };
    const auto lookAt = [&](QWidget* widget) {
        QVERIFY(widget);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        check(widget, pictureOf(widget), "dialog_" + file);
        looked = true;
        widget->hide();
    };
    if (dialog == "About") {
        shown->slotAbout();
        auto dialogs = shown->findChildren<DialogAbout*>();
        QVERIFY(!dialogs.isEmpty());
        lookAt(dialogs.last());
    } else if (dialog == "Preferences") {
        shown->slotOnSetting();
        lookAt(shown->findChild<SettingDialog*>());
    } else if (dialog == "Save As") {
        CModalRunner::setDialogAnswer(lookAtModal);
        shown->slotSaveAs();
    } else if (dialog == "Login") {
        CModalRunner::setDialogAnswer(lookAtModal);
        shown->findChild<QPushButton*>("pBUserLogin")->click();
    } else if (dialog == "Login refused") {
        // The dialog with the service's refusal shown.
        CModalRunner::setDialogAnswer([&](QDialog& running) {
            auto* name = running.findChild<QLineEdit*>("lineEditUserName");
            auto* secret = running.findChild<QLineEdit*>("lineEditPassword");
            auto* login = running.findChild<QPushButton*>("pbLogin");
            auto* error = running.findChild<QLabel*>("labelLoginError");
            if (!name || !secret || !login || !error)
                return int(QDialog::Rejected);
            QTest::keyClicks(name, SampleCatalogue::account().userName);
            QTest::keyClicks(secret, SampleCatalogue::account().password + "-wrong");
            login->click();
            if (!error->isVisibleTo(&running))
                return int(QDialog::Rejected);
            return lookAtModal(running);
        });
        shown->findChild<QPushButton*>("pBUserLogin")->click();
    } else if (dialog == "Upload step 1") {
        lookAt(shown->findChild<WidgetUploadAddAction*>());
    } else if (dialog == "Upload step 2") {
        lookAt(shown->findChild<WidgetUpload*>());
    } else if (dialog == "Download window") {
        // With an action downloaded from the library.
        auto* home = shown->findChild<ActionLibWidget*>();
        IActionListItemPreview* list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(home->latestRow() && (list = home->latestRow()->findChild<IActionListItemPreview*>())
                                     && list->GetTableWidget()->rowCount() > 0,
                                 kWait);
        // No package of an earlier run in the action folder.
        QVERIFY(!g_sActPath.isEmpty());
        QVERIFY(QDir(g_sActPath).removeRecursively() && QDir().mkpath(g_sActPath));
        QSignalSpy finished(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish);
        QVERIFY(g_actupdatemgr->DownloadAct(actionOf(list)) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), kWait);
        lookAt(shown->findChild<DownloadWidget*>());
    } else if (dialog == "Download window rows") {
        // An action downloaded, and one whose package the client refuses (it is no archive):
        // each row hovered, then its status clicked as to pick the row.
        auto* home = shown->findChild<ActionLibWidget*>();
        IActionListItemPreview* list = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(home->latestRow() && (list = home->latestRow()->findChild<IActionListItemPreview*>())
                                     && list->GetTableWidget()->rowCount() > 2,
                                 kWait);
        const ActItemData downloaded = actionOf(list, 1);
        const ActItemData refused = actionOf(list, 2);
        LoopbackWebService::Reply broken;
        broken.body = "no archive";
        broken.contentType = "application/zip";
        m_service->scriptReply(QUrl(refused.actionPath).path(), broken);
        QSignalSpy finished(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadFinish);
        QSignalSpy refusals(g_actupdatemgr, &CActUpdateMangr::sigOnDownloadRefused);
        QVERIFY(g_actupdatemgr->DownloadAct(downloaded) >= 0);
        QVERIFY(g_actupdatemgr->DownloadAct(refused) >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !refusals.isEmpty(), kWait);
        auto* downloads = shown->findChild<DownloadWidget*>();
        auto* table = downloads->findChild<QTableWidget*>("tableWidgetDownload");
        QStringList states;
        for (int row = 0; row < table->rowCount(); ++row)
            states << table->item(row, 4)->text(); // "Status"
        QVERIFY2(states.contains("Downloaded") && states.contains("Download failed"), qPrintable(states.join(", ")));
        // Active, as the window the user clicks in is: a click may give its table focus.
        downloads->show();
        QApplication::setActiveWindow(downloads);
        QVERIFY(QTest::qWaitForWindowActive(downloads));
        for (int row = 0; row < table->rowCount(); ++row) {
            const QPoint at = table->visualRect(table->model()->index(row, 1)).center();
            QMouseEvent move(QEvent::MouseMove, at, table->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &move);
            check(downloads, pictureOf(downloads), QStringLiteral("dialog_%1_%2_hovered").arg(file).arg(row + 1));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                              table->visualRect(table->model()->index(row, 4)).center());
            check(downloads, pictureOf(downloads), QStringLiteral("dialog_%1_%2_clicked").arg(file).arg(row + 1));
            if (QTest::currentTestFailed())
                break;
        }
        looked = true;
        downloads->hide();
    } else if (dialog.startsWith("Promotion pop-up")) {
        // As it pops up at start-up: its close button's cross on the promotion's picture, and
        // with the pointer on it.
        CPromotePopUpWidget* popUp = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((popUp = shown->findChild<CPromotePopUpWidget*>()) && popUp->isVisible()
                                     && !popUp->shownPicture().isNull(),
                                 kWait);
        auto* close = popUp->findChild<QPushButton*>("pbClose");
        QVERIFY(close && close->isVisible());
        if (dialog.endsWith("hovered"))
            QVERIFY(hover(close));
        check(popUp, pictureOf(popUp), "dialog_" + file,
              {{QStringLiteral("close button \u00d7"), QRect(close->mapTo(popUp, QPoint()), close->size())}});
        looked = true;
    } else if (dialog == "Firmware update") {
        emit shown->sigOnPortOpenChanged(1);
        shown->slotOnCheckUpdateSysEmbedVersion();
        lookAt(VEXUpdateAdministrator::getInstance()->getSysEmbedUpdateWidget());
        emit shown->sigOnPortOpenChanged(0);
    } else if (dialog == "Group description") {
        // As the editor makes it, without a parent.
        DialogBlockDescription description(nullptr, QString());
        lookAt(&description);
    } else if (dialog == "Template name") {
        DialogCommandBox name(nullptr);
        lookAt(&name);
    } else if (dialog.endsWith(" menu")) {
        // The menu's title with the pointer on it; then the menu opened from it, as it opens,
        // and with each item selected in turn. The robot's port open, so that every item of
        // Help is offered. The start-up pop-up, modal, comes first: the user closes it.
        QPointer<CPromotePopUpWidget> popUp;
        QTRY_VERIFY_WITH_TIMEOUT((popUp = shown->findChild<CPromotePopUpWidget*>()), kWait);
        if (popUp->isVisible())
            popUp->findChild<QPushButton*>("pbClose")->click();
        QTRY_VERIFY(!popUp || !popUp->isVisible());
        const bool help = dialog.startsWith("Help");
        if (help)
            emit shown->sigOnPortOpenChanged(1);
        const auto portClosedAgain = qScopeGuard([&] {
            if (help)
                emit shown->sigOnPortOpenChanged(0);
        });
        auto* bar = shown->findChild<QMenuBar*>("menuBar");
        QMenu* menu = help ? shown->findChild<CMenu*>("menuHelp") : fileMenuOf(shown);
        QVERIFY(bar && bar->isVisible() && menu);
        const QRect title = bar->actionGeometry(menu->menuAction());
        QVERIFY(hover(bar, title.center()));
        QTRY_COMPARE(bar->activeAction(), menu->menuAction());
        check(bar, pictureOf(bar), "dialog_" + file + "_title_hovered", entryTexts(bar, menu->menuAction()));
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
        const auto menuClosed = qScopeGuard([menu] { menu->hide(); });
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // As it opens, no item selected; then each item selected in turn.
        QList<QAction*> selected{nullptr};
        for (QAction* item : menu->actions()) {
            if (item->isEnabled() && !item->isSeparator() && item->isVisible())
                selected << item;
        }
        for (int i = 0; i < selected.size() && !QTest::currentTestFailed(); ++i) {
            menu->setActiveAction(selected[i]);
            check(menu, pictureOf(menu),
                  i == 0 ? "dialog_" + file : QStringLiteral("dialog_%1_%2_selected").arg(file).arg(i),
                  entryTexts(menu, selected[i]));
        }
        looked = true;
    } else if (dialog == "My Nelvo") {
        // The robot action manager page, a window of its own, as whoever opens it fills it:
        // the files on a robot listed, one of them checked for deleting, and a newer firmware
        // offered for updating.
        CScriptedRobot robot(g_pRobotController);
        robot.setFolderFiles(CConfigs::getRobotDirAction(), {"wave.hts", "dance.hts"});
        robot.setFolderFiles(CConfigs::getRobotDirMyDownload(), {"greeting.hts"});
        CMyNelvo page;
        page.resize(960, 351);
        page.requestRobotActionList();
        auto* files = page.findChild<QTableWidget*>("tableActionList");
        QVERIFY(files);
        QTRY_VERIFY(!page.isListing() && files->rowCount() == 3);
        page.slotOnGetSystemEmbedVersionInfo("2.0.1", "2.1.0", 1);
        auto* first = qobject_cast<QCheckBox*>(files->cellWidget(0, 0));
        QVERIFY(first);
        first->setChecked(true);
        QVERIFY(page.findChild<QPushButton*>("pbDelete")->isEnabled());
        lookAt(&page);
    }
    QVERIFY(looked);
}

// --- logged in ------------------------------------------------------------------------------------

// Logged in with the sample account (the title bar welcomes the user), an action with its
// comments open and a comment typed, so that its button can be pressed.
void TestReadableTexts::loggedInPageReadable()
{
    MainWindowWidget* shown = window();
    QVERIFY(LibraryTest::logInSampleAccount(shown));
    QVERIFY(shown->findChild<QLabel*>("labelWelcome")->isVisible());
    QTest::mouseClick(shown->findChild<QAbstractButton*>("tbActions"), Qt::LeftButton);
    QTest::mouseClick(shown->findChild<QPushButton*>("pbActions"), Qt::LeftButton);
    auto* lists = shown->findChild<ActionListsPage*>();
    QVERIFY(lists);
    // The listed action with the most comments.
    ActItemData commented;
    QTRY_VERIFY_WITH_TIMEOUT(lists->getItemPreview(0)->GetTableWidget()->rowCount() > 0, kWait);
    for (int column = 0; column < 3; ++column) {
        IActionListItemPreview* list = lists->getItemPreview(column);
        for (int row = 0; row < list->GetTableWidget()->rowCount(); ++row) {
            const ActItemData action = actionOf(list, row);
            if (action.actionCommentTime > commented.actionCommentTime)
                commented = action;
        }
    }
    QVERIFY2(commented.actionCommentTime >= 2, qPrintable(QString::number(commented.actionCommentTime)));
    shown->OnActionPreviewClicked(commented);
    auto* detail = shown->findChild<ActionDetailWidget*>();
    QVERIFY(detail && detail->isVisible());
    auto* comments = detail->findChild<QTreeView*>("treeViewComments");
    QVERIFY(comments);
    QTRY_VERIFY_WITH_TIMEOUT(comments->model()->rowCount() >= 2, kWait);
    auto* box = detail->findChild<QTextEdit*>("textEditComment");
    box->setFocus();
    QTest::keyClicks(box, "Lovely moves");
    QTRY_VERIFY(detail->findChild<QPushButton*>("pushButtonComment")->isEnabled());
    // The page scrolled down to its comment section.
    auto* page = detail->findChild<QScrollArea*>("scrollAreaActionPreview");
    auto* section = detail->findChild<QWidget*>("frameCommentContainer");
    QVERIFY(page && section);
    page->verticalScrollBar()->setValue(section->mapTo(page->widget(), QPoint()).y());
    check(shown, pictureOf(shown), "page_logged_in_action_with_comments");
}

NELVO_TEST_MAIN(TestReadableTexts)
#include "tst_readabletexts.moc"
