/*
 * A dialog that asks for the name under which an action template is saved. OK copies the typed
 * text, even if empty, into m_strName and accepts. Cancel rejects and leaves m_strName unchanged.
 */
#include "DialogCommandBox.h"

#include "ui_DialogCommandBox.h"

#include <QPainter>
#include <QStyleOption>

DialogCommandBox::DialogCommandBox(QWidget* parent)
    : QDialog(parent)
    , m_pUi(new Ui_DialogCommandBox)
{
    m_pUi->setupUi(this);
    setWindowTitle(tr("Save Action Template"));
    m_pUi->lineEditBlockName->setAttribute(Qt::WA_MacShowFocusRect, false);
}

DialogCommandBox::~DialogCommandBox()
{
    delete m_pUi;
}

void DialogCommandBox::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Lets a style sheet set on the dialog paint its background.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DialogCommandBox::on_btnOK_clicked()
{
    m_strName = m_pUi->lineEditBlockName->text();
    done(QDialog::Accepted);
}

void DialogCommandBox::on_btnCancel_clicked()
{
    done(QDialog::Rejected);
}
