/*
 * A dialog that shows an action block's start and end times read-only and lets the user edit its
 * description. Callers set the times and description through the setters before running it. OK
 * copies the edited text into m_strDescription and accepts. Cancel rejects and leaves the stored
 * description as it was.
 */
#include "DialogBlockDescription.h"

#include "ui_DialogBlockDescription.h"

#include <QPainter>
#include <QStyleOption>

namespace {
// Six significant digits, exponent notation from a million on.
QString timeText(float ms)
{
    // Precision 6 in 'g' form: 1234.5 gives "1234.5", 1500000 gives "1.5e+06".
    return QStringLiteral("%1").arg(double(ms), 0, 'g', 6);
}
} // namespace

DialogBlockDescription::DialogBlockDescription(QWidget* parent, QString description)
    : QDialog(parent)
    , m_pUi(new Ui_DialogBlockDescription)
    , m_strDescription(description.isEmpty() ? tr("DefaultName") : description)
{
    m_pUi->setupUi(this);
    m_pUi->labelStartTime->setText(tr("StartTime"));
    m_pUi->labelEndTime->setText(tr("EndTime"));
    m_pUi->labelDescription->setText(tr("Description"));
    // The times are shown, not edited.
    m_pUi->lineEditStartime->setEnabled(false);
    m_pUi->lineEditEndTime->setEnabled(false);
    m_pUi->lineEditStartime->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_pUi->lineEditEndTime->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_pUi->lineEditDescription->setAttribute(Qt::WA_MacShowFocusRect, false);
}

DialogBlockDescription::~DialogBlockDescription()
{
    delete m_pUi;
}

void DialogBlockDescription::SetStartTime(float ms)
{
    // The float is stored as given; only the shown text is rounded to six digits.
    m_fStartTime = ms;
    m_pUi->lineEditStartime->setText(timeText(ms));
}

void DialogBlockDescription::SetEndTime(float ms)
{
    m_fEndTime = ms;
    m_pUi->lineEditEndTime->setText(timeText(ms));
}

void DialogBlockDescription::SetDescription(QString description)
{
    m_strDescription = description;
    m_pUi->lineEditDescription->setText(description);
}

void DialogBlockDescription::paintEvent(QPaintEvent*)
{
    // Lets a style sheet set by the caller paint the dialog itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DialogBlockDescription::on_btnOK_clicked()
{
    // Only OK copies the field back, so a cancelled dialog keeps the earlier description.
    m_strDescription = m_pUi->lineEditDescription->text();
    done(QDialog::Accepted);
}

void DialogBlockDescription::on_btnCancel_clicked()
{
    done(QDialog::Rejected);
}
