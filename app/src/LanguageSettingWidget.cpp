/*
 * Holds a settings page's language choice as a postfix string and moves it between the page's
 * controls and an ini file. Radio-button clicks and the hidden combo box each overwrite
 * m_strCurLanguage. loadFromFile replaces the choice with the user's language and mirrors it onto
 * the radio buttons through setCurLanguage. saveToFile writes it back as a single group/key entry.
 */
#include "LanguageSettingWidget.h"

#include "CIniFile.h"
#include "CommonConstants.h"
#include "GlobalConfig.h"
#include "NelvotronLog.h"
#include "ui_languagesettingwidget.h"

LanguageSettingWidget::LanguageSettingWidget(QWidget* parent)
    : QWidget(parent),
      ui(new Ui_languagesettingwidget),
      m_strCurLanguage(LANGUAGE_CHINESE_POSTFIX)
{
    ui->setupUi(this);
    initUI();
    connect(ui->pComboBoxLanguage, SIGNAL(currentIndexChanged(int)), this, SLOT(slotOnCurrentItemChanged(int)));
    // The combo box stays connected but hidden, so the visible choice comes from the radio
    // buttons, whose on_..._clicked slots setupUi connects by name.
    ui->pComboBoxLanguage->hide();
}

LanguageSettingWidget::~LanguageSettingWidget()
{
    delete ui;
}

void LanguageSettingWidget::initUI()
{
    ui->pComboBoxLanguage->addItem(tr("Chinese"));
    ui->pComboBoxLanguage->addItem(tr("Englisn"));
    ui->pComboBoxLanguage->setMaxVisibleItems(20);
    ui->pComboBoxLanguage->setCurrentIndex(0);
}

void LanguageSettingWidget::slotOnCurrentItemChanged(int index)
{
    // Indexes other than 0 and 1, such as -1 when the box is cleared, leave the language as it
    // was.
    if (index == 0)
        m_strCurLanguage = LANGUAGE_CHINESE_POSTFIX;
    else if (index == 1)
        m_strCurLanguage = LANGUAGE_ENGLISH_POSTFIX;
}

void LanguageSettingWidget::on_radioButtonChinese_clicked()
{
    m_strCurLanguage = LANGUAGE_CHINESE_POSTFIX;
}

void LanguageSettingWidget::on_radioButtonEnglish_clicked()
{
    m_strCurLanguage = LANGUAGE_ENGLISH_POSTFIX;
}

void LanguageSettingWidget::loadFromFile(const QString& path)
{
    // The value comes from getUserLanguage(), not from path; path is used only in the log line.
    m_strCurLanguage = getUserLanguage();
    NelvotronLog::getInstance()->printDebug(
        QStringLiteral("Load language %1 from file %2").arg(m_strCurLanguage, path));
    setCurLanguage();
}

void LanguageSettingWidget::setCurLanguage()
{
    if (m_strCurLanguage == LANGUAGE_CHINESE_POSTFIX) {
        ui->radioButtonChinese->setChecked(true);
        ui->radioButtonEnglish->setChecked(false);
    } else if (m_strCurLanguage == LANGUAGE_ENGLISH_POSTFIX) {
        ui->radioButtonChinese->setChecked(false);
        ui->radioButtonEnglish->setChecked(true);
    } else {
        // Neither choice is the language that Conform would write: show none rather than a
        // click left over from an earlier opening. Exclusive buttons refuse to be unchecked,
        // so the exclusion is lifted for the moment.
        for (QRadioButton* button : {ui->radioButtonChinese, ui->radioButtonEnglish}) {
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
        }
    }
}

bool LanguageSettingWidget::saveToFile(const QString& path, QString* reason)
{
    QString error;
    // Writes a single entry whose key is the group and the keyword joined by a slash; on failure,
    // error receives the reason.
    const bool saved = CIniFile::storeValues(
        path, {{LANGUAGE_SETTING_WIDGET_GROUP + QLatin1Char('/') + LANGUAGE_KEYWORD, m_strCurLanguage}}, &error);
    // reason is optional; when given, it is overwritten on success too, with whatever error holds.
    if (reason)
        *reason = error;
    if (saved)
        NelvotronLog::getInstance()->printDebug(
            QStringLiteral("Save language %1 to file %2").arg(m_strCurLanguage, path));
    else
        NelvotronLog::getInstance()->printError(
            QStringLiteral("Language %1 not saved to file %2: %3").arg(m_strCurLanguage, path, error));
    return saved;
}
