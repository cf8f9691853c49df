#include "CVEXIntValidator.h"

CVEXIntValidator::CVEXIntValidator(int min, int max, QString& rememberedText, QObject* parent)
    : QIntValidator(min, max, parent), m_remembered(rememberedText)
{
}

QValidator::State CVEXIntValidator::validate(QString& input, int& pos) const
{
    // Digits only: QIntValidator would also take signs and group separators.
    for (const QChar c : input) {
        if (!c.isDigit())
            return Invalid;
    }
    // A number above the maximum cannot come back into range by typing more digits.
    bool ok = false;
    const qlonglong value = input.toLongLong(&ok);
    if (ok && value > top())
        return Invalid;
    return QIntValidator::validate(input, pos);
}

void CVEXIntValidator::fixup(QString& input) const
{
    input = m_remembered;
}
