#pragma once
// Builders of input-checking regular expressions (case-sensitive, QRegExp::RegExp syntax).
#include <QRegExp>

const int PHONE_NUM_MAX_LENGTH = 20;

class CRegExp : public QRegExp
{
public:
    explicit CRegExp(QRegExp const& regExp);

    // "^.{min,max}"
    static QRegExp getRegExpAnyCharts(int const& min, int const& max);
    // "^[A-Za-z]{min,max}"
    static QRegExp getRegExpAnyLetters(int const& min, int const& max);
    // "^[0-9]{min,max}"
    static QRegExp getRegExpAnyNumbers(int const& min, int const& max);
    // Digits only, at most PHONE_NUM_MAX_LENGTH of them.
    static QRegExp getRegExpPhoneNum();
};
