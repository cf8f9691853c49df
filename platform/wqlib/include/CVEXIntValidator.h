#pragma once
#include "wqlib_global.h"

#include <QIntValidator>

// Integer validator of a line edit. Text outside [min, max] that the user leaves in the
// field is put back to the caller's remembered text (held by reference, so the caller
// can update it after each accepted edit).
class WQLIB_EXPORT CVEXIntValidator : public QIntValidator
{
    Q_OBJECT
public:
    CVEXIntValidator(int min, int max, QString& rememberedText, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    QString& m_remembered;
};
