/*
 * Builds case-sensitive patterns that take a run of min to max characters, letters or digits at
 * the start of the text. The phone pattern takes up to PHONE_NUM_MAX_LENGTH digits.
 */
#include "CRegExp.h"

namespace {
QRegExp build(const char* pattern, int min, int max)
{
    // min and max fill %1 and %2 in order: 2 and 5 turn "^.{%1,%2}" into "^.{2,5}".
    return QRegExp(QString::fromLatin1(pattern).arg(min).arg(max), Qt::CaseSensitive, QRegExp::RegExp);
}
} // namespace

CRegExp::CRegExp(QRegExp const& regExp)
    : QRegExp(regExp)
{
}

QRegExp CRegExp::getRegExpAnyCharts(int const& min, int const& max)
{
    return build("^.{%1,%2}", min, max);
}

QRegExp CRegExp::getRegExpAnyLetters(int const& min, int const& max)
{
    return build("^[A-Za-z]{%1,%2}", min, max);
}

QRegExp CRegExp::getRegExpAnyNumbers(int const& min, int const& max)
{
    return build("^[0-9]{%1,%2}", min, max);
}

QRegExp CRegExp::getRegExpPhoneNum()
{
    return getRegExpAnyNumbers(0, PHONE_NUM_MAX_LENGTH);
}
